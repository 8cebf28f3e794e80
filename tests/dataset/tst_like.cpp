// LIKE: every wildcard, folding beyond ASCII, literal characters, NULL; and a differential test of the
// search (with all its fast paths) against a plain recursive matcher.
#include "dataset/CachedTable.h"
#include "dataset/Like.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

using dataset::CachedTable;
using dataset::LikePattern;

namespace {

// A one-column table; nullopt is NULL.
std::shared_ptr<CachedTable> tableOf(const std::vector<std::optional<QString>> &values)
{
    // Builds the table in memory, without a file: one text column whose values are stored as
    // UTF-8, with NULL kept apart from the empty string.
    adb::TableData data;
    data.name = "data";
    data.columns.push_back({"v", adb::ColumnType::Text, 510});
    data.data.emplace_back();
    for (const auto &value : values) {
        if (value)
            data.data.back().append(value->toStdString());
        else
            data.data.back().appendNull();
    }
    return std::make_shared<CachedTable>(std::move(data));
}

// filter() returns no list when every row matches. That answer is written out here as 0, 1, 2 and
// so on, so that callers can compare plain lists of rows.
std::vector<uint32_t> search(const CachedTable &table, const QString &pattern)
{
    const auto rows = table.filter(0, LikePattern(pattern.toStdString()));
    if (rows)
        return *rows;
    std::vector<uint32_t> all(table.rowCount());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint32_t>(i);
    return all;
}

// A character beyond the BMP takes two units in a QString but one entry here, which is what lets
// an underscore match it as one character.
QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> out;
    for (const uint c : text.toUcs4())
        out.push_back(c);
    return out;
}

// The rules written as plainly as possible, on code points, by recursion.
char32_t fold(char32_t c)
{
    // Simple folding maps one code point to one: ẞ becomes ß, but ß does not become ss. The
    // lengths of pattern and value therefore stay the same.
    return QChar::toCaseFolded(c);
}

// Tells whether the pattern from i on matches the whole of the value from j on. Trying both
// choices at each percent sign can take exponential time, which the short texts used here keep in
// bounds.
bool referenceMatch(const QList<char32_t> &p, qsizetype i, const QList<char32_t> &v, qsizetype j)
{
    if (i == p.size())
        return j == v.size();
    // The percent sign either ends here, taking nothing more, or takes one character and stays in
    // force. "%ab%" against "aaab" takes two characters this way before the literal part fits.
    if (p[i] == U'%')
        return referenceMatch(p, i + 1, v, j) || (j < v.size() && referenceMatch(p, i, v, j + 1));
    // This has to come after the percent sign, which can match an empty rest. Everything below
    // uses up one character of the value.
    if (j == v.size())
        return false;
    if (p[i] == U'_')
        return referenceMatch(p, i + 1, v, j + 1);
    if (p[i] == U'[') {
        qsizetype k = i + 1;
        const bool negated = k < p.size() && p[k] == U'!';
        if (negated)
            ++k;
        const qsizetype membersStart = k;
        qsizetype close = -1;
        for (qsizetype m = membersStart; m < p.size(); ++m) {
            // A closing bracket right after "[" or "[!" is a member, not the end, so "[]]" lists
            // the bracket itself.
            if (p[m] == U']' && m > membersStart) {
                close = m;
                break;
            }
            // A dash just before the closing bracket makes no range: "[a-]" lists a and the dash.
            if (m + 2 < p.size() && p[m + 1] == U'-' && p[m + 2] != U']')
                m += 2;
        }
        // Without a closing bracket this is no class, and the "[" is compared as a plain character
        // below: "[ab" matches "[AB".
        if (close >= 0) {
            bool listed = false;
            const char32_t c = fold(v[j]);
            for (qsizetype m = membersStart; m < close; ++m) {
                if (m + 2 < close + 1 && m + 2 < p.size() && p[m + 1] == U'-' && p[m + 2] != U']') {
                    // Both ends are folded like the character, so "[А-Я]" also covers ж. A range
                    // whose folded ends are reversed, such as "[b-a]", lists nothing.
                    listed = listed || (c >= fold(p[m]) && c <= fold(p[m + 2]));
                    m += 2;
                } else {
                    listed = listed || c == fold(p[m]);
                }
            }
            // A class uses up exactly one character, listed or, after "!", not listed: "[ab]" does
            // not match "ab".
            return listed != negated && referenceMatch(p, close + 1, v, j + 1);
        }
    }
    return fold(p[i]) == fold(v[j]) && referenceMatch(p, i + 1, v, j + 1);
}

