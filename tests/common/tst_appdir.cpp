// Where the program writes: the application directory when it may, else the user's data directory.
#include "common/AppDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// The effective user id is the one the system checks on file access. On other systems the answer
// is false, so the permission row is not skipped there.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}
} // namespace

// init() and cleanup() run around every data row, so each starts with a fresh directory tree. The
// application directory, the read-only check and the environment belong to the whole process and
// must be put back each time.
class TestAppDir : public QObject
{
    Q_OBJECT

    QTemporaryDir *dir = nullptr;
    QByteArray savedHome;
    // qgetenv() returns an empty array both for an unset and for an empty variable; hadDataHome
    // keeps the two apart.
    QByteArray savedDataHome;
    bool hadDataHome = false;

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        savedHome = qgetenv("HOME");
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        savedDataHome = qgetenv("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(dir->filePath("app")));
        // Only app and home are made. The directory xdg must stay missing, since a test checks
        // that nobody creates it.
        QVERIFY(QDir().mkpath(dir->filePath("home")));
        setApplicationDirectory(dir->filePath("app"));
        // With HOME moved, the fallback to ~/.local/share also ends up inside the temporary
        // directory.
        qputenv("HOME", dir->filePath("home").toUtf8());
    }
    void cleanup()
    {
        setApplicationDirectory({});
        setReadOnlyCheck({});
        qputenv("HOME", savedHome);
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        // Deleting the object also removes the directory and what the test left in it.
        delete dir;
    }

    void whereTheInfoFilesLive_data()
    {
        QTest::addColumn<bool>("appDirReadOnly");
        QTest::addColumn<bool>("installed");   // the package's marker file is in the application directory
        QTest::addColumn<QString>("dataHome"); // null: unset
        QTest::addColumn<QString>("expected"); // relative to the temporary directory
        QTest::newRow("writable application directory holds the files, whatever XDG_DATA_HOME says")
            << false << false << "xdg"
            << "app/";
        QTest::newRow("read-only application directory: XDG_DATA_HOME") << true << false << "xdg"
                                                                        << "xdg/quorvel/";
        QTest::newRow("read-only application directory, no XDG_DATA_HOME: ~/.local/share")
            << true << false << QString() << "home/.local/share/quorvel/";
        // Set but empty must act like unset. The "" here is an empty QString that is not null,
        // which lets the test tell this row from the one above.
        QTest::newRow("read-only application directory, empty XDG_DATA_HOME: ~/.local/share")
            << true << false << ""
            << "home/.local/share/quorvel/";
        // The directory passes as writable, yet the marker file alone sends the files to the
        // user's data directory.
        QTest::newRow("installed layout that root may write: the user's data directory")
            << false << true << "xdg"
            << "xdg/quorvel/";
        QTest::newRow("installed layout, no XDG_DATA_HOME: ~/.local/share")
            << false << true << QString() << "home/.local/share/quorvel/";
    }
    void whereTheInfoFilesLive()
    {
        QFETCH(bool, appDirReadOnly);
        QFETCH(bool, installed);
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        if (installed) {
            // Opening the file for writing creates it; it stays empty, so its presence alone has
            // to count.
            QFile marker(dir->filePath("app/") + QLatin1String(kInstalledLayoutMarker));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        QString asked;
        // Stands in for the real permission check and notes which directory it was asked about.
        setReadOnlyCheck([&](const QString &d) {
            asked = d;
            return appDirReadOnly;
        });
        if (dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome.isEmpty() ? QByteArray() : dir->filePath(dataHome).toUtf8());

        QCOMPARE(writableDirectory(), dir->path() + '/' + expected);
        // This holds for the installed rows too, so the check must be asked even where the marker
        // decides the result.
        QCOMPARE(asked, dir->filePath("app") + '/');
        // Naming it creates nothing: the writer makes it on first use.
        QVERIFY(!QFileInfo::exists(dir->filePath("xdg")));
        QVERIFY(!QFileInfo::exists(dir->filePath("home/.local")));
    }

    void realCheck_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("needsOrdinaryUser");
        QTest::newRow("own temporary directory is writable") << "app" << false << false;
        // A missing directory does not count as read-only, so the program stays with it and does
        // not move elsewhere in silence.
        QTest::newRow("missing directory: writes fail and are reported there")
            << "app/none" << false << false;
        QTest::newRow("plain file: writes fail and are reported there") << "file" << false << false;
        QTest::newRow("directory without write permission") << "locked" << true << true;
    }
    void realCheck()
    {
        QFETCH(QString, path);
        QFETCH(bool, readOnly);
        QFETCH(bool, needsOrdinaryUser);
        const QString full = dir->filePath(path);
        if (path == "file") {
            QFile file(full);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (needsOrdinaryUser) {
            if (runningAsRoot())
                QSKIP(
                    "root writes past permission bits; the package test runs this check as an ordinary user");
            QVERIFY(QDir().mkpath(full));
            // Read and search permission remain, so that only writing is refused.
            QVERIFY(QFile::setPermissions(full, QFile::ReadOwner | QFile::ExeOwner));
        }
        const bool answer = isReadOnlyDirectory(full);

        // Without a stand-in, the real check decides.
        setApplicationDirectory(full);
        qputenv("XDG_DATA_HOME", dir->filePath("xdg").toUtf8());
        const QString chosen = writableDirectory();
        // Permissions come back before the comparisons, because a failing QCOMPARE leaves the
        // function at once.
        if (needsOrdinaryUser)
            QFile::setPermissions(full, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(answer, readOnly);
        // The directory was set without a closing slash, but writableDirectory() must return one
        // in either case.
        QCOMPARE(chosen, readOnly ? dir->filePath("xdg") + QStringLiteral("/quorvel/") : full + '/');
    }
};

QTEST_GUILESS_MAIN(TestAppDir)
#include "tst_appdir.moc"
