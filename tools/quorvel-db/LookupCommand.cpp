// quorvel-db lookup DIR TEXT: the ranked candidates of the program's seventh search mode for TEXT, found in
// DIR/data.kzx with the password of DIR/settings.ini, through the program's own data set and search. CSV
// in the form of `export`: rank (1 to 6) bare, the other fields quoted, NULL an empty field.
#include "Command.h"
#include "access/reader/CsvExport.h"

#include "common/Settings.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/Narrowing.h"

#include <QDir>

#include <cstdio>

namespace quorveldb {

int runLookup(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 2)
        throw usageError("lookup DIR TEXT");
    if (commandLine.passwordFile)
        throw ToolError(QCoreApplication::translate(
            "quorvel-db", "lookup takes the password from DIR/settings.ini, not from --password-file"));
    const QString directory = QDir(QString::fromStdString(commandLine.arguments[0])).absolutePath() + u'/';
    DataSet query;
    query.setConnectionString(Make_connection_string(directory, QStringLiteral("data.kzx"),
                                                     Settings::load(directory).databasePassword));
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
    }
    writeOut(adb::exportCsv(table));
    return 0;
}

} // namespace quorveldb
