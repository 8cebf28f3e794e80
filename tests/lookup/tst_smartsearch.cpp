// The ranked code search on a data set over a file made by our writer: every rank, the order within and
// across ranks, one row once, the row limit, the texts of the "how" column, the normalised text and the
// bound on what a pasted text may cost.
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetError.h"
#include "lookup/SmartSearch.h"

#include "access/writer/AccessWriter.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The semicolon and equals sign also separate the parts of a connection string, and one letter is
// outside ASCII. Every test that opens a file therefore also checks that such a password comes
// through quoting and encoding intact.
const QString kPassword = QStringLiteral("pw;σ=1");

// Writes one table, "data", with a code and a type per row. Row i gets the type "T" followed by i,
// so a Type value read back tells which table row it came from. An empty optional writes NULL,
// which is different from an empty string. Another codeColumn gives a table that the search cannot
// use.
void writeCodes(const QString &path, const std::vector<std::optional<std::string>> &codes,
                const std::string &codeColumn = "SMD_code")
{
    adb::WriteTable table{"data", {codeColumn, "Type"}, {}};
    for (size_t i = 0; i < codes.size(); ++i)
        table.rows.push_back({codes[i], "T" + std::to_string(i)});
    adb::WriteOptions options;
    options.password = kPassword.toStdString();
    adb::Error error;
    // Without its file a test has nothing to check, so a failed write ends the whole run.
    if (!adb::writeFile(path.toStdString(), {table}, options, &error))
        qFatal("cannot write %s: %s", qPrintable(path), error.message.c_str());
}

} // namespace

// The main data file is written once in initTestCase and only read afterwards. Tests that need
// other rows or columns write their own file into the same directory, which is removed together
// with this object.
class TestSmartSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ranked_data();
    void ranked();
    void limitKeepsTheBestRows();
    void normalised_data();
    void normalised();
    void longTextsAskFewLookups_data();
    void longTextsAskFewLookups();
    void surrogatesCounted_data();
    void surrogatesCounted();
    void tableWithoutCodeColumn();

private:
    QString connection(const QString &file) const
    {
        // The directory goes in with a slash at its end, which QTemporaryDir::path() does not
        // supply.
        return Make_connection_string(dir_.path() + u'/', file, kPassword);
    }
    // "code|rank|how" per result row, read back through the data set as the grid and details read it.
    static QStringList shown(DataSet &set, const std::vector<SmartHit> &hits);

    QTemporaryDir dir_;
};

void TestSmartSearch::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The order of these codes is part of the test, since many expected lists depend on table
    // order. Repeated codes (1AM in rows 0 and 16, 5KT in 19 and 21, 5KHT in 22 and 24) show that
    // equal codes in different rows are each listed. A new code can also turn up in the results of
    // existing rows, so check those when adding one.
    writeCodes(dir_.filePath(QStringLiteral("data.kzx")), {
                                                              "1AM",  // 0
                                                              "O1",   // 1
                                                              "6W",   // 2
                                                              "1A4",  // 3
                                                              "1AM6", // 4
                                                              "1am",  // 5
                                                              "LAM",  // 6
                                                              "1A",   // 7
                                                              "%AM",  // 8
                                                              "1_M",  // 9
                                                              std::nullopt,
                                                              "Q1",   // 11
                                                              "",     // 12
                                                              "0I",   // 13
                                                              "D1",   // 14
                                                              "I0",   // 15
                                                              "1AM",  // 16
                                                              "702",  // 17
                                                              "1N",   // 18
                                                              "5KT",  // 19
                                                              "5JT",  // 20
                                                              "5KT",  // 21
                                                              "5KHT", // 22
                                                              "5KWT", // 23
                                                              "5KHT", // 24
                                                              "SS14", // 25
                                                          });
}

