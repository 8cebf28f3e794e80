// The real program chooses its language from the locale it is started in, unless settings.ini's Language
// says otherwise: its tip window's title shows which it chose.
#include "XSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each data row of the test gets a fresh copy of the application directory, its own X server and
// its own program process, so no settings or windows carry over from one row to the next. Qt Test
// pairs the two slots by name: the one ending in _data runs first and supplies the rows.
class TestLanguageE2e : public QObject
{
    Q_OBJECT
private slots:
    void chosenLanguage_data();
    void chosenLanguage();
};

void TestLanguageE2e::chosenLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("setting"); // Language= in settings.ini; empty: no such key
    QTest::addColumn<QString>("tipTitle");
    QTest::addColumn<QString>("otherTitle");

    const QString zh = QStringLiteral("提示窗口");
    const QString en = QStringLiteral("Notice");
    QTest::newRow("C locale: English") << "C.UTF-8"
                                       << "" << en << zh;
    QTest::newRow("settings choose English under a Chinese locale") << "zh_CN.UTF-8"
                                                                    << "en" << en << zh;
    QTest::newRow("settings choose Chinese under the C locale") << "C.UTF-8"
                                                                << "zh" << zh << en;
}

void TestLanguageE2e::chosenLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, setting);
    QFETCH(QString, tipTitle);
    QFETCH(QString, otherTitle);

    QTemporaryDir appDir;
    QString error;
    QVERIFY2(Copy_sample_app(appDir.path(), &error), qPrintable(error));
    // An empty setting leaves the copied settings.ini untouched, so the locale alone decides.
    if (!setting.isEmpty()) {
        QFile ini(appDir.filePath("settings.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        const qsizetype section = text.indexOf("[Settings]");
        QVERIFY(section >= 0);
        // The key goes right after the section's header line, so that it belongs to that section.
        // With "[Settings]\n" at offset 0 the newline is at 10 and the key is inserted at 11.
        text.insert(text.indexOf('\n', section) + 1, "Language=" + setting.toUtf8() + "\n");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();
    }
    XSession x;
    QVERIFY2(x.start(&error), qPrintable(error));

    QProcess program;
    QProcessEnvironment environment = x.environment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, so values inherited from the tester's
    // shell would hide the row's locale.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LANG"), locale);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(appDir.path() + QStringLiteral("/quorvel"), {});
    QVERIFY(program.waitForStarted(5000));

    QVERIFY2(!x.waitForWindow(tipTitle, 20000).isEmpty(), qPrintable(tipTitle + " never appeared"));
    // No wait is needed here, because the expected title is already on screen.
    QVERIFY(x.windows(otherTitle).isEmpty());

    program.terminate();
    program.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestLanguageE2e)
#include "tst_language_e2e.moc"
