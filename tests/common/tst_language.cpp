// Which language a run speaks: the locale's variables in the order the system reads them, and the
// settings.ini key that overrides them.
#include "common/Language.h"
#include "common/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The first pair of slots tests the locale alone, the second the settings file alone. How the
// program combines the two answers is not tested here.
class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void fromTheEnvironment_data();
    void fromTheEnvironment();
    void settingsOverride_data();
    void settingsOverride();
};

void TestLanguage::fromTheEnvironment_data()
{
    // An empty text in one of these three columns means that the variable is unset for the row.
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("chinese");

    QTest::newRow("mainland China") << ""
                                    << ""
                                    << "zh_CN.UTF-8" << true;
    QTest::newRow("Singapore") << ""
                               << ""
                               << "zh_SG.UTF-8" << true;
    // Every Chinese locale counts, whatever its territory or script; there is no separate
    // traditional variant to choose.
    QTest::newRow("Taiwan, traditional script") << ""
                                                << ""
                                                << "zh_TW.UTF-8" << true;
    QTest::newRow("Hong Kong, with a modifier") << ""
                                                << ""
                                                << "zh_HK.UTF-8@stroke" << true;
    QTest::newRow("C locale") << ""
                              << ""
                              << "C" << false;
    QTest::newRow("C.UTF-8") << ""
                             << ""
                             << "C.UTF-8" << false;
    // With no variable set the answer is English, the same as for languages the program does not
    // speak.
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "" << false;
    QTest::newRow("English") << ""
                             << ""
                             << "en_US.UTF-8" << false;
    QTest::newRow("German") << ""
                            << ""
                            << "de_DE.UTF-8" << false;
    // Guards against a test on the first letter alone.
    QTest::newRow("a language whose code starts like Chinese's") << ""
                                                                 << ""
                                                                 << "zu_ZA.UTF-8" << false;
    // LANG names English here, so the row passes only if LC_MESSAGES is asked first.
    QTest::newRow("LC_MESSAGES before LANG") << ""
                                             << "zh_CN.UTF-8"
                                             << "en_GB.UTF-8" << true;
    // Both lower variables say Chinese and are still overruled, which shows that the first
    // variable set decides alone.
    QTest::newRow("LC_ALL before LC_MESSAGES") << "en_GB.UTF-8"
                                               << "zh_CN.UTF-8"
                                               << "zh_CN.UTF-8" << false;
    // The character set after the dot plays no part in choosing the language.
    QTest::newRow("LC_ALL alone") << "zh_CN.GB18030"
                                  << ""
                                  << "C" << true;
}

void TestLanguage::fromTheEnvironment()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(bool, chinese);
    // Every row sets or clears all three variables, so nothing carries over from the row before or
    // from the shell that started the test.
    const auto set = [](const char *name, const QString &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    };
    set("LC_ALL", lcAll);
    set("LC_MESSAGES", lcMessages);
    set("LANG", lang);
    QCOMPARE(systemLanguage(), chinese ? Language::Chinese : Language::English);
}

void TestLanguage::settingsOverride_data()
{
    QTest::addColumn<QByteArray>("file");
    // An int and not a Language, so that -1 can stand for the missing choice.
    QTest::addColumn<int>("language"); // -1: none, the locale decides

    QTest::newRow("zh") << QByteArray("[Settings]\nLanguage=zh\n") << int(Language::Chinese);
    // Section, key and value all differ in case from the row above and must still be found.
    QTest::newRow("en, key and value in other letter case")
        << QByteArray("[settings]\nlanguage=EN\n") << int(Language::English);
    QTest::newRow("blanks around the value")
        << QByteArray("[Settings]\nLanguage =  zh \n") << int(Language::Chinese);
    // An unknown value leaves the choice open and does not turn into English, so the locale still
    // decides.
    QTest::newRow("unknown language") << QByteArray("[Settings]\nLanguage=de\n") << -1;
    // The whole value has to match. A check for the beginning zh, enough for a locale name, would
    // wrongly accept this one.
    QTest::newRow("a locale name is no language setting") << QByteArray("[Settings]\nLanguage=zh_CN\n") << -1;
    QTest::newRow("empty") << QByteArray("[Settings]\nLanguage=\n") << -1;
    QTest::newRow("no key") << QByteArray("[Settings]\nBannerText=b\n") << -1;
}

void TestLanguage::settingsOverride()
{
    QFETCH(QByteArray, file);
    QFETCH(int, language);
    QTemporaryDir dir;
    QFile ini(dir.filePath("settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(file);
    // Closing writes out what QFile still buffers; without it load() could find an empty file.
    ini.close();
    // load() is given the directory with its closing slash and finds settings.ini there by itself.
    const std::optional<Language> chosen = Settings::load(dir.path() + QLatin1Char('/')).language;
    // Presence is compared first: a missing choice fails here, where the next check would simply
    // be passed over.
    QCOMPARE(chosen.has_value(), language >= 0);
    if (chosen)
        QCOMPARE(int(*chosen), language);
}

// Starts the tests without a GUI. The moc output included below is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