// Compares the hits with what the data set shows, then returns the lines to compare. On a
// disagreement it returns a single line saying what differs, which matches no expected list and so
// appears in the failure output. It moves the current record, so checks of the starting position
// must come first.
QStringList TestSmartSearch::shown(DataSet &set, const std::vector<SmartHit> &hits)
{
    QStringList out;
    // The loop indexes hits by record number, so the two counts have to agree before it starts.
    if (set.RecordCount() != int(hits.size()))
        return {QStringLiteral("record count %1, hits %2").arg(set.RecordCount()).arg(hits.size())};
    for (int row = 0; row < set.RecordCount(); ++row) {
        set.moveTo(row);
        const QString how = set.FieldByName(smartMatchColumn()).AsString();
        if (how != hits[row].how)
            return {QStringLiteral("row %1: column says %2, hit says %3").arg(row).arg(how, hits[row].how)};
        out << QStringLiteral("%1|%2|%3")
                   .arg(set.FieldByName(QStringLiteral("SMD_code")).AsString())
                   .arg(hits[row].rank)
                   .arg(how);
    }
    return out;
}

// Each expected line is code, rank and reason. The ranks, best first, are: 1 the text itself, 2
// one look-alike replaced, 3 two replaced, 4 read upside down, 5 something dropped, 6 same
// beginning, 7 one character different, missing or extra.
void TestSmartSearch::ranked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    // Each row appears once, under its best rank. LAM also differs from 1AM by one character but
    // is listed as a look-alike, and 1AM6 counts as a prefix match, not as one missing character.
    // The rank 7 rows follow the position of the difference: first, second, then third character.
    const QStringList oneAm{"1AM|1|完全一致",         "1am|1|完全一致",         "1AM|1|完全一致",
                            "LAM|2|近似字符 1→L",     "1A|5|去掉字符 M",        "1AM6|6|代号开头相同",
                            "%AM|7|一个字符不同 1→%", "1_M|7|一个字符不同 A→_", "1A4|7|一个字符不同 M→4"};
    QTest::newRow("the text itself, any case, table order; then look-alike, dropped letter, prefix, one "
                  "character different by position")
        << " 1AM " << oneAm;
    QTest::newRow("one look-alike replaced, named as typed")
        << "IAM"
        << QStringList{"1AM|2|近似字符 I→1", "1am|2|近似字符 I→1", "1AM|2|近似字符 I→1", "LAM|2|近似字符 I→L",
                       "%AM|7|一个字符不同 I→%"};
    // Case is ignored when comparing, so lAM matches LAM exactly, yet the reason still names the
    // character as it was typed, a lower-case l.
    QTest::newRow("lower-case l is a look-alike too")
        << "lAM"
        << QStringList{"LAM|1|完全一致", "1AM|2|近似字符 l→1", "1am|2|近似字符 l→1", "1AM|2|近似字符 l→1",
                       "%AM|7|一个字符不同 l→%"};
    // Within rank 3 the order is that of the candidates O, D, Q and not that of the table, where
    // Q1 (row 11) comes before D1 (row 14).
    QTest::newRow("two look-alikes replaced, candidates in class order; upside down after them")
        << "0I"
        << QStringList{"0I|1|完全一致", "O1|3|近似字符 0→O, I→1", "D1|3|近似字符 0→D, I→1",
                       "Q1|3|近似字符 0→Q, I→1", "I0|4|倒置阅读"};
    // Turning the text reverses it and then turns each character: M9 becomes 9M, and then 6W.
    QTest::newRow("read upside down") << "M9" << QStringList{"6W|4|倒置阅读"};
    QTest::newRow("upside down of a lower-case letter takes its other case's form")
        << "m9" << QStringList{"6W|4|倒置阅读"};
    QTest::newRow("no upside-down reading when one character has no turned form") << "9MA" << QStringList{};
    // LAM is not expected here, although 1AM with a look-alike replaced would reach it. A single
    // dropped character is not combined with look-alikes, while a dropped word is, as the date
    // code rows below show.
    QTest::newRow("lower-case plant letter at the start dropped")
        << "p1AM" << QStringList{"1AM|5|去掉字符 p", "1am|5|去掉字符 p", "1AM|5|去掉字符 p"};
    QTest::newRow("lower-case letter at the end dropped")
        << "1AMt"
        << QStringList{"1AM|5|去掉字符 t", "1am|5|去掉字符 t", "1AM|5|去掉字符 t", "1AM6|7|一个字符不同 t→6"};
    QTest::newRow("any character at the end dropped")
        << "1AMW"
        << QStringList{"1AM|5|去掉字符 W", "1am|5|去掉字符 W", "1AM|5|去掉字符 W", "1AM6|7|一个字符不同 W→6"};
    QTest::newRow("an upper-case letter at the start dropped too")
        << "P1AM" << QStringList{"1AM|5|去掉字符 P", "1am|5|去掉字符 P", "1AM|5|去掉字符 P"};
    QTest::newRow("prefix in table order after the better ranks")
        << "1a" << QStringList{"1A|1|完全一致",       "1AM|6|代号开头相同", "1A4|6|代号开头相同",
                               "1AM6|6|代号开头相同", "1am|6|代号开头相同", "1AM|6|代号开头相同"};
    // 6W begins with the typed character, so a prefix lookup would have found it.
    QTest::newRow("one character typed: no prefix rows") << "6" << QStringList{};
    QTest::newRow("percent typed is literal; any character differs by one, rows of a position in table order")
        << "%AM"
        << QStringList{"%AM|1|完全一致", "1AM|7|一个字符不同 %→1", "1am|7|一个字符不同 %→1",
                       "LAM|7|一个字符不同 %→L", "1AM|7|一个字符不同 %→1"};
    // As a wildcard the underscore would also match 1AM. Normalising takes it out from between the
    // characters and leaves 1M, too short for a one-character misreading, so the only hit comes
    // from looking up the text as typed.
    QTest::newRow("underscore typed is literal") << "1_M" << QStringList{"1_M|1|完全一致"};
    // As a wildcard the percent sign would bring in every code that starts with 1.
    QTest::newRow("percent typed is literal in the prefix too") << "1%" << QStringList{};
    // Row 12 holds an empty string and is found. Row 10 holds NULL and is not.
    QTest::newRow("blank text finds the empty codes only, never NULL") << "  " << QStringList{"|1|完全一致"};

    QTest::newRow("blanks between characters") << "1 AM" << oneAm;
    QTest::newRow("hyphen, dot and underscore between characters") << "1-A.M" << oneAm;
    QTest::newRow("full-width forms") << "１ＡＭ" << oneAm;
    QTest::newRow("hyphen and en dash between characters") << "1\u2010A\u2013M" << oneAm;
    QTest::newRow("Chinese dash between characters") << "1\u2014\u2014AM" << oneAm;
    QTest::newRow("minus sign between characters") << "1A\u2212M" << oneAm;
    QTest::newRow("ideographic full stop between characters") << "1\u3002AM" << oneAm;
    QTest::newRow("middle dots between characters") << "1\u00b7A\u30fbM" << oneAm;
    QTest::newRow("turned with one look-alike") << "NI" << QStringList{"1N|4|倒置阅读，近似字符 I→1"};
    // Reversed, ZOL is LOZ. The L turns into 7 and the other two stay as they are, giving 7OZ, and
    // the look-alikes 0 and 2 lead to 702.
    QTest::newRow("turned 7 with two look-alikes")
        << "ZOL" << QStringList{"702|4|倒置阅读，近似字符 O→0, Z→2"};
    QTest::newRow("any character at the start dropped")
        << "X1AM" << QStringList{"1AM|5|去掉字符 X", "1am|5|去掉字符 X", "1AM|5|去掉字符 X"};
    QTest::newRow("a digit at the start dropped") << "A702" << QStringList{"702|5|去掉字符 A"};
    // The code left when the word beside it goes, as it is, then with its look-alikes.
    const auto besideDate = [](const QString &date) {
        const QString dropped = QStringLiteral("去掉字符 ") + date;
        return QStringList{"1AM|5|" + dropped, "1am|5|" + dropped, "1AM|5|" + dropped,
                           "LAM|5|" + dropped + QStringLiteral("，近似字符 1→L")};
    };
    QTest::newRow("a date code beside the code dropped") << "1AM 2318" << besideDate("2318");
    QTest::newRow("the second of two lines dropped") << "702\n2318" << QStringList{"702|5|去掉字符 2318"};
    // The extra row comes from reading the text as one code: 1AMX differs from 1AM6 in its last
    // character only.
    QTest::newRow("any second word dropped")
        << "1AM X" << besideDate("X") + QStringList{"1AM6|7|一个字符不同 X→6"};
    // The first word is dropped only if it looks like a date code. A5 does and XY in the next row
    // does not, so there 702 is not found. A second word goes whatever it is, as the X above
    // shows.
    QTest::newRow("a first word that is a date word dropped") << "A5 702" << QStringList{"702|5|去掉字符 A5"};
    QTest::newRow("a first word that is no date word stays") << "XY 702" << QStringList{};
    QTest::newRow("a date word joined by a hyphen dropped") << "1AM-2315" << besideDate("2315");
    QTest::newRow("a date word joined by an underscore dropped") << "1AM_2315" << besideDate("2315");
    QTest::newRow("a date word joined by a dot dropped") << "1AM.2315" << besideDate("2315");
    QTest::newRow("a date word before the code dropped") << "2315 1AM" << besideDate("2315");
    QTest::newRow("a letter-and-digits date word before the code, joined") << "A5-1AM" << besideDate("A5");
    // A hyphen splits off a piece only if that piece is a date word. Here the result is the same
    // as for 1AM typed without a hyphen.
    QTest::newRow("two joined pieces, neither a date word: one code") << "1A-M" << oneAm;
    QTest::newRow("a date word dropped and a look-alike replaced")
        << "IAM 2315"
        << QStringList{"1AM|5|去掉字符 2315，近似字符 I→1", "1am|5|去掉字符 2315，近似字符 I→1",
                       "1AM|5|去掉字符 2315，近似字符 I→1", "LAM|5|去掉字符 2315，近似字符 I→L"};
    QTest::newRow("a joined date word dropped and a look-alike replaced")
        << "IAM-2315"
        << QStringList{"1AM|5|去掉字符 2315，近似字符 I→1", "1am|5|去掉字符 2315，近似字符 I→1",
                       "1AM|5|去掉字符 2315，近似字符 I→1", "LAM|5|去掉字符 2315，近似字符 I→L"};
    // With 2315 gone, WV1 reversed is 1VW, which turns into 1AM. LAM needs a look-alike on top of
    // that, so its reason names all three steps.
    QTest::newRow("a date word dropped and the code read upside down")
        << "WV1 2315"
        << QStringList{"1AM|5|去掉字符 2315，倒置阅读", "1am|5|去掉字符 2315，倒置阅读",
                       "1AM|5|去掉字符 2315，倒置阅读", "LAM|5|去掉字符 2315，倒置阅读，近似字符 1→L"};
    QTest::newRow("upside down, A read as V")
        << "WV1"
        << QStringList{"1AM|4|倒置阅读", "1am|4|倒置阅读", "1AM|4|倒置阅读", "LAM|4|倒置阅读，近似字符 1→L"};
    QTest::newRow("upside down, 4 read as h") << "hISS" << QStringList{"SS14|4|倒置阅读，近似字符 I→1"};
    QTest::newRow("one character different, not a look-alike")
        << "7C2" << QStringList{"702|7|一个字符不同 C→0"};
    QTest::newRow("one character missing") << "1M6" << QStringList{"1AM6|7|少一个字符"};
    QTest::newRow("one character extra, in the middle") << "70X2" << QStringList{"702|7|多一个字符 X"};
    QTest::newRow("two characters: no one-character misreadings") << "7X" << QStringList{};
    // All three codes differ at the same position, so they keep table order (rows 19, 20, 21) and
    // the two 5KT rows are not put together.
    QTest::newRow("one character different at one position: table order, whichever character")
        << "5XT" << QStringList{"5KT|7|一个字符不同 X→K", "5JT|7|一个字符不同 X→J", "5KT|7|一个字符不同 X→K"};
    // Within rank 7, codes with a different character come before codes with one more character
    // than was typed.
    QTest::newRow("one character missing at one position: table order, whichever character")
        << "5KT" << QStringList{"5KT|1|完全一致",    "5KT|1|完全一致",    "5JT|7|一个字符不同 K→J",
                                "5KHT|7|少一个字符", "5KWT|7|少一个字符", "5KHT|7|少一个字符"};
}

