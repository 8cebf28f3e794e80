// The look-alike classes and the turned forms, alone: the unit the photo reader shares with the search,
// linked here without the search, the data sets or the reader behind them.
#include "lookup/Lookalikes.h"

#include <QTest>

// Checks three free functions on literal texts: folding characters to one representative per
// look-alike class, listing the characters that may stand in for one, and turning a text upside
// down. Qt Test calls each slot once per row of the table filled by its "_data" partner, so a new
// case is one new row. The rows share no state and need no files, so their order does not matter.
class TestLookalikes : public QObject
{
    Q_OBJECT

private slots:
    void folded_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("folded");
        // Read letter by letter: o, D, q give 0; I, l give 1; z gives 2; s 5; g 6; b 8; v and u
        // both give U.
        QTest::newRow("every class, either case") << "oDqIlzsgbvu"
                                                  << "000112568UU";
        QTest::newRow("others upper case, kept") << "am%-"
                                                 << "AM%-";
        QTest::newRow("a reading and the code it stands for agree") << "IAM"
                                                                    << "1AM";
    }
    void folded()
    {
        QFETCH(QString, code);
        QTEST(smartFoldLookalikes(code), "folded");
    }

    void replacements_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("replacements"); // in class order
        QTest::newRow("0") << "0"
                           << "ODQ";
        QTest::newRow("lower-case o as O") << "o"
                                           << "0DQ";
        QTest::newRow("l") << "l"
                           << "1I";
        QTest::newRow("V") << "V"
                           << "U";
        QTest::newRow("no class") << "A"
                                  << "";
    }
    void replacements()
    {
        // front() needs a non-empty string, so each row must hold at least one character.
        QFETCH(QString, character);
        QString out;
        // A char32_t has no terminator behind it, hence the explicit length of 1 when each
        // replacement is appended.
        for (const char32_t c : lookAlikeReplacements(character.toUcs4().front()))
            out += QString::fromUcs4(&c, 1);
        QTEST(out, "replacements");
    }

    void turned_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("turned"); // "" for none
        // Turning also reverses the order: WV1 is read from its end as 1, V, W, and these become
        // 1, A, M.
        QTest::newRow("A reads as V, W as M") << "WV1"
                                              << "1AM";
        QTest::newRow("h reads as 4") << "hISS"
                                      << "SSI4";
        QTest::newRow("4 reads as h") << "SS14"
                                      << "h1SS";
        QTest::newRow("E reads as 3, 3 as E") << "E9"
                                              << "63";
        QTest::newRow("3 reads as E") << "6E3"
                                      << "E39";
        QTest::newRow("7 and L, 6 and 9") << "L96"
                                          << "967";
        QTest::newRow("lower case takes its other case's form") << "wva"
                                                                << "VAM";
        QTest::newRow("themselves") << "018HINOSXZ"
                                    << "ZXSONIH810";
        QTest::newRow("lower-case pairs") << "unpdbq"
                                          << "bqpdun";
        // 1 and A can be turned but K cannot, and one such character empties the whole result
        // rather than being skipped.
        QTest::newRow("one character with no turned form: none") << "1AK"
                                                                 << "";
        QTest::newRow("2 and 5 have none") << "25"
                                           << "";
    }
    void turned()
    {
        QFETCH(QString, text);
        QTEST(QString::fromStdU32String(turnedUpsideDown(text.toStdU32String())), "turned");
    }
};

QTEST_GUILESS_MAIN(TestLookalikes)
#include "tst_lookalikes.moc"
