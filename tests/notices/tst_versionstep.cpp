/*
 * Checks when versionStep asks about a new version, what it asks and what a Yes opens. The
 * handlers set in init stand in for the dialog and the browser: one records each request in asked
 * and returns answer, the other records addresses in opened. The first test goes through a written
 * info file and Read_info, the second sets the announced fields directly.
 */
#include "notices/VersionCheck.h"

#include "common/AppDir.h"
#include "common/ProgramState.h"
#include "notices/InfoFile.h"
#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestVersionStep : public QObject
{
    Q_OBJECT

    QList<Dialogs::Request> asked;
    QList<QUrl> opened;
    // init does not reset this, so each test sets it before it calls versionStep.
    Dialogs::Answer answer = Dialogs::Answer::No;
    ProgramState state;

private slots:
    void init()
    {
        state = {};
        asked.clear();
        opened.clear();
        Dialogs::setHandler([this](const Dialogs::Request &r) {
            asked << r;
            return answer;
        });
        setOpenHandler([this](const QUrl &url) { opened << url; });
    }
    void cleanup()
    {
        Dialogs::setHandler({});
        setOpenHandler({});
        setApplicationDirectory({});
        state = {};
    }

    // The announced version as written in the info file, read the way start-up reads it.
    void questionAskedWhenVersionsDiffer_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("asks");
        QTest::newRow("same version") << QByteArray("1.1.0.11") << false;
        // Read_info drops unquoted blanks, so none reach the comparison.
        QTest::newRow("same version with blanks around") << QByteArray("  1.1.0.11  ") << false;
        // Any difference asks, even an older version; the order of versions plays no part.
        QTest::newRow("older") << QByteArray("1.1.0.10") << true;
        QTest::newRow("newer") << QByteArray("1.1.0.12") << true;
        // Versions are compared as text, not number by number: 011 is not 11, and a trailing .0
        // counts as a difference.
        QTest::newRow("leading zero") << QByteArray("1.1.0.011") << true;
        QTest::newRow("fifth number") << QByteArray("1.1.0.11.0") << true;
        QTest::newRow("letter in front") << QByteArray("v1.1.0.11") << true;
        QTest::newRow("empty announces nothing") << QByteArray("") << false;
        QTest::newRow("missing announces nothing") << QByteArray() << false;
    }
    void questionAskedWhenVersionsDiffer()
    {
        QFETCH(QByteArray, written);
        QFETCH(bool, asks);
        QTemporaryDir dir;
        setApplicationDirectory(dir.path());
        QFile file(dir.filePath("Freeinfo.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[EXEFILE]\r\n");
        // A null value leaves the key out, an empty one writes it with no value; neither asks.
        if (!written.isNull())
            file.write("FREE_VER=" + written + "\r\n");
        // The time has to be a valid number, or Read_info would throw before versionStep is
        // reached.
        file.write("FREE_FILEPATH=http://dl.example/new.zip\r\n[OTHERS]\r\nOPEN_URL_TIME=3\r\n");
        file.close();
        Read_info(state);

        QWidget mainWindow;
        mainWindow.setWindowTitle("Brennik-Quorvel Free v1.0.5");
        answer = Dialogs::Answer::No;
        versionStep(&mainWindow, state);
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Brennik-Quorvel Free v1.1.0.11"));
        QCOMPARE(asked.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(asked[0].kind, Dialogs::Kind::Question); // Yes/No, question icon, No the default
            QCOMPARE(asked[0].caption, QStringLiteral("系统提示"));
            QCOMPARE(asked[0].text, QStringLiteral("发现新版本程序文件！现在就去升级吗？"));
            QCOMPARE(asked[0].owner, &mainWindow);
        }
        QVERIFY(opened.isEmpty()); // No opens nothing
    }

    void yesOpensTheDownloadAddress_data()
    {
        QTest::addColumn<QString>("filepath");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address") << "http://dl.example/new.zip"
                                     << "http://dl.example/new.zip";
        QTest::newRow("empty address") << ""
                                       << "";
        QTest::newRow("local file never opened") << "file:///usr/bin/xterm"
                                                 << "";
    }
    void yesOpensTheDownloadAddress()
    {
        QFETCH(QString, filepath);
        // Hides the member of the same name, which is reached through this below.
        QFETCH(QString, opened);
        state.announcedVersion = "2.0.0.0";
        state.announcedDownload = filepath;
        answer = Dialogs::Answer::Yes;
        QWidget mainWindow;
        versionStep(&mainWindow, state);
        // The question is asked even when the address is empty or will not be opened; the address
        // matters only after the Yes.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(this->opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(this->opened[0], QUrl(opened));
    }
};

// The tests create widgets, which need the full application object this macro sets up.
QTEST_MAIN(TestVersionStep)
#include "tst_versionstep.moc"