void TestSmartSearch::ranked()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    DataSet set;
    set.setConnectionString(connection(QStringLiteral("data.kzx")));
    const std::vector<SmartHit> hits = smartSearch(set, typed);
    QVERIFY(set.Active());
    // This has to come before shown(), which moves through the records. A search with hits starts
    // on the first record, and one without hits has no current record, yet the set is open in both
    // cases.
    QCOMPARE(set.RecNo(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(shown(set, hits), expected);
}

void TestSmartSearch::limitKeepsTheBestRows()
{
    // A prefix row first in the table, then 1AM and IAM taking turns: the limit cuts the worst rank,
    // and each rank keeps table order.
    std::vector<std::optional<std::string>> codes{"1AMX"};
    // Row 0 is the prefix row, so the 1AM rows have the odd numbers 1 to 799 and the IAM rows the
    // even numbers 2 to 800. That is 801 matching rows, more than the limit lets through.
    for (int i = 0; i < 400; ++i) {
        codes.emplace_back("1AM");
        codes.emplace_back("IAM");
    }
    writeCodes(dir_.filePath(QStringLiteral("many.kzx")), codes);

    DataSet set;
    set.setConnectionString(connection(QStringLiteral("many.kzx")));
    const std::vector<SmartHit> hits = smartSearch(set, QStringLiteral("1AM"));
    QCOMPARE(hits.size(), kSmartRowLimit);
    QCOMPARE(set.RecordCount(), int(kSmartRowLimit));
    for (size_t i = 0; i < hits.size(); ++i) {
        const bool exact = i < 400;
        QCOMPARE(hits[i].rank, exact ? 1 : 2);
        // The first 400 hits are the odd rows, 1 + 2 * i. After them come the even rows: hit 400
        // is row 2, hit 401 is row 4.
        QCOMPARE(hits[i].row, uint32_t(exact ? 1 + 2 * i : 2 + 2 * (i - 400)));
    }
    set.moveTo(int(kSmartRowLimit) - 1);
    QCOMPARE(set.FieldByName(QStringLiteral("SMD_code")).AsString(), QStringLiteral("IAM"));
    // T200 is the hundredth IAM row, 2 + 2 * 99, which makes it hit 499. This check therefore
    // fixes the limit at 500, and a change of kSmartRowLimit has to change it too.
    QCOMPARE(set.FieldByName(QStringLiteral("Type")).AsString(), QStringLiteral("T200"));
    QCOMPARE(set.FieldByName(smartMatchColumn()).AsString(), QStringLiteral("近似字符 1→I"));
}

void TestSmartSearch::tableWithoutCodeColumn()
{
    writeCodes(dir_.filePath(QStringLiteral("nocode.kzx")), {"1AM"}, "Code");
    DataSet set;
    set.setConnectionString(connection(QStringLiteral("nocode.kzx")));
    try {
        smartSearch(set, QStringLiteral("1AM"));
        // Reached only if the search did not throw.
        QFAIL("no error");
    } catch (const DataSetError &error) {
        // The message has to name both the missing column and the file, so that a user can tell
        // which file is unsuitable.
        QVERIFY2(error.message().contains(QStringLiteral("SMD_code")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("nocode.kzx")));
    }
    // A search that fails must not leave the data set open.
    QVERIFY(!set.Active());
}

void TestSmartSearch::normalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("folded"); // by look-alikes

    QTest::newRow("full-width letters, digits and blank") << "１ＡＭ　２"
                                                          << "1AM2"
                                                          << "1AM2";
    // Blanks at the ends are trimmed and separators inside removed. Normalising keeps the case,
    // and folding then makes letters upper case and turns the i into 1.
    QTest::newRow("separators between characters go") << " i-a.m_2 3\t"
                                                      << "iam23"
                                                      << "1AM23";
    QTest::newRow("every dash, minus, full stop and middle dot between characters go")
        << "1\u2010\u2011\u2012\u2013\u2014\u2015A\u2212\u3002M\u00b7\u30fb\uff0d2"
        << "1AM2"
        << "1AM2";
    // A hyphen or dot stays at either end, unlike a blank, because it has no characters on both
    // sides.
    QTest::newRow("separators at either end stay") << "-1AM."
                                                   << "-1AM."
                                                   << "-1AM.";
    QTest::newRow("two lines become one code") << "1AM\r\n2318"
                                               << "1AM2318"
                                               << "1AM2318";
    QTest::newRow("every look-alike class") << "ODQ ILZ SGB V"
                                            << "ODQILZSGBV"
                                            << "000112568U";
}

