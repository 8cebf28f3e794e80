/*
 * Runs fetchInfoFile against a local HTTP server and a temporary directory, then checks the
 * outcome it returns, the files left on disk and the dialogs shown. A good reply has to end up in
 * both the info file and its backup; a bad one brings the backup back, or leaves the info file
 * alone when there is no backup. If the info file cannot be written, one error dialog is expected.
 * The directory, the address, the handlers and XDG_DATA_HOME are process-wide, so init sets them
 * for each row and cleanup undoes them. isInfoFile is also tested alone, on plain bytes.
 */
#include "notices/InfoFile.h"

#include "../support/LocalHttpServer.h"

#include "common/AppDir.h"
#include "common/Settings.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using Reply = LocalHttpServer::Reply;
using Framing = Reply::Framing;

namespace {

// The four bodies differ in AD_STRING and OPEN_URL_TIME, so comparing bytes tells which source a
// file on disk came from.
const QByteArray Good_body =
    "[EXEFILE]\r\nFREE_VER=1.1.0.12\r\n[OTHERS]\r\nAD_STRING=fresh\r\nOPEN_URL_TIME=3\r\n";
const QByteArray Backup_body = "[OTHERS]\r\nAD_STRING=backup\r\nOPEN_URL_TIME=5\r\n";
const QByteArray Stale_body = "[OTHERS]\r\nAD_STRING=hand edited\r\nOPEN_URL_TIME=7\r\n";
const QByteArray User_backup_body = "[OTHERS]\r\nAD_STRING=user's backup\r\nOPEN_URL_TIME=9\r\n";

// Lists directories and hidden files too, so a leftover temporary file shows up in a comparison.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a test can expect a
// missing file and tell it from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Has to return void, because QVERIFY and QCOMPARE leave the function with a bare return when they
// fail.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Ways for a fetch to fail. The switch in failureRestoresBackup turns a value into a server reply
// or a changed setting, so a new value needs a case there and a row in its data.
enum class Failure {
    NotFound,
    ServerError,
    Redirect,
    Refused,
    NeverAnswers,
    OverCap,
    HtmlPage,
    EmptyBody,
    BadTime
};

} // namespace

// Test data columns store their values by meta type, so both enums must be declared to it. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(FetchOutcome)

class TestFetch : public QObject
{
    Q_OBJECT

    LocalHttpServer *server = nullptr;
    // Made anew in init for every row and deleted in cleanup, which also removes the folder with
    // everything in it.
    QTemporaryDir *dir = nullptr;
    QList<Dialogs::Request> shown;

    // Read when the test object is built, before init first overwrites the variable. The flag is
    // needed because qgetenv returns an empty array both for an unset variable and for an empty
    // one.
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");

    QString path(const QString &name) const { return dir->filePath(name); }

    // An application directory the program may not write (as an installed one owned by root), with the
    // user's data directory in the temporary folder.
    QString readOnlyApplicationDirectory()
    {
        const QString appDir = path("app");
        QDir().mkpath(appDir);
        setApplicationDirectory(appDir);
        // The check itself is replaced, since permissions would not stop root. It matches this one
        // path with its closing slash, so the user's data directory still counts as writable.
        // appDir is captured by value because the check outlives this method.
        setReadOnlyCheck([appDir](const QString &d) { return d == appDir + '/'; });
        return appDir;
    }

private slots:
    // The server and the folder come first, as the address and the paths set below are taken from
    // them.
    void init()
    {
        server = new LocalHttpServer;
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        setApplicationDirectory(dir->path());
        // Whatever a test does, the user's real data directory stays untouched.
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        appSettings().infoFileUrl = server->url("/soft/Freeinfo.ini");
        shown.clear();
        // Records the request and answers at once, so no dialog waits for a user during the run.
        Dialogs::setHandler([this](const Dialogs::Request &r) {
            shown << r;
            return Dialogs::Answer::Ok;
        });
    }
    // The dialog handler captures this object and is dropped first. XDG_DATA_HOME is put back to
    // its old value, or removed if it was not set before.
    void cleanup()
    {
        Dialogs::setHandler({});
        setApplicationDirectory({});
        setReadOnlyCheck({});
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        appSettings() = Settings::defaults();
        delete server;
        delete dir;
    }