// NULL matches no pattern, not even "%", while an empty value does.
bool referenceLike(const QString &pattern, const std::optional<QString> &value)
{
    return value && referenceMatch(codePoints(pattern), 0, codePoints(*value), 0);
}

} // namespace

// The hand-written cases check the reference matcher as well as the search; the differential test
// then lets that matcher judge the search on random input.
class TestLike : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
    void everyRowPatternCopiesNothing();
    void differentialAgainstReference();
};

void TestLike::cases_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<bool>("matches");

    using V = std::optional<QString>;
    // V() as the value stands for NULL, and text("") for an empty value. The literals are UTF-8
    // and are decoded as such.
    const auto row = [](const char *name, const char *pattern, V value, bool matches) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << value << matches;
    };
    const auto text = [](const char *utf8) { return V(QString::fromUtf8(utf8)); };

    row("percent matches the rest", "1A%", text("1AM"), true);
    row("percent matches nothing at the end", "1A%", text("1a"), true);
    row("percent needs the literal part", "1A%", text("1"), false);
    row("percent alone matches empty", "%", text(""), true);
    row("percent alone never matches NULL", "%", V(), false);
    row("two percents match empty", "%%", text(""), true);
    row("empty pattern matches empty", "", text(""), true);
    row("empty pattern does not match NULL", "", V(), false);
    row("empty pattern does not match text", "", text("a"), false);
    row("exact ignores case", "mmbt3904", text("MMBT3904"), true);
    row("exact is whole value", "MMBT", text("MMBT3904"), false);
    row("suffix", "%3904", text("MMBT3904"), true);
    row("suffix must end the value", "%390", text("MMBT3904"), false);
    row("contains", "%bt39%", text("MMBT3904"), true);
    row("contains finds later occurrence", "%ab%", text("aaab"), true);
    row("percent between literals", "%a%b%", text("xaxbx"), true);
    row("percent keeps order", "%a%b%", text("ba"), false);
    row("underscore is one character", "1_M", text("1AM"), true);
    row("underscore is not none", "1_M", text("1M"), false);
    row("underscore is one Cyrillic letter", "_", text("Ж"), true);
    row("underscore is one character beyond the BMP", "_", text("𐐀"), true);
    row("two underscores need two characters", "__", text("Ж"), false);
    row("class lists characters", "[xy]1", text("Y1"), true);
    row("class excludes others", "[xy]1", text("z1"), false);
    row("range", "[0-9]A", text("7a"), true);
    row("range ignores case", "[a-c]", text("B"), true);
    row("negated range", "[!0-9]%", text("A1"), true);
    row("negated range refuses a digit", "[!0-9]%", text("1A"), false);
    row("Cyrillic range ignores case", "[а-я]", text("Ж"), true);
    row("negated Cyrillic range", "[!А-Я]", text("ж"), false);
    row("unclosed bracket is literal", "[ab", text("[AB"), true);
    row("unclosed bracket is not a class", "[ab", text("a"), false);
    row("bracket at the end is literal", "a[", text("A["), true);
    row("closing bracket first is listed", "[]]", text("]"), true);
    row("negated closing bracket", "[!]]", text("]"), false);
    row("negated closing bracket admits others", "[!]]", text("x"), true);
    row("dash first is listed", "[-+]", text("-"), true);
    row("dash last is listed", "[a-]", text("-"), true);
    row("class is one character", "[ab]", text("ab"), false);
    row("Cyrillic case", "ЖУК", text("жук"), true);
    row("Greek case", "ΣΟΦΙΑ", text("σοφια"), true);
    row("final sigma folds to sigma", "%σ", text("ΟΔΟΣ"), true);
    row("final sigma in the value", "ΟΔΟΣ", text("οδος"), true);
    row("final sigma against small sigma", "ς", text("σ"), true);
    row("full-width Latin case", "ＡＢＣ", text("ａｂｃ"), true);
    // Folding joins the cases of one script, not the widths: full-width A folds to full-width a
    // and stays different from the ASCII letter.
    row("full-width is not ASCII", "ABC", text("ａｂｃ"), false);
    row("Kelvin sign folds to k", "1K%", text("1k"), true);
    row("capital sharp s folds to sharp s", "ẞ", text("ß"), true);
    row("sharp s is not ss (simple folding)", "ß", text("ss"), false);
    row("case beyond the BMP", "𐐀", text("𐐨"), true);
    row("accented Latin prefix", "Ä%", text("äpfel"), true);
    row("quote is literal", "O'Neil", text("o'neil"), true);
    row("double quote is literal", "\"x\"", text("\"X\""), true);
    row("backslash is literal", "a\\b", text("A\\B"), true);
    // The backslash has to be there in the value, and the percent sign after it still takes the
    // rest.
    row("backslash does not escape percent", "a\\%", text("a\\xyz"), true);
    row("backslash does not escape underscore", "a\\_", text("a_"), false);
    row("star is literal", "1*", text("1A"), false);
    row("star matches itself", "1*", text("1*"), true);
    row("question mark is literal", "?", text("a"), false);
    row("blanks count", "a b", text("a  b"), false);
}

