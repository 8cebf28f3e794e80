#include "platform/Profile.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray utf16leWithBom(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

QByteArray gb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

const char *const Sample = "[EXEFILE]\r\n"
                           "FREE_VER=1.1.0.11\r\n"
                           "FREE_FILEPATH=http://a.example/q.zip\r\n"
                           "[others]\r\n"
                           "open_now=http://a.example/now\r\n"
                           "AD_STRING =  spaced out  \r\n"
                           "AD_STRING1=\"double quoted\"\r\n"
                           "AD_STRING2='single quoted'\r\n"
                           "AD_STRING3=\"mismatched'\r\n"
                           "AD_STRING4=\" keeps inner blanks \"\r\n"
                           "URL_STRING=\"\"\r\n"
                           "URL_STRING1=\"\r\n"
                           "URL_STRING2=a=b=c\r\n"
                           "URL_STRING3=\"one\" and \"two\"\r\n"
                           "OPEN_URL_TIME= 30\r\n"
                           "  [ Spaced ]  \n"
                           "key=value with \"inner\" quotes\n"
                           "FIRST=one\n"
                           "first=two\n"
                           "noequals\n"
                           "\n"
                           "[EXEFILE]\n"
                           "DUPLICATE_SECTION_KEY=found\n";

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void readsValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("exact names") << "EXEFILE"
                                     << "FREE_VER"
                                     << "1.1.0.11";
        QTest::newRow("section in other case") << "exefile"
                                               << "FREE_FILEPATH"
                                               << "http://a.example/q.zip";
        QTest::newRow("lower-case section in file") << "OTHERS"
                                                    << "OPEN_URL_TIME"
                                                    << "30";
        QTest::newRow("lower-case key in file") << "OTHERS"
                                                << "OPEN_NOW"
                                                << "http://a.example/now";
        QTest::newRow("blanks around key and value dropped") << "OTHERS"
                                                             << "AD_STRING"
                                                             << "spaced out";
        QTest::newRow("double quotes dropped") << "OTHERS"
                                               << "AD_STRING1"
                                               << "double quoted";
        QTest::newRow("single quotes dropped") << "OTHERS"
                                               << "AD_STRING2"
                                               << "single quoted";
        QTest::newRow("mismatched quotes kept") << "OTHERS"
                                                << "AD_STRING3"
                                                << "\"mismatched'";
        QTest::newRow("blanks inside quotes kept") << "OTHERS"
                                                   << "AD_STRING4"
                                                   << " keeps inner blanks ";
        QTest::newRow("empty quotes read empty") << "OTHERS"
                                                 << "URL_STRING"
                                                 << "";
        QTest::newRow("lone quote kept") << "OTHERS"
                                         << "URL_STRING1"
                                         << "\"";
        QTest::newRow("value split at first equals") << "OTHERS"
                                                     << "URL_STRING2"
                                                     << "a=b=c";
        QTest::newRow("only the first and last quotes dropped") << "OTHERS"
                                                                << "URL_STRING3"
                                                                << "one\" and \"two";
        QTest::newRow("section name with blanks") << "spaced"
                                                  << "KEY"
                                                  << "value with \"inner\" quotes";
        QTest::newRow("first of two equal keys wins") << "Spaced"
                                                      << "first"
                                                      << "one";
        QTest::newRow("missing key") << "OTHERS"
                                     << "AD_STRING5"
                                     << "";
        QTest::newRow("missing section") << "DBFILE"
                                         << "DB_VER"
                                         << "";
        QTest::newRow("line without equals is no key") << "SPACED"
                                                       << "noequals"
                                                       << "";
        QTest::newRow("repeated section is searched too") << "EXEFILE"
                                                          << "DUPLICATE_SECTION_KEY"
                                                          << "found";
    }
    void readsValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Profile profile = Profile::fromBytes(Sample);
        QCOMPARE(profile.ReadString(section, key), value);
    }

    void keysOutsideASectionAreIgnored()
    {
        const Profile profile = Profile::fromBytes("FREE_VER=1\n[EXEFILE]\n");
        QCOMPARE(profile.ReadString("EXEFILE", "FREE_VER"), QString());
        QCOMPARE(profile.ReadString("", "FREE_VER"), QString());
    }

    void defaultReturnedWhenMissing()
    {
        const Profile profile = Profile::fromBytes("[A]\nB=\n");
        QCOMPARE(profile.ReadString("A", "C", "fallback"), QStringLiteral("fallback"));
        QCOMPARE(profile.ReadString("A", "B", "fallback"), QString()); // present but empty is not missing
    }

    void valuesCutTo2047Characters_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("2046 kept whole") << 2046 << false;
        QTest::newRow("2047 kept whole") << 2047 << false;
        QTest::newRow("2048 cut") << 2048 << false;
        QTest::newRow("5000 cut") << 5000 << false;
        QTest::newRow("5000 quoted cut after unquoting") << 5000 << true;
    }
    void valuesCutTo2047Characters()
    {
        QFETCH(int, length);
        QFETCH(bool, quoted);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + i % 26);
        const QString written = quoted ? '"' + text + '"' : text;
        const Profile profile =
            Profile::fromBytes("[OTHERS]\nAD_STRING=" + written.toUtf8() + "\nAD_STRING1=next\n");
        QCOMPARE(profile.ReadString("OTHERS", "AD_STRING"), text.left(2047));
        QCOMPARE(profile.ReadString("OTHERS", "AD_STRING1"), QStringLiteral("next"));
    }

    void encodings_data()
    {
        const QString text =
            QString::fromUtf8("[OTHERS]\r\nAD_STRING=贴片元件代码查询 ‘新版’\r\nOPEN_URL_TIME=3\r\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-16LE with byte-order mark") << utf16leWithBom(text);
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("GB18030") << gb18030(text);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const Profile profile = Profile::fromBytes(bytes);
        QCOMPARE(profile.ReadString("OTHERS", "AD_STRING"), QString::fromUtf8("贴片元件代码查询 ‘新版’"));
        QCOMPARE(profile.ReadString("OTHERS", "OPEN_URL_TIME"), QStringLiteral("3"));
    }

    void utf8ByteOrderMarkDoesNotHideTheFirstSection()
    {
        const Profile profile = Profile::fromBytes("\xEF\xBB\xBF[EXEFILE]\nFREE_VER=2\n");
        QCOMPARE(profile.ReadString("EXEFILE", "FREE_VER"), QStringLiteral("2"));
    }

    void utf16WithoutByteOrderMarkIsNotUtf16()
    {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        const QByteArray bytes = encoder.encode(QStringLiteral("[EXEFILE]\nFREE_VER=2\n"));
        QCOMPARE(Profile::fromBytes(bytes).ReadString("EXEFILE", "FREE_VER"), QString());
    }

    void readsFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Freeinfo.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gb18030(QString::fromUtf8("[OTHERS]\nAD_STRING=公告\n")));
        file.close();
        QCOMPARE(Profile::fromFile(path).ReadString("others", "ad_string"), QString::fromUtf8("公告"));
        QCOMPARE(Profile::fromFile(dir.filePath("missing.ini")).ReadString("OTHERS", "AD_STRING"), QString());
        // A directory where the file should be reads like a missing file.
        QCOMPARE(Profile::fromFile(dir.path()).ReadString("OTHERS", "AD_STRING"), QString());
    }

    void lineEndings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("[A]\r\nK=v\r\nL=w\r\n");
        QTest::newRow("LF") << QByteArray("[A]\nK=v\nL=w");
        QTest::newRow("CR") << QByteArray("[A]\rK=v\rL=w\r");
    }
    void lineEndings()
    {
        QFETCH(QByteArray, bytes);
        const Profile profile = Profile::fromBytes(bytes);
        QCOMPARE(profile.ReadString("A", "K"), QStringLiteral("v"));
        QCOMPARE(profile.ReadString("A", "L"), QStringLiteral("w"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