void TestSmartSearch::normalised()
{
    QFETCH(QString, typed);
    QTEST(smartNormalise(typed), "normal");
    QTEST(smartFoldLookalikes(smartNormalise(typed)), "folded");
}

void TestSmartSearch::longTextsAskFewLookups_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isLong");

    // 12 and 13 are the two sides of the limit, so moving the limit in either direction fails one
    // of these rows.
    QTest::newRow("12 characters: every rank") << 12 << false;
    QTest::newRow("13 characters: the text and its start only") << 13 << true;
    QTest::newRow("a pasted megabyte") << 1000000 << true;
}

void TestSmartSearch::longTextsAskFewLookups()
{
    QFETCH(int, length);
    QFETCH(bool, isLong);
    // Look-alikes everywhere, separators between: the most candidates a text of that length can have.
    QString typed;
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            typed += i % 2 ? u' ' : u'-';
        typed += i % 2 ? u'I' : u'0';
    }
    QCOMPARE(smartNormalise(typed).size(), length);
    // The length is judged without separators. The 12-character text is 23 characters as typed and
    // must still not count as long.
    QCOMPARE(smartIsLong(typed), isLong);

    int exact = 0;
    int prefix = 0;
    // Makes a lookup that finds nothing and counts its calls. The inner lambda refers to the
    // caller's counter and not to a copy, so exact and prefix hold the totals once smartRank
    // returns.
    const auto count = [](int &calls) {
        return [&calls](const QString &) {
            ++calls;
            return std::vector<uint32_t>{};
        };
    };
    QVERIFY(smartRank(typed, count(exact), count(prefix)).empty());
    QCOMPARE(prefix, 1);
    // The limit is what keeps a pasted megabyte from turning into a flood of lookups. At 12
    // characters the combinations of look-alikes already take more than 100.
    if (isLong)
        QCOMPARE(exact, 2); // as typed and normalised
    else
        QVERIFY2(exact > 100, qPrintable(QString::number(exact)));

    DataSet set;
    set.setConnectionString(connection(QStringLiteral("data.kzx")));
    // The same text through a real data set: finding nothing is a normal result that leaves the
    // set open.
    QCOMPARE(smartSearch(set, typed).size(), size_t(0));
    QVERIFY(set.Active());
}