void TestLike::cases()
{
    QFETCH(QString, pattern);
    QFETCH(std::optional<QString>, value);
    QFETCH(bool, matches);

    // The reference comes first, so a mistake in it shows here and not as a puzzling difference in
    // the random test.
    QCOMPARE(referenceLike(pattern, value), matches);
    // Through the search, with a decoy row on each side so row boundaries matter.
    const auto table = tableOf({QStringLiteral("zz"), value, QStringLiteral("qq")});
    const std::vector<uint32_t> rows = search(*table, pattern);
    // The decoys may match too, as "%" finds them both, so only row 1, the value under test, is
    // looked for.
    const bool found = std::find(rows.begin(), rows.end(), 1u) != rows.end();
    QCOMPARE(found, matches);
}

void TestLike::everyRowPatternCopiesNothing()
{
    const auto withoutNull = tableOf({QStringLiteral("a"), QStringLiteral("")});
    // When no row is NULL, "%" gives back no list instead of a copy of all row numbers. A single
    // NULL makes the list necessary: rows 0 and 2 below, with the empty value among the matches.
    QVERIFY(!withoutNull->filter(0, LikePattern("%")).has_value());
    const auto withNull = tableOf({QStringLiteral("a"), std::nullopt, QStringLiteral("")});
    QCOMPARE(*withNull->filter(0, LikePattern("%")), (std::vector<uint32_t>{0, 2}));
}

