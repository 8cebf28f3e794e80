/*
 * Checks three lookup rules from tables of examples: which column and pattern a mode and a typed
 * text select, where a busy panel goes in a client area, and how a maker's name is cut to its
 * abbreviation. Qt Test runs each "_data" function first and then calls the function of the same
 * name once per row, so the column names and types used in the two must agree. The rules are plain
 * functions called with values, and the rows share no state. That is why the tests run without an
 * application object.
 */
#include "lookup/MakerRules.h"
#include "lookup/SearchRules.h"

#include <QTest>

class TestSearchRules : public QObject
{
    Q_OBJECT
private slots:
    void searchFilter_data();
    void searchFilter();
    void busyPanelPlacement_data();
    void busyPanelPlacement();
    void makerAbbreviation_data();
    void makerAbbreviation();
};

void TestSearchRules::searchFilter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("code, trimmed") << 0 << "  1AM\t" << true << "SMD_code"
                                   << "1AM";
    QTest::newRow("type") << 1 << "MMBT3904" << true << "Type"
                          << "MMBT3904";
    QTest::newRow("function") << 2 << "NPN" << true << "Function"
                              << "NPN";
    QTest::newRow("case") << 3 << "SOT-23" << true << "Case"
                          << "SOT-23";
    QTest::newRow("maker") << 4 << " NXP " << true << "mnf"
                           << "NXP";
    // Trimming comes before wrapping: " 40V " becomes "40V" and then "%40V%". Modes 0 to 4 give
    // the trimmed text without wildcards.
    QTest::newRow("description wraps in wildcards") << 5 << " 40V " << true << "Short_description"
                                                    << "%40V%";
    QTest::newRow("inner blanks stay") << 0 << " 1 AM " << true << "SMD_code"
                                       << "1 AM";
    // The literal is in two pieces because a hex escape takes in every hex digit that follows.
    // Written as one, "\x011AM" would swallow the 1 and the A of the code.
    QTest::newRow("control characters count as blanks") << 0
                                                        << QString("\x01"
                                                                   "1AM\x1f")
                                                        << true << "SMD_code"
                                                        << "1AM";
    // Blank text is still a valid search. The result has a value, with an empty pattern, and is
    // not the "nothing found" of a bad mode.
    QTest::newRow("blanks only: empty pattern") << 0 << "   " << true << "SMD_code"
                                                << "";
    QTest::newRow("blanks only in description mode") << 5 << "   " << true << "Short_description"
                                                     << "%%";
    QTest::newRow("typed wildcard kept") << 0 << "1A%" << true << "SMD_code"
                                         << "1A%";
    QTest::newRow("quote kept") << 1 << "O'Neil" << true << "Type"
                                << "O'Neil";
    // Modes -1 and 6 lie just outside the valid range 0 to 5. Their empty column and pattern cells
    // are never compared, because there is no result to compare them with.
    QTest::newRow("no mode selected") << -1 << "1AM" << false << ""
                                      << "";
    QTest::newRow("beyond the last mode") << 6 << "1AM" << false << ""
                                          << "";
}

void TestSearchRules::searchFilter()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(bool, found);
    const auto result = Search_filter(mode, text);
    QCOMPARE(result.has_value(), found);
    // QCOMPARE leaves the function on a mismatch, so a result that gets here was expected and the
    // row's column and pattern apply.
    if (result) {
        QTEST(result->column, "column");
        QTEST(result->pattern, "pattern");
    }
}

void TestSearchRules::busyPanelPlacement_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<QPoint>("expected");
    // Half of the space left over on each axis: (789 - 385) / 2 = 202 and (657 - 81) / 2 = 288.
    QTest::newRow("creation size") << 789 << 657 << QPoint(202, 288);
    QTest::newRow("202.5 goes to the even 202") << 790 << 657 << QPoint(202, 288);
    QTest::newRow("203.5 goes to the even 204") << 792 << 657 << QPoint(204, 288);
    // (658 - 81) / 2 is 288.5, which goes to the even 288. Rounding halves up would give 289.
    QTest::newRow("odd height halves go even") << 789 << 658 << QPoint(202, 288);
    // The position may be negative and is not held at 0. (380 - 385) / 2 = -2.5 and (78 - 81) / 2
    // = -1.5 both go to the even -2.
    QTest::newRow("smaller than the panel") << 380 << 78 << QPoint(-2, -2);
}

void TestSearchRules::busyPanelPlacement()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    QTEST(busyPanelPosition(clientWidth, clientHeight, 385, 81), "expected");
}

void TestSearchRules::makerAbbreviation_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one character") << "T"
                                   << "T";
    QTest::newRow("three characters") << "NXP"
                                      << "NXP";
    QTest::newRow("three with blanks, untrimmed") << " ON"
                                                  << " ON";
    // Up to three characters, the text comes back unchanged and a comma in it does not cut it.
    QTest::newRow("three with a comma, whole") << "A,B"
                                               << "A,B";
    QTest::newRow("before the first comma") << "ROHM,Rohm Semiconductor"
                                            << "ROHM";
    QTest::newRow("two commas") << "XYZW,Full,name"
                                << "XYZW";
    QTest::newRow("leading comma") << ",Full name"
                                   << "";
    // From four characters on, only the part before the first comma counts, and without a comma
    // the result is empty. Blanks count towards the length, so " ST " is four characters.
    QTest::newRow("four without comma") << "ABCD"
                                        << "";
    QTest::newRow("four with blanks") << " ST "
                                      << "";
    // One character beyond U+FFFF is two UTF-16 code units.
    QTest::newRow("surrogate pair counts twice") << QString::fromUtf8("\xF0\x9D\x90\x80"
                                                                      "AB")
                                                 << "";
    QTest::newRow("chinese three") << "东芝半"
                                   << "东芝半";
}

void TestSearchRules::makerAbbreviation()
{
    QFETCH(QString, maker);
    QTEST(Maker_abbreviation(maker), "expected");
}

QTEST_APPLESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
