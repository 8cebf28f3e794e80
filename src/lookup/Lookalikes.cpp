#include "Lookalikes.h"

#include <array>
#include <cstring>

namespace {

const char *const lookAlikeClasses[] = {"0ODQ", "1IL", "2Z", "5S", "6G", "8B", "UV"};

char asciiUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    return c < 128 ? char(c) : '\0';
}

const char *lookAlikeClass(char32_t c)
{
    const char upper = asciiUpper(c);
    if (upper == '\0')
        return nullptr;
    for (const char *members : lookAlikeClasses) {
        if (std::strchr(members, upper))
            return members;
    }
    return nullptr;
}

// The turned form in the case given, or 0.
char32_t turnedExactly(char32_t c)
{
    static const std::array<std::pair<char32_t, char32_t>, 32> turned{{
        {U'0', U'0'}, {U'1', U'1'}, {U'8', U'8'}, {U'H', U'H'}, {U'I', U'I'}, {U'N', U'N'}, {U'O', U'O'},
        {U'S', U'S'}, {U'X', U'X'}, {U'Z', U'Z'}, {U'o', U'o'}, {U's', U's'}, {U'x', U'x'}, {U'z', U'z'},
        {U'6', U'9'}, {U'9', U'6'}, {U'M', U'W'}, {U'W', U'M'}, {U'u', U'n'}, {U'n', U'u'}, {U'p', U'd'},
        {U'd', U'p'}, {U'b', U'q'}, {U'q', U'b'}, {U'7', U'L'}, {U'L', U'7'}, {U'A', U'V'}, {U'V', U'A'},
        {U'4', U'h'}, {U'h', U'4'}, {U'3', U'E'}, {U'E', U'3'},
    }};
    for (const auto &[from, to] : turned) {
        if (from == c)
            return to;
    }
    return 0;
}

} // namespace

std::vector<char32_t> lookAlikeReplacements(char32_t c)
{
    std::vector<char32_t> out;
    if (const char *members = lookAlikeClass(c)) {
        for (const char *m = members; *m; ++m) {
            if (*m != asciiUpper(c))
                out.push_back(char32_t(*m));
        }
    }
    return out;
}

bool areLookAlikes(char32_t a, char32_t b)
{
    const char *ca = lookAlikeClass(a);
    return ca && ca == lookAlikeClass(b);
}

QString smartFoldLookalikes(const QString &code)
{
    QString out;
    out.reserve(code.size());
    for (const QChar c : code) {
        const char *members = lookAlikeClass(c.unicode());
        out.push_back(members ? QChar(QLatin1Char(members[0])) : c.toUpper());
    }
    return out;
}

char32_t turnedForm(char32_t c)
{
    if (const char32_t exact = turnedExactly(c))
        return exact;
    if (c >= 'a' && c <= 'z')
        return turnedExactly(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return turnedExactly(c - 'A' + 'a');
    return 0;
}

std::u32string turnedUpsideDown(const std::u32string &text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = text.size(); i-- > 0;) {
        const char32_t turned = turnedForm(text[i]);
        if (turned == 0)
            return {};
        out.push_back(turned);
    }
    return out;
}
