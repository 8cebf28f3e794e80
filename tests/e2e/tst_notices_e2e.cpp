// The real program under Xvfb with the info file served from 127.0.0.1 and a recording stand-in for the
// desktop's open action (Qt hands web addresses to xdg-open on a bare X session): the files on disk after
// a good and a failed fetch, and the timed page handed over once.
#include "../support/LocalHttpServer.h"

#include "XSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QByteArray Served_body =
    "[EXEFILE]\r\nFREE_VER=1.1.0.11\r\nFREE_FILEPATH=https://www.example.com/dl.zip\r\n"
    "[OTHERS]\r\nAD_STRING3=e2e notice\r\nURL_STRING3=https://www.example.com/n3\r\n"
    "OPEN_NOW=https://www.example.com/timed-page\r\nOPEN_URL_TIME=3\r\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The addresses handed to the stand-in so far, one per line.
QStringList recorded(const QString &path)
{
    return QString::fromUtf8(readAll(path))
        .split('\n', Qt::SkipEmptyParts)
        .filter(QRegularExpression("^(?!<missing>)"));
}

} // namespace

class TestNoticesE2e : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString appDir;
    QString record;
    LocalHttpServer server;
    XSession x;

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = x.environment();
        env.insert("PATH", work.filePath("bin") + ':' + env.value("PATH"));
        env.insert("QUORVEL_OPEN_RECORD", record);
        env.remove("BROWSER");
        env.remove("DEFAULT_BROWSER");
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        appDir = work.filePath("app");
        record = work.filePath("opened.txt");
        QString error;
        QVERIFY2(Copy_sample_app(appDir, &error), qPrintable(error));

        // The sample settings with the info file served from here.
        QString settings = QString::fromUtf8(readAll(appDir + "/settings.ini"));
        settings.replace(QRegularExpression("(?m)^InfoFileUrl=.*$"),
                         "InfoFileUrl=" + server.url("/soft/Freeinfo.ini"));
        QVERIFY(settings.contains(server.url("/soft/Freeinfo.ini")));
        QVERIFY(writeFile(appDir + "/settings.ini", settings.toUtf8()));

        // Records what it is asked to open, and opens nothing.
        QVERIFY(QDir().mkpath(work.filePath("bin")));
        const QString standIn = work.filePath("bin/xdg-open");
        QVERIFY(writeFile(standIn, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$QUORVEL_OPEN_RECORD\"\n"));
        QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void goodFetchStoresBothFilesAndOpensTheTimedPageOnce()
    {
        server.setReply("/soft/Freeinfo.ini", LocalHttpServer::Reply::with(200, Served_body));
        QProcess program;
        program.setProcessEnvironment(programEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer sinceStart;
        program.start(appDir + "/quorvel", {});
        QVERIFY(program.waitForStarted(5000));
        sinceStart.start();

        QVERIFY2(!x.waitForWindow(QStringLiteral("提示窗口"), 30000).isEmpty(),
                 "the tip window never appeared");
        QCOMPARE(server.requests(), QStringList{"/soft/Freeinfo.ini"});
        QCOMPARE(readAll(appDir + "/Freeinfo.ini"), Served_body);
        QCOMPARE(readAll(appDir + "/Freeinfo_bak.ini"), Served_body);

        // Three seconds of 20 ms ticks, counted from the main window's creation behind the splash; the
        // modal tip window does not hold them up.
        QTRY_VERIFY_WITH_TIMEOUT(!recorded(record).isEmpty(), 60000);
        const qint64 handedOverAfter = sinceStart.elapsed();
        qInfo("timed page handed over %lld ms after the program started", handedOverAfter);
        QVERIFY2(handedOverAfter >= 3000, qPrintable(QString::number(handedOverAfter)));
        QCOMPARE(recorded(record), QStringList{"https://www.example.com/timed-page"});

        QThread::msleep(4000); // more than the whole delay again: nothing more is opened
        QCOMPARE(recorded(record), QStringList{"https://www.example.com/timed-page"});
        x.screenshot(Screenshot_dir() + "/e2e-notices-tip-window.png");
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    void failedFetchRestoresTheBackup()
    {
        server.setReply("/soft/Freeinfo.ini", LocalHttpServer::Reply::with(500, Served_body));
        const QByteArray backup = readAll(appDir + "/Freeinfo_bak.ini");
        QVERIFY(QFile::exists(appDir + "/Freeinfo_bak.ini"));
        QVERIFY(
            writeFile(appDir + "/Freeinfo.ini", "[OTHERS]\r\nAD_STRING3=hand edited\r\nOPEN_URL_TIME=1\r\n"));

        QProcess program;
        program.setProcessEnvironment(programEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(appDir + "/quorvel", {});
        QVERIFY(program.waitForStarted(5000));
        QVERIFY2(!x.waitForWindow(QStringLiteral("提示窗口"), 30000).isEmpty(),
                 "the tip window never appeared");
        QCOMPARE(readAll(appDir + "/Freeinfo.ini"), backup);
        QCOMPARE(readAll(appDir + "/Freeinfo_bak.ini"), backup);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestNoticesE2e)
#include "tst_notices_e2e.moc"
