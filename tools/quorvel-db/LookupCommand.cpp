// quorvel-db lookup DIR TEXT: the ranked candidates of the program's seventh search mode for TEXT, found in
// DIR/data.kzx with the password of DIR/settings.ini and among the user's parts of DIR, through the
// program's own data set and search. CSV in the form of `export`: rank (1 to 7) bare, the other fields
// quoted, NULL an empty field; the last column says where a row comes from, "data" or "mine".
#include "Command.h"
#include "access/reader/CsvExport.h"

#include "common/Settings.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/Narrowing.h"
#include "lookup/SmartSearch.h"
#include "myparts/MyPartsPath.h"
#include "myparts/OpenPartStore.h"
#include "mypartsui/PartsTable.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace quorveldb {

namespace {

// Without a password from settings.ini, a data file that has one would be reported as having another:
// the user is told what is missing instead.
void checkPasswordNotMissing(const QString &directory, const Settings &settings)
{
    if (!settings.databasePassword.isEmpty())
        return;
    const QString dataFile = directory + QStringLiteral("data.kzx");
    adb::Error error;
    if (adb::Database::open(QDir::toNativeSeparators(dataFile).toStdU16String(), {}, &error) ||
        error.kind != adb::ErrorKind::WrongPassword)
        return;
    const QString settingsFile = QDir::toNativeSeparators(directory + QStringLiteral("settings.ini"));
    if (!QFileInfo::exists(settingsFile)) {
        throw ToolError(QCoreApplication::translate("quorvel-db",
                                                    "%1 is missing: it holds the password of data.kzx "
                                                    "(DatabasePassword in section [Settings])")
                            .arg(settingsFile));
    }
    throw ToolError(
        QCoreApplication::translate(
            "quorvel-db", "%1 has no password for data.kzx (DatabasePassword in section [Settings])")
            .arg(settingsFile));
}

// The user's parts of the application directory (its file, or the shared book its MyPartsDatabase names),
// or none: a missing file is not made (a lookup writes nothing), and a store that fails (the server away)
// is said on stderr while the data file is still searched, as the program does.
std::shared_ptr<const dataset::Companion> myPartsOf(const QString &directory, const Settings &settings)
{
    if (!myparts::usesServer(settings.myPartsDatabase) && !QFileInfo::exists(myparts::myPartsPath(directory)))
        return nullptr;
    try {
        return partsCompanion(myparts::openPartStore(settings.myPartsDatabase, directory)->all());
    } catch (const myparts::MyPartsError &error) {
        std::fprintf(stderr, "%s\n",
                     QCoreApplication::translate("quorvel-db", "%1; the answer is from the data files alone")
                         .arg(error.message())
                         .toUtf8()
                         .constData());
        return nullptr;
    }
}

} // namespace

int runLookup(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 2)
        throw usageError("lookup DIR TEXT");
    if (commandLine.passwordFile)
        throw ToolError(QCoreApplication::translate(
            "quorvel-db", "lookup takes the password from DIR/settings.ini, not from --password-file"));
    const QString directory = QDir(QString::fromStdString(commandLine.arguments[0])).absolutePath() + u'/';
    const Settings settings = Settings::load(directory);
    checkPasswordNotMissing(directory, settings);
    DataSet query;
    query.setConnectionString(
        Make_connection_string(directory, QStringLiteral("data.kzx"), settings.databasePassword));
    const auto mine = myPartsOf(directory, settings);
    query.setCompanionSource([&mine] { return mine; });
    const NarrowedSearch narrowed =
        narrowedSmartSearch(query, QString::fromStdString(commandLine.arguments[1]));
    const std::vector<SmartHit> &hits = narrowed.hits;
    // What the narrowing words did, as the program's lbl16 says it, beside the CSV.
    if (!narrowed.summary.isEmpty())
        std::fprintf(stderr, "%s\n", narrowed.summary.toLocal8Bit().constData());

    const char *const fields[] = {"SMD_code", "Type", "Function", "Case", "mnf", "Short_description"};
    adb::TableData table;
    table.columns.push_back({"rank", adb::ColumnType::Int32, 4});
    table.columns.push_back({"how", adb::ColumnType::Text, 0});
    std::vector<int> sources;
    for (const char *field : fields) {
        table.columns.push_back({field, adb::ColumnType::Text, 0});
        // Names the missing column in the data set's own words.
        query.FieldByName(QString::fromLatin1(field));
        sources.push_back(query.columnIndex(QString::fromLatin1(field)));
    }
    table.columns.push_back({"source", adb::ColumnType::Text, 0});
    table.data.resize(table.columns.size());
    for (size_t row = 0; row < hits.size(); ++row) {
        table.data[0].append(std::to_string(hits[row].rank));
        table.data[1].append(hits[row].how.toStdString());
        for (size_t i = 0; i < sources.size(); ++i) {
            if (query.isNull(int(row), sources[i]))
                table.data[i + 2].appendNull();
            else
                table.data[i + 2].append(query.value(int(row), sources[i]).toStdString());
        }
        table.data.back().append(query.companionRow(int(row)) >= 0 ? "mine" : "data");
    }
    writeOut(adb::exportCsv(table));
    return 0;
}

} // namespace quorveldb
