// The text rules the program relies on where outside values meet it.
#include "platform/TextRules.h"

#include <QTest>

class TestTextRules : public QObject
{
    Q_OBJECT
private slots:
    void trim_data();
    void trim();
};

void TestTextRules::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks and tabs") << " \t1AM \r\n"
                                     << "1AM";
    QTest::newRow("inner blanks stay") << " 1 AM "
                                       << "1 AM";
    QTest::newRow("control characters") << QString("\x01\x1f"
                                                   "x\x7f")
                                        << "x\x7f";
    QTest::newRow("non-breaking space is kept")
        << QString::fromUtf8("\xC2\xA0x") << QString::fromUtf8("\xC2\xA0x");
    QTest::newRow("only blanks") << "   "
                                 << "";
}

void TestTextRules::trim()
{
    QFETCH(QString, text);
    QTEST(Trim(text), "expected");
}

QTEST_APPLESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
