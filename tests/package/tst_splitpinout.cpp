/*
 * Checks how a pinout value is split into its parts and which values name a drawing at all. Each
 * test is a Qt pair: the _data function fills a table of inputs and expected results, and the slot
 * of the same name without that suffix runs once for each row. A value splits in one of two ways:
 * at its first slash into two names, or after its leading digits into a name and a pin table code.
 * The empty value and a lone "-" or "_" name nothing, and both tests hold to that rule.
 */
#include "package/Pinout.h"

#include <QTest>

class TestSplitPinout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsValue_data();
    void splitsValue();
    void marksNameNoDrawing_data();
    void marksNameNoDrawing();
};

// When names is false the test stops once it has seen that no result came back, so the other
// columns of such a row are not compared.
void TestSplitPinout::splitsValue_data()
{
    QTest::addColumn<QString>("pinout");
    QTest::addColumn<bool>("names");
    QTest::addColumn<bool>("slash");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("code");

    QTest::newRow("slash: names on both sides") << "12/34" << true << true << "12"
                                                << "34"
                                                << "";
    QTest::newRow("slash: nothing before it") << "/34" << true << true << ""
                                              << "34"
                                              << "";
    QTest::newRow("slash: nothing after it") << "12/" << true << true << "12"
                                             << ""
                                             << "";
    // Only the first slash splits: "1/2/3" gives "1" and "2/3". A split at the last slash, or into
    // a list of names, fails here.
    QTest::newRow("slash: later slashes stay in the second name") << "1/2/3" << true << true << "1"
                                                                  << "2/3"
                                                                  << "";
    // The slash alone decides the form, so a result exists even though both names are empty. The
    // empty value further down gives no result at all.
    QTest::newRow("slash: lone slash gives two empty names") << "/" << true << true << ""
                                                             << ""
                                                             << "";
    QTest::newRow("digits then letters: letters are the code") << "12AB" << true << false << "12"
                                                               << ""
                                                               << "AB";
    // The hyphen is kept and not swallowed as a separator: "12-AB" gives "12" and "-AB", so that
    // joining the two gives the value back.
    QTest::newRow("hyphen ends the digits and belongs to the code") << "12-AB" << true << false << "12"
                                                                    << ""
                                                                    << "-AB";
    QTest::newRow("letters first: no drawing, whole value is the code") << "AB12" << true << false << ""
                                                                        << ""
                                                                        << "AB12";
    QTest::newRow("digits only: empty code") << "12" << true << false << "12"
                                             << ""
                                             << "";
    // QChar::isDigit also accepts full-width digits, so a split that relied on it would fail this
    // row; only the plain digits 0 to 9 count.
    QTest::newRow("full-width digits are not digits") << QStringLiteral("１２") << true << false << ""
                                                      << "" << QStringLiteral("１２");
    QTest::newRow("space and full stop end the digits") << "1 .5" << true << false << "1"
                                                        << ""
                                                        << " .5";
    QTest::newRow("empty names nothing") << "" << false << false << ""
                                         << ""
                                         << "";
    QTest::newRow("hyphen mark names nothing") << "-" << false << false << ""
                                               << ""
                                               << "";
    QTest::newRow("underscore mark names nothing") << "_" << false << false << ""
                                                   << ""
                                                   << "";
    // The marks are compared with the whole value. "-_" is neither of them and has no leading
    // digit, so the first name is empty and all of it becomes the code.
    QTest::newRow("marks only count as the whole value") << "-_" << true << false << ""
                                                         << ""
                                                         << "-_";
}

void TestSplitPinout::splitsValue()
{
    QFETCH(QString, pinout);
    QFETCH(bool, names);
    QFETCH(bool, slash);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, code);

    const std::optional<PinoutParts> parts = Split_pinout(pinout);
    QCOMPARE(parts.has_value(), names);
    // Rows that expect no result end here, which keeps the lines below from reading an empty
    // optional.
    if (!parts)
        return;
    QCOMPARE(parts->form == PinoutParts::Form::Slash, slash);
    QCOMPARE(parts->firstName, first);
    QCOMPARE(parts->secondName, second);
    QCOMPARE(parts->pinTableCode, code);
    // The digit form loses nothing: its two parts give back the value.
    if (!slash)
        QCOMPARE(parts->firstName + parts->pinTableCode, pinout);
}

void TestSplitPinout::marksNameNoDrawing_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("names");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("hyphen") << "-" << false;
    QTest::newRow("underscore") << "_" << false;
    QTest::newRow("hyphen with more is a name") << "-x" << true;
    // Nothing is trimmed before the comparison, so a single blank is a name although the empty
    // value is not.
    QTest::newRow("blank is a name") << " " << true;
    QTest::newRow("ordinary name") << "SOT23" << true;
}

void TestSplitPinout::marksNameNoDrawing()
{
    QFETCH(QString, value);
    QFETCH(bool, names);
    QCOMPARE(namesADrawing(value), names);
}

QTEST_APPLESS_MAIN(TestSplitPinout)
#include "tst_splitpinout.moc"
