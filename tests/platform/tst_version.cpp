#include "platform/Version.h"

#include <QTest>

class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void runningVersionComesFromTheBuild() { QCOMPARE(Get_version(), QStringLiteral("1.1.0.11")); }

    void format_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("shown");
        QTest::newRow("four numbers") << "1.1.0.11"
                                      << "1.1.0.11";
        QTest::newRow("leading zeros dropped") << "01.1.0.011"
                                               << "1.1.0.11";
        QTest::newRow("short version padded") << "2.1"
                                              << "2.1.0.0";
        QTest::newRow("largest numbers") << "65535.65535.65535.65535"
                                         << "65535.65535.65535.65535";
        QTest::newRow("none") << ""
                              << "0.0.0.0";
        QTest::newRow("number too large") << "1.65536.0.0"
                                          << "0.0.0.0";
        QTest::newRow("five numbers") << "1.1.0.11.0"
                                      << "0.0.0.0";
        QTest::newRow("not a number") << "1.x.0.0"
                                      << "0.0.0.0";
        QTest::newRow("empty part") << "1..0.0"
                                    << "0.0.0.0";
        QTest::newRow("signed part") << "1.+1.0.0"
                                     << "0.0.0.0";
    }
    void format()
    {
        QFETCH(QString, build);
        QFETCH(QString, shown);
        QCOMPARE(formatVersion(build), shown);
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
