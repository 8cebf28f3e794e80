#include "platform/StrToInt.h"

#include <QTest>

class TestStrToInt : public QObject
{
    Q_OBJECT

private slots:
    void converts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain decimal") << "30" << 30;
        QTest::newRow("leading blanks dropped") << "   30" << 30;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("0x hex lower") << "0x1f" << 31;
        QTest::newRow("0X hex") << "0X1F" << 31;
        QTest::newRow("x hex") << "x10" << 16;
        QTest::newRow("X hex") << "X10" << 16;
        QTest::newRow("sign before hex") << "-$10" << -16;
        QTest::newRow("blanks then sign then hex") << "  -0x10" << -16;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("largest in hex") << "$7FFFFFFF" << 2147483647;
        QTest::newRow("smallest in hex") << "-$80000000" << int(-2147483647 - 1);
    }
    void converts()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(StrToInt(text), value);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("trailing letter") << "30s";
        QTest::newRow("decimal fraction") << "3.5";
        QTest::newRow("trailing blank") << "30 ";
        QTest::newRow("blank after sign") << "- 5";
        QTest::newRow("sign only") << "-";
        QTest::newRow("two signs") << "--5";
        QTest::newRow("hex prefix only") << "$";
        QTest::newRow("0x only") << "0x";
        QTest::newRow("hex digit in decimal") << "1F";
        QTest::newRow("not a hex digit") << "$1G";
        QTest::newRow("one above the range") << "2147483648";
        QTest::newRow("one below the range") << "-2147483649";
        QTest::newRow("far beyond the range") << "99999999999999999999";
        QTest::newRow("hex above the range") << "$80000000";
        QTest::newRow("leading tab") << "\t30";
        QTest::newRow("full-width digits") << QString::fromUtf8("３０");
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٣٠");
    }
    void refuses()
    {
        QFETCH(QString, text);
        try {
            StrToInt(text);
            QFAIL("converted");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void messageCarriesTheTextAsGiven()
    {
        try {
            StrToInt(QString::fromUtf8(" 三十 "));
            QFAIL("converted");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8("' 三十 ' is not a valid integer value"));
        }
    }
};

QTEST_GUILESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
