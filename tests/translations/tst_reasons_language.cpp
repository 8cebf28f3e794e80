// The reasons the photo engine, the image loader and the info file give when they fail reach the user in
// the run's language: the test runs once under a Chinese and once under an English locale, as the program
// would, and refuses a reason in the other language. A text written outside translate() shows up here.
#include "../support/LocalHttpServer.h"
#include "../support/PictureBombs.h"

#include "common/AppDir.h"
#include "common/Language.h"
#include "common/Settings.h"
#include "notices/InfoFile.h"
#include "ocr/MarkingReader.h"
#include "platform/BoundedImage.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestReasonsLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Chinese in a Chinese run; in an English one, not one Chinese character (the paths here have none).
    static void verifySpeaksTheRunsLanguage(const QString &reason)
    {
        QVERIFY(!reason.isEmpty());
        const bool chinese = reason.contains(QRegularExpression(QStringLiteral("\\p{Han}")));
        QVERIFY2(chinese == (systemLanguage() == Language::Chinese), qPrintable(reason));
    }

private slots:
    void photoReasons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: the name is a folder; empty: nothing there
        QTest::newRow("no such file") << "missing.png" << QByteArray();
        QTest::newRow("a folder") << "folder.png" << QByteArray(nullptr);
        QTest::newRow("not a readable image") << "marking.png" << QByteArray("Marking: 1AM\n");
        QTest::newRow("the picture is too large") << "huge.png" << bombs::pngClaiming({60000, 60000});
    }
    void photoReasons()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = dir.filePath(name);
        if (content.isNull())
            QVERIFY(QDir().mkpath(path));
        else if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        QString reason;
        QVERIFY(ocr::loadPhoto(path, &reason).isNull());
        verifySpeaksTheRunsLanguage(reason);
    }

    void pastedPictureTooLarge()
    {
        QString reason;
        QVERIFY(!ocr::photoWithinLimit(QImage(9000, 5000, QImage::Format_Mono), &reason));
        verifySpeaksTheRunsLanguage(reason);
    }

    // Without its model the engine cannot start; where it looks is its environment's to say.
    void engineUnavailable()
    {
        const QByteArray before = qgetenv("TESSDATA_PREFIX");
        qputenv("TESSDATA_PREFIX", QFile::encodeName(dir.path() + "/no-model/"));
        ocr::MarkingReader reader;
        QString reason;
        const bool available = reader.isAvailable(&reason);
        qputenv("TESSDATA_PREFIX", before);
        QVERIFY(!available);
        verifySpeaksTheRunsLanguage(reason);
    }

    void infoFileThatCannotBeWritten()
    {
        LocalHttpServer server;
        server.setReply("/soft/Freeinfo.ini",
                        LocalHttpServer::Reply::with(200, "[OTHERS]\r\nOPEN_URL_TIME=30\r\n"));
        appSettings().infoFileUrl = server.url(QStringLiteral("/soft/Freeinfo.ini"));
        const QString appDir = dir.filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkpath(appDir + "/Freeinfo.ini/inside"));
        setApplicationDirectory(appDir);
        QStringList shown;
        Dialogs::setHandler([&shown](const Dialogs::Request &request) {
            shown << request.text;
            return Dialogs::Answer::Ok;
        });
        const FetchOutcome outcome = fetchInfoFile();
        Dialogs::setHandler({});
        setApplicationDirectory({});
        QCOMPARE(outcome, FetchOutcome::WriteFailed);
        QCOMPARE(shown.size(), 1);
        verifySpeaksTheRunsLanguage(shown[0]);
    }
};

QTEST_GUILESS_MAIN(TestReasonsLanguage)
#include "tst_reasons_language.moc"
