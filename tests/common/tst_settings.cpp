// settings.ini in the application directory: which values are taken, which keep their defaults, and that a
// password survives every character a deployment may put in it.
#include "common/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot makes its own QTemporaryDir, so no settings.ini left by one test or data row can be
// seen by another.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void missingFileMeansDefaultsAndNoPassword();
    void datasheetSearchUrlIsADeploymentSetting();
    void values_data();
    void values();
};

// The directory stays empty, so whatever load() returns here was not read from a file.
void TestSettings::missingFileMeansDefaultsAndNoPassword()
{
    QTemporaryDir dir;
    // QTemporaryDir::path() has no slash at its end, so one is added before the directory is
    // handed to load().
    const Settings loaded = Settings::load(dir.path() + QLatin1Char('/'));
    const Settings defaults = Settings::defaults();
    QVERIFY(loaded.databasePassword.isEmpty());
    QCOMPARE(loaded.infoFileUrl, defaults.infoFileUrl);
    QCOMPARE(loaded.makerHomePage, defaults.makerHomePage);
    QCOMPARE(loaded.supportAddress, defaults.supportAddress);
    QCOMPARE(loaded.bannerText, defaults.bannerText);
    QCOMPARE(loaded.datasheetSearchUrl, defaults.datasheetSearchUrl);
    // Two empty strings would also compare equal above, so the defaults themselves must hold text
    // for those comparisons to prove anything.
    QVERIFY(!defaults.infoFileUrl.isEmpty() && !defaults.bannerText.isEmpty());
    // The datasheet search opens only http and https addresses, and needs the type's place.
    QVERIFY(defaults.datasheetSearchUrl.startsWith(QLatin1String("https://")));
    // %1 is the place marker that QString::arg() fills in; without it the searched type would have
    // nowhere to go.
    QVERIFY(defaults.datasheetSearchUrl.contains(QLatin1String("%1")));
}

void TestSettings::datasheetSearchUrlIsADeploymentSetting()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QFile::write() does no formatting, so %1 reaches the file as it stands and has to come back
    // unchanged.
    file.write("[Settings]\nDatasheetSearchUrl=https://parts.example/find?t=%1\n");
    // Closing flushes the buffered bytes; load() opens the file by itself and could otherwise find
    // it empty.
    file.close();
    QCOMPARE(Settings::load(dir.path() + QLatin1Char('/')).datasheetSearchUrl,
             QStringLiteral("https://parts.example/find?t=%1"));
}

void TestSettings::values_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("supportAddress"); // empty: the default
    QTest::addColumn<QString>("bannerText");     // empty: the default

    QTest::newRow("every key read")
        << QByteArray("[Settings]\nDatabasePassword=pw\nSupportAddress=a@b.example\nBannerText=hello\n")
        << "pw"
        << "a@b.example"
        << "hello";
    QTest::newRow("section and key names in any letter case")
        << QByteArray("[SETTINGS]\ndatabasepassword=pw\nsupportaddress=x@y.example\n") << "pw"
        << "x@y.example"
        << "";
    QTest::newRow("CRLF line ends") << QByteArray("[Settings]\r\nDatabasePassword=pw\r\nBannerText=b\r\n")
                                    << "pw"
                                    << ""
                                    << "b";
    // Blanks outside the quotes go and blanks inside stay: `  " a b "  ` gives ` a b `. Single
    // quotes enclose a value just as double ones do.
    QTest::newRow("blanks and one pair of enclosing quotes dropped")
        << QByteArray("[Settings]\nDatabasePassword =  \" a b \"  \nBannerText='q'\n") << " a b "
        << ""
        << "q";
    // After the C++ escapes the file holds a,b;c\d"e'f=g. The value therefore starts after the
    // first equals sign, and a semicolon inside it opens no comment.
    QTest::newRow("password keeps commas, semicolons, backslashes, quotes and equals signs")
        << QByteArray("[Settings]\nDatabasePassword=a,b;c\\d\"e'f=g\n") << "a,b;c\\d\"e'f=g"
        << ""
        << "";
    QTest::newRow("UTF-8 values") << QByteArray("[Settings]\nDatabasePassword=жλé\nBannerText=贴片元器件\n")
                                  << QString::fromUtf8("жλé") << "" << QString::fromUtf8("贴片元器件");
    // If the three mark bytes stayed, the first line would not begin with a bracket and the
    // section would be missed.
    QTest::newRow("UTF-8 byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF[Settings]\nDatabasePassword=pw\n") << "pw"
        << ""
        << "";
    // BannerText holds just two blanks here, which counts as empty once they are trimmed.
    QTest::newRow("empty value keeps the default")
        << QByteArray("[Settings]\nDatabasePassword=pw\nSupportAddress=\nBannerText=  \n") << "pw"
        << ""
        << "";
    // The same key names appear under [Other] first, so a reader that ignored sections would
    // return "wrong" as the password.
    QTest::newRow("keys of other sections ignored")
        << QByteArray(
               "[Other]\nDatabasePassword=wrong\nBannerText=no\n[Settings]\nSupportAddress=s@x.example\n")
        << ""
        << "s@x.example"
        << "";
    QTest::newRow("keys before any section ignored")
        << QByteArray("DatabasePassword=wrong\n[Settings]\n") << ""
        << ""
        << "";
    QTest::newRow("comment lines are no keys")
        << QByteArray("[Settings]\n;DatabasePassword=wrong\n#BannerText=no\nDatabasePassword=pw\n") << "pw"
        << ""
        << "";
    QTest::newRow("a repeated key: the first counts")
        << QByteArray("[Settings]\nDatabasePassword=first\nDatabasePassword=second\n") << "first"
        << ""
        << "";
    QTest::newRow("lines without an equals sign skipped")
        << QByteArray("[Settings]\njust text\nDatabasePassword=pw\n") << "pw"
        << ""
        << "";
}

// Writes the row's bytes unchanged, loads them and compares. An empty address or banner column
// stands for the default, while the password is compared as given.
void TestSettings::values()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, password);
    QFETCH(QString, supportAddress);
    QFETCH(QString, bannerText);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("settings.ini")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const Settings loaded = Settings::load(dir.path() + QLatin1Char('/'));
    const Settings defaults = Settings::defaults();
    QCOMPARE(loaded.databasePassword, password);
    QCOMPARE(loaded.supportAddress, supportAddress.isEmpty() ? defaults.supportAddress : supportAddress);
    QCOMPARE(loaded.bannerText, bannerText.isEmpty() ? defaults.bannerText : bannerText);
    // No row's file sets these two values, so they must keep their defaults whatever else is read.
    QCOMPARE(loaded.infoFileUrl, defaults.infoFileUrl);
    QCOMPARE(loaded.makerHomePage, defaults.makerHomePage);
}

// No application object is created, so the directory has to be passed to load() explicitly.
QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
