#include "PartCheck.h"

#include <QCoreApplication>

namespace myparts {
namespace {

// The one rule for both forms of a part: `length(i)` is field i's length in UTF-16 units.
template <typename Length> QString problemOf(bool codeBlank, Length length, qsizetype photoBytes)
{
    if (codeBlank)
        return QCoreApplication::translate("MyParts", "元件代码不能为空");
    for (size_t i = 0; i < std::size(kFieldLimits); ++i) {
        if (length(i) > kFieldLimits[i].maxLength)
            return QCoreApplication::translate("MyParts", "%1 超过 %2 个字符")
                .arg(QLatin1String(kFieldLimits[i].column))
                .arg(kFieldLimits[i].maxLength);
    }
    if (photoBytes > kMaxPhotoBytes)
        return QCoreApplication::translate("MyParts", "照片超过 %1 KB").arg(kMaxPhotoBytes / 1024);
    return {};
}

// UTF-16 units of valid UTF-8: one for each sequence, two for those past U+FFFF (4 bytes).
qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

// As QString::trimmed().isEmpty(), without a QString for the usual code that starts with a visible ASCII
// character.
bool blank(std::string_view utf8)
{
    if (!utf8.empty() && utf8[0] > ' ' && utf8[0] < 0x7F)
        return false;
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed().isEmpty();
}

} // namespace

QString partProblem(const Part &part)
{
    return problemOf(
        part.code.trimmed().isEmpty(), [&](size_t i) { return (part.*kFieldLimits[i].member).size(); },
        part.photoPng.size());
}

QString partProblem(const PartBytes &row)
{
    return problemOf(
        blank(row.texts[0]), [&](size_t i) { return utf16Length(row.texts[i]); }, row.photoPng.size());
}

} // namespace myparts