void TestLike::differentialAgainstReference()
{
    // Letters with case partners in several scripts, characters of the pattern language, quotes.
    const QList<char32_t> alphabet = {U'a',  U'A',  U'b',       U'B',       U'1',      U'ж', U'Ж',
                                      U'σ',  U'Σ',  U'ς',       U'K',       U'\x212A', U'ß', U'\x1E9E',
                                      U'ａ', U'Ａ', U'\x10400', U'\x10428', U'[',      U']', U'!',
                                      U'-',  U'%',  U'_',       U'\'',      U'\\',     U' '};
    // The fixed seed gives the same values and patterns on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const auto pick = [&] { return alphabet[random.bounded(static_cast<int>(alphabet.size()))]; };
    const auto randomText = [&](int maxLength) {
        QList<char32_t> cps;
        // bounded() leaves out its upper limit, so the length runs from 0 to maxLength and empty
        // texts occur.
        const int length = random.bounded(maxLength + 1);
        for (int i = 0; i < length; ++i)
            cps.push_back(pick());
        return QString::fromUcs4(cps.constData(), cps.size());
    };

    std::vector<std::optional<QString>> values;
    for (int i = 0; i < 400; ++i) {
        // About one value in twelve is NULL; the others have up to 9 characters, which keeps the
        // recursive matcher quick.
        if (random.bounded(12) == 0)
            values.push_back(std::nullopt);
        else
            values.push_back(randomText(9));
    }
    const auto table = tableOf(values);

    // "[]" and "[" are not closed by themselves, but text added after them may close them, so the
    // same characters are tried as literals and as the start of a class.
    const QStringList specials = {QStringLiteral("%"),    QStringLiteral("_"),  QStringLiteral("[a-b]"),
                                  QStringLiteral("[!ж]"), QStringLiteral("[]"), QStringLiteral("[")};
    int checked = 0;
    for (int n = 0; n < 4000; ++n) {
        QString pattern;
        // The remainders 2 and 3 both go to the default branch, so half of the 4000 patterns are
        // mixtures with the pattern language.
        switch (n % 4) {
        case 0: // free mixture
            pattern = randomText(6);
            break;
        case 1: { // a piece of a value, in the fast shapes: exact, prefix, suffix, contains
            const auto &source = values[random.bounded(static_cast<int>(values.size()))];
            const QList<char32_t> cps = source ? codePoints(*source) : QList<char32_t>();
            // The piece stays inside the value: with 5 characters and from = 3 the length is 0 to
            // 2. An empty or NULL source gives an empty piece.
            const qsizetype from = cps.isEmpty() ? 0 : random.bounded(static_cast<int>(cps.size()));
            const qsizetype length =
                cps.isEmpty() ? 0 : random.bounded(static_cast<int>(cps.size() - from) + 1);
            QString piece = QString::fromUcs4(cps.constData() + from, length);
            // Without these three characters the piece is literal; "]", "!" and "-" mean nothing
            // special outside a class and may stay.
            piece.remove(u'%').remove(u'_').remove(u'[');
            // Bit 1 puts a percent sign in front and bit 2 one behind: 0 is exact, 1 suffix, 2
            // prefix and 3 contains.
            const int shape = random.bounded(4);
            pattern = (shape & 1 ? QStringLiteral("%") : QString()) + piece +
                      (shape & 2 ? QStringLiteral("%") : QString());
            break;
        }
        default: // literals with the pattern language mixed in
            for (int k = random.bounded(1, 5); k > 0; --k)
                pattern += random.bounded(2) ? specials[random.bounded(static_cast<int>(specials.size()))]
                                             : randomText(2);
            break;
        }

        std::vector<uint32_t> expected;
        for (size_t row = 0; row < values.size(); ++row) {
            if (referenceLike(pattern, values[row]))
                expected.push_back(static_cast<uint32_t>(row));
        }
        const std::vector<uint32_t> actual = search(*table, pattern);
        if (actual != expected) {
            QString detail;
            for (size_t row = 0; row < values.size(); ++row) {
                // The binary search needs rising row numbers. expected is filled in that order,
                // and the report names just the rows on which the two lists differ.
                const bool inExpected = std::binary_search(expected.begin(), expected.end(), uint32_t(row));
                const bool inActual = std::binary_search(actual.begin(), actual.end(), uint32_t(row));
                if (inExpected != inActual)
                    detail += QStringLiteral(" [%1 \"%2\" expected %3]")
                                  .arg(row)
                                  .arg(values[row].value_or(QStringLiteral("NULL")))
                                  .arg(inExpected);
            }
            QFAIL(qPrintable(QStringLiteral("pattern \"%1\":%2").arg(pattern, detail)));
        }
        checked += static_cast<int>(values.size());
    }
    // 4000 patterns on 400 values make 1,600,000 comparisons. The limit fails the test if the
    // loops are cut so far that little is compared.
    QVERIFY(checked > 1000000);
}

// These tests need no application object, as they use neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestLike)
#include "tst_like.moc"