void TestSmartSearch::surrogatesCounted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isLong");

    // Half of a surrogate pair standing alone counts as one character, and so does a complete
    // pair. Counting code units would make 12 pairs 24 characters, and counting only one kind of
    // half would let some long texts pass as short.
    const QString low(1, QChar(0xdc00));
    const QString high(1, QChar(0xd800));
    const QString pair = high + low; // U+10000, one character
    QTest::newRow("12 unpaired low surrogates") << low.repeated(12) << false;
    QTest::newRow("13 unpaired low surrogates are 13 characters") << low.repeated(13) << true;
    QTest::newRow("a pasted megabyte of unpaired low surrogates") << low.repeated(1000000) << true;
    QTest::newRow("13 unpaired high surrogates") << high.repeated(13) << true;
    QTest::newRow("12 pairs are 12 characters") << pair.repeated(12) << false;
    QTest::newRow("13 pairs") << pair.repeated(13) << true;
    // With the lows first, no high is followed by a low, so nothing pairs up and 7 + 6 makes 13
    // characters.
    QTest::newRow("a low surrogate before a high one is no pair")
        << low.repeated(7) + high.repeated(6) << true;
}

void TestSmartSearch::surrogatesCounted()
{
    QFETCH(QString, typed);
    QFETCH(bool, isLong);
    QCOMPARE(smartIsLong(typed), isLong);

    int exact = 0;
    const auto count = [&exact](const QString &) {
        ++exact;
        return std::vector<uint32_t>{};
    };
    const auto none = [](const QString &) { return std::vector<uint32_t>{}; };
    QVERIFY(smartRank(typed, count, none).empty());
    // An upper bound and not an exact count, because these texts contain no separators and the
    // typed and normalised forms can be the same.
    if (isLong)
        QVERIFY2(exact <= 2, qPrintable(QString::number(exact))); // as typed and normalised
}

QTEST_GUILESS_MAIN(TestSmartSearch)
#include "tst_smartsearch.moc"
