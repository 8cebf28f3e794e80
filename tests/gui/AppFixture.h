// A throw-away application directory for tests of the real windows: the three data files written by our
// own writer with a password, logos, and a settings file, in a temporary folder that the program is pointed
// at.
#pragma once

#include "platform/Dialogs.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <vector>

using Cell = std::optional<QString>;
using Row = std::vector<Cell>;

struct Fixture_table
{
    QStringList columns;
    std::vector<Row> rows;
};

inline const QStringList kComponentColumns{"SMD_code", "Type", "Function", "Short_description", "Case", "mnf",
                                           "Pinout",   "SCH",  "st"};

class App_fixture
{
public:
    App_fixture();
    ~App_fixture();

    QString dir() const { return dir_.path() + QLatin1Char('/'); }
    static QString password();

    // Writes one data file with a single table `data`.
    void writeTable(const QString &fileName, const Fixture_table &table,
                    const QString &password = App_fixture::password());
    void writeComponents(const std::vector<Row> &rows)
    {
        writeTable(QStringLiteral("data.kzx"), {kComponentColumns, rows});
    }
    void writeMakers(const std::vector<Row> &rows)
    {
        writeTable(QStringLiteral("mnf.kzx"), {{"abb", "cont", "url_name"}, rows});
    }
    void writePins(const std::vector<Row> &rows);
    // The components given beside one maker (NXP, with its web address) and pin-out "A" of a transistor:
    // the three files a search in the main window reads.
    void writeSearchTables(const std::vector<Row> &components)
    {
        writeComponents(components);
        writeMakers({{"NXP", "恩智浦半导体", "https://www.nxp.example/"}});
        writePins({{"A", "B 基极", "E 发射极", "C 集电极", "", "", "", "", ""}});
    }
    // A JPEG of the given size in `folder` (e.g. "mnf/").
    void writePicture(const QString &folder, const QString &name, QSize size);
    void writeRaw(const QString &relativePath, const QByteArray &bytes);
    void remove(const QString &relativePath);

    // Points the program at this directory with this password; records boxes and opened addresses; the
    // user's own settings go into its folder config/.
    void activate();

    struct Box
    {
        Dialogs::Kind kind;
        QString caption;
        QString text;
    };
    QList<Box> boxes;
    QList<QUrl> opened;
    Dialogs::Answer answer = Dialogs::Answer::No;

private:
    QTemporaryDir dir_;
};

// Before the application object exists: the offscreen platform with one screen of `size` at 0,0, on which
// every normal window gets a 2-pixel frame once shown. The configuration is written into `configDir`,
// which must outlive the application object.
void useOffscreenScreen(const QTemporaryDir &configDir, QSize size);