    void successStoresBodyInBothFiles_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("earlierFiles");
        QStringEncoder utf16(QStringConverter::Utf16LE);
        QStringEncoder gb18030("GB18030");
        const QString chinese = QString::fromUtf8("[OTHERS]\r\nAD_STRING=新版公告\r\nOPEN_URL_TIME=3\r\n");
        QTest::newRow("first start, nothing on disk") << Good_body << false;
        QTest::newRow("replaces earlier files") << Good_body << true;
        // The stored file must hold the very bytes the server sent, with no decoding and encoding
        // on the way. The byte order mark is added by hand because QStringEncoder does not write
        // one by default.
        QTest::newRow("UTF-16 bytes unchanged")
            << QByteArray("\xFF\xFE" + QByteArray(utf16.encode(chinese))) << true;
        QTest::newRow("GB18030 bytes unchanged") << QByteArray(gb18030.encode(chinese)) << true;
        // The body already equals the backup, yet the stale info file must still be replaced.
        QTest::newRow("same body as the backup") << Backup_body << true;
    }
    void successStoresBodyInBothFiles()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, earlierFiles);
        if (earlierFiles) {
            writeFile(path("Freeinfo.ini"), Stale_body);
            writeFile(path("Freeinfo_bak.ini"), Backup_body);
        }
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, body));
        QCOMPARE(fetchInfoFile(), FetchOutcome::Stored);
        QCOMPARE(readAll(path("Freeinfo.ini")), body);
        QCOMPARE(readAll(path("Freeinfo_bak.ini")), body);
        // Atomic writes leave no temporary files behind.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Freeinfo.ini", "Freeinfo_bak.ini"}));
        QVERIFY(shown.isEmpty());
        // One request only: a good first answer is not asked for again.
        QCOMPARE(server->requests(), QStringList{"/soft/Freeinfo.ini"});
    }

    // Several rows offer a good info file in a way that must still be refused: under status 500,
    // behind a redirect, or padded past the cap. Accepting any of them would give Stored instead
    // of Restored.
    void failureRestoresBackup_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::newRow("404") << Failure::NotFound;
        QTest::newRow("500 with an info file as body") << Failure::ServerError;
        QTest::newRow("302 to a good file, not followed") << Failure::Redirect;
        QTest::newRow("connection refused") << Failure::Refused;
        QTest::newRow("server never answers") << Failure::NeverAnswers;
        QTest::newRow("body over the cap") << Failure::OverCap;
        QTest::newRow("2xx error page") << Failure::HtmlPage;
        QTest::newRow("2xx empty body") << Failure::EmptyBody;
        QTest::newRow("2xx info file with a bad OPEN_URL_TIME") << Failure::BadTime;
    }
    // Meets the same failure three times with less on disk each time: info file and backup, info
    // file alone, then nothing. The order matters, because each stage removes files left by the
    // one before.
    void failureRestoresBackup()
    {
        QFETCH(Failure, failure);
        HttpLimits limits;
        // The target of the redirect row. It is served in every row, so that following the
        // redirect would succeed and be noticed.
        server->setReply("/good", Reply::with(200, Good_body));
        switch (failure) {
        case Failure::NotFound:
            break; // the server knows no such file
        case Failure::ServerError:
            server->setReply("/soft/Freeinfo.ini", Reply::with(500, Good_body));
            break;
        case Failure::Redirect:
            server->setReply(
                "/soft/Freeinfo.ini",
                Reply::with(302, {}, Framing::ContentLength, {{"Location", server->url("/good").toUtf8()}}));
            break;
        case Failure::Refused:
            // Nothing listens on the unused port, so the connection itself fails. Cleanup puts the
            // address back.
            appSettings().infoFileUrl =
                QStringLiteral("http://127.0.0.1:%1/soft/Freeinfo.ini").arg(unusedLocalPort());
            break;
        case Failure::NeverAnswers:
            server->setReply("/soft/Freeinfo.ini", Reply::with(200, {}, Framing::NeverAnswer));
            // The timeout is met by all three fetches below, so this row takes about 900 ms.
            limits.totalTimeoutMs = 300;
            break;
        case Failure::OverCap:
            // A valid info file, padded past the cap with comment lines.
            server->setReply(
                "/soft/Freeinfo.ini",
                Reply::with(200, Good_body + QByteArray(limits.maxBodyBytes, ';'), Framing::CloseDelimited));
            break;
        case Failure::HtmlPage:
            // The status is a plain 200, so only the content can show that this is not an info
            // file.
            server->setReply("/soft/Freeinfo.ini",
                             Reply::with(200, "<html><body>Service unavailable</body></html>"));
            break;
        case Failure::EmptyBody:
            server->setReply("/soft/Freeinfo.ini", Reply::with(200));
            break;
        case Failure::BadTime:
            // 30s is not a whole number, and that alone makes the file unusable, although its
            // section and AD_STRING are in order.
            server->setReply("/soft/Freeinfo.ini",
                             Reply::with(200, "[OTHERS]\r\nAD_STRING=x\r\nOPEN_URL_TIME=30s\r\n"));
            break;
        }

        // With a backup: it is copied over the info file and stays as it was.
        writeFile(path("Freeinfo.ini"), Stale_body);
        writeFile(path("Freeinfo_bak.ini"), Backup_body);
        QCOMPARE(fetchInfoFile(limits), FetchOutcome::Restored);
        QCOMPARE(readAll(path("Freeinfo.ini")), Backup_body);
        QCOMPARE(readAll(path("Freeinfo_bak.ini")), Backup_body);

        // Without a backup: the info file on disk is kept.
        QVERIFY(QFile::remove(path("Freeinfo_bak.ini")));
        writeFile(path("Freeinfo.ini"), Stale_body);
        QCOMPARE(fetchInfoFile(limits), FetchOutcome::Kept);
        QCOMPARE(readAll(path("Freeinfo.ini")), Stale_body);
        QVERIFY(!QFile::exists(path("Freeinfo_bak.ini")));

        // Nothing at all: nothing is created.
        QVERIFY(QFile::remove(path("Freeinfo.ini")));
        // Kept is also the outcome when there was no file to keep. The folder must be empty down
        // to hidden entries, so neither a temporary file nor the user's data directory may appear.
        QCOMPARE(fetchInfoFile(limits), FetchOutcome::Kept);
        QVERIFY(QDir(dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        QVERIFY(shown.isEmpty()); // a failed fetch is silent
        QVERIFY(!server->requests().contains("/good"));
    }

    // Tests run as root, where taking write permission away stops nothing. These set-ups refuse the write
    // to any user: the application directory is a plain file, or the info file's name is a directory.
    void unwritableInfoFileIsReported_data()
    {
        QTest::addColumn<bool>("dirIsFile");
        QTest::newRow("application directory is a file") << true;
        QTest::newRow("info file name is a directory") << false;
    }
    void unwritableInfoFileIsReported()
    {
        QFETCH(bool, dirIsFile);
        QString appDir;
        if (dirIsFile) {
            appDir = path("not-a-directory");
            writeFile(appDir, "x");
        } else {
            appDir = path("app");
            // Creating a directory below it makes Freeinfo.ini itself a directory, while the
            // backup beside it remains an ordinary file that could be written.
            QVERIFY(QDir().mkpath(appDir + "/Freeinfo.ini/inside"));
            writeFile(appDir + "/Freeinfo_bak.ini", Backup_body);
        }
        setApplicationDirectory(appDir);
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, Good_body));

        // Starts as a value the comparison below refuses, so the test cannot pass unless the call
        // returns WriteFailed.
        FetchOutcome outcome = FetchOutcome::Stored;
        // An exception is caught here to report it as a failure with a clear message.
        try {
            outcome = fetchInfoFile();
        } catch (...) {
            QFAIL("the fetch step let an exception out");
        }
        QCOMPARE(outcome, FetchOutcome::WriteFailed);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
        QVERIFY2(shown[0].text.startsWith("无法创建文件“" + appDir + "/Freeinfo.ini”。"),
                 qPrintable(shown[0].text));
        // The text must go on after the sentence with the path; that sentence alone is not enough.
        QVERIFY(shown[0].text.size() > QString("无法创建文件“" + appDir + "/Freeinfo.ini”。").size());
        if (!dirIsFile)
            QCOMPARE(readAll(appDir + "/Freeinfo_bak.ini"), Backup_body); // not refreshed
    }

    // A null array means that the file is not created, which is why none is tested with isNull and
    // not for being empty. The info and backup columns describe the user's directory after the
    // fetch, where missing matches the marker readAll returns.
    void readOnlyApplicationDirectoryKeepsBothFilesInTheUsersData_data()
    {
        QTest::addColumn<QByteArray>("shipped"); // the backup in the application directory; null: none
        QTest::addColumn<QByteArray>("userBackup");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<FetchOutcome>("outcome");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("backup");
        const QByteArray none;
        const QByteArray missing("<missing>");
        QTest::newRow("first offline start: the shipped backup seeds the user's files")
            << Backup_body << none << false << FetchOutcome::Restored << Backup_body << Backup_body;
        QTest::newRow("offline: the user's own backup wins over the shipped one")
            << Backup_body << User_backup_body << false << FetchOutcome::Restored << User_backup_body
            << User_backup_body;
        QTest::newRow("a good fetch writes both into the user's directory")
            << Backup_body << none << true << FetchOutcome::Stored << Good_body << Good_body;
        QTest::newRow("a good fetch replaces the user's backup")
            << Backup_body << User_backup_body << true << FetchOutcome::Stored << Good_body << Good_body;
        QTest::newRow("nothing shipped, offline: nothing to restore")
            << none << none << false << FetchOutcome::Kept << missing << missing;
    }
    // Files shipped in the application directory serve as a source only: the results go to the
    // user's directory, and the shipped backup must come through unchanged.
    void readOnlyApplicationDirectoryKeepsBothFilesInTheUsersData()
    {
        QFETCH(QByteArray, shipped);
        QFETCH(QByteArray, userBackup);
        QFETCH(bool, fetched);
        QFETCH(FetchOutcome, outcome);
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, backup);
        const QString appDir = readOnlyApplicationDirectory();
        // init points XDG_DATA_HOME at the data folder in the temporary directory, so this is the
        // user's directory the fetch should pick.
        const QString userDir = path("data/quorvel");
        if (!shipped.isNull())
            writeFile(appDir + "/Freeinfo_bak.ini", shipped);
        if (!userBackup.isNull()) {
            QVERIFY(QDir().mkpath(userDir));
            writeFile(userDir + "/Freeinfo_bak.ini", userBackup);
        }
        // Taken after the shipped backup is in place, so a difference later on can only come from
        // the fetch.
        const QStringList appDirBefore = entries(appDir);
        // Being offline is played by giving the server no reply for this address, so the fetch
        // fails as in the 404 row.
        if (fetched)
            server->setReply("/soft/Freeinfo.ini", Reply::with(200, Good_body));

        QCOMPARE(fetchInfoFile(), outcome);
        QCOMPARE(readAll(userDir + "/Freeinfo.ini"), info);
        QCOMPARE(readAll(userDir + "/Freeinfo_bak.ini"), backup);
        // This holds for the row that ends in Kept too, where the directory is made though no file
        // goes into it.
        QVERIFY(QFileInfo(userDir).isDir()); // made on first use
        QCOMPARE(entries(appDir), appDirBefore);
        if (!shipped.isNull())
            QCOMPARE(readAll(appDir + "/Freeinfo_bak.ini"), shipped);
        QVERIFY(shown.isEmpty());
    }

    // A plain file named data stands where the directory should go, which stops even root from
    // creating quorvel below it. The message must name the path in the user's directory, and the
    // application directory must not be used as a substitute.
    void usersDataDirectoryThatCannotBeMadeIsReported()
    {
        const QString appDir = readOnlyApplicationDirectory();
        writeFile(path("data"), "a file where the data directory should be");
        writeFile(appDir + "/Freeinfo_bak.ini", Backup_body);
        server->setReply("/soft/Freeinfo.ini", Reply::with(200, Good_body));

        QCOMPARE(fetchInfoFile(), FetchOutcome::WriteFailed);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
        QVERIFY2(shown[0].text.startsWith("无法创建文件“" + path("data/quorvel/Freeinfo.ini") + "”。"),
                 qPrintable(shown[0].text));
        QCOMPARE(entries(appDir), QStringList{"Freeinfo_bak.ini"});
    }

    // The deciding point is a whole number for OPEN_URL_TIME inside [OTHERS]. Upper and lower case
    // are alike and blanks before the number are allowed. A negative number passes as well; the
    // banner tests expect such a time never to open a page.
    void recognisesAnInfoFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("info");
        QTest::newRow("valid") << QByteArray("[OTHERS]\nOPEN_URL_TIME=3\n") << true;
        QTest::newRow("zero and blanks") << QByteArray("[others]\nopen_url_time=  0\n") << true;
        QTest::newRow("negative") << QByteArray("[OTHERS]\nOPEN_URL_TIME=-5\n") << true;
        QTest::newRow("no time") << QByteArray("[OTHERS]\nOPEN_NOW=http://a.example/\n") << false;
        QTest::newRow("time in another section") << QByteArray("[EXEFILE]\nOPEN_URL_TIME=3\n") << false;
        QTest::newRow("fraction") << QByteArray("[OTHERS]\nOPEN_URL_TIME=3.5\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void recognisesAnInfoFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, info);
        QCOMPARE(isInfoFile(bytes), info);
    }
};

QTEST_MAIN(TestFetch)
#include "tst_fetch.moc"
