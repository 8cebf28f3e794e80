/*
 * Builds a temporary application directory piece by piece and points the program's process-wide
 * state at it. The write helpers touch only files under dir(), while activate() sets the
 * directory, settings and handlers that the program's code consults. The destructor puts those
 * back, so just one fixture can be active at a time. A failed write ends in qFatal, which stops
 * the test program rather than letting it run on half a fixture.
 */
#include "AppFixture.h"

#include "access/writer/AccessWriter.h"
#include "common/AppDir.h"
#include "common/Settings.h"
#include "platform/OpenAddress.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

App_fixture::App_fixture()
{
    // A good last-known info file, so a start-up with no server has nothing to report.
    writeRaw(QStringLiteral("Freeinfo_bak.ini"),
             "[EXEFILE]\nFREE_VER=1.1.0.11\n[OTHERS]\nOPEN_URL_TIME=30\n");
}

App_fixture::~App_fixture()
{
    // Both handlers hold a pointer to this fixture, so they are dropped here, while its members
    // still exist.
    Dialogs::setHandler({});
    setOpenHandler({});
    setApplicationDirectory(QString());
    appSettings() = Settings::defaults();
}

// Both writeTable() by default and activate() take the password from here, so the files and the
// settings agree.
QString App_fixture::password()
{
    // Mixed scripts and punctuation, as deployments use.
    return QStringLiteral("жλé-Pw;1,\"x\\7");
}

void App_fixture::writeTable(const QString &fileName, const Fixture_table &table, const QString &password)
{
    adb::WriteTable out;
    out.name = "data";
    for (const QString &column : table.columns)
        out.columns.push_back(column.toStdString());
    for (const Row &row : table.rows) {
        std::vector<std::optional<std::string>> cells;
        // A cell without a value stays null in the file, distinct from an empty string.
        for (const Cell &cell : row)
            cells.push_back(cell ? std::optional<std::string>(cell->toStdString()) : std::nullopt);
        // Rows may be shorter than the column list: three cells under nine columns gain six nulls.
        // Cells beyond the last column are dropped.
        cells.resize(out.columns.size());
        out.rows.push_back(std::move(cells));
    }
    adb::WriteOptions options;
    options.password = password.toStdString();
    adb::Error error;
    if (!adb::writeFile((dir() + fileName).toStdString(), {out}, options, &error))
        qFatal("cannot write fixture %s: %s", qPrintable(fileName), error.message.c_str());
}

void App_fixture::writePins(const std::vector<Row> &rows)
{
    writeTable(QStringLiteral("pinout.kzx"),
               {{"CODE", "PIN1", "PIN2", "PIN3", "PIN4", "PIN5", "PIN6", "PIN7", "PIN8"}, rows});
}

// The folder and name are simply joined, so the folder must end in a slash: "mnf/" and "NXP" give
// mnf/NXP.jpg.
void App_fixture::writePicture(const QString &folder, const QString &name, QSize size)
{
    QDir().mkpath(dir() + folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is saved.
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, name);
    if (!image.save(dir() + folder + name + QStringLiteral(".jpg"), "JPEG"))
        qFatal("cannot write picture %s", qPrintable(name));
}

void App_fixture::writeRaw(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = dir() + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void App_fixture::remove(const QString &relativePath)
{
    QFile::remove(dir() + relativePath);
}

void App_fixture::activate()
{
    setApplicationDirectory(dir());
    // Starting from the defaults keeps changes made by an earlier test out of this one.
    Settings settings = Settings::defaults();
    settings.databasePassword = password();
    settings.supportAddress = QStringLiteral("help@quorvel.example");
    // Port 1 on loopback refuses at once: no test ever reaches out.
    settings.infoFileUrl = QStringLiteral("http://127.0.0.1:1/soft/Freeinfo.ini");
    appSettings() = settings;
    Dialogs::setApplicationTitle(QStringLiteral("Brennik-Quorvel"));
    Dialogs::setHandler([this](const Dialogs::Request &request) {
        boxes.append({request.kind, request.caption, request.text});
        // The answer is read when the box is raised, so a test can change it between two
        // questions.
        return request.kind == Dialogs::Kind::Question ? answer : Dialogs::Answer::Ok;
    });
    setOpenHandler([this](const QUrl &url) { opened.append(url); });
    // The user's own settings (search history) in this directory, never the tester's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir() + QStringLiteral("config")));
}

void useOffscreenScreen(const QTemporaryDir &configDir, QSize size)
{
    const QString config = configDir.filePath(QStringLiteral("offscreen.json"));
    QFile file(config);
    const QByteArray json = QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "test",
                                              "x": 0, "y": 0, "width": %1, "height": %2}]})")
                                .arg(size.width())
                                .arg(size.height())
                                .toUtf8();
    // The write may still sit in the file's buffer; the file's destructor flushes it on return,
    // before an application object reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0)
        qFatal("cannot write %s", qPrintable(config));
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}
