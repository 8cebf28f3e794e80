// quorvel-db query FILE TABLE COLUMN PATTERN: the rows whose COLUMN matches PATTERN under the program's
// own LIKE, as CSV in the form of `export`. The search is the data set's one-shot form, so it finds
// exactly what the program finds, while decoding only the searched column of the rows that do not match.
#include "Command.h"
#include "CsvExport.h"

#include "ConnectionString.h"
#include "QueryOnce.h"

namespace quorveldb {

int runQuery(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 4)
        throw usageError("query FILE TABLE COLUMN PATTERN");
    const auto &arguments = commandLine.arguments;
    for (size_t i = 1; i <= 2; ++i) {
        if (arguments[i].empty() || arguments[i].find(']') != std::string::npos)
            throw ToolError(
                QCoreApplication::translate("quorvel-db", "not a table or column name the search can use: %1")
                    .arg(QString::fromStdString(arguments[i])));
    }
    const ConnectionSettings settings = parseConnectionString(Make_connection_string(
        QString(), QString::fromStdString(arguments[0]), QString::fromStdString(password(commandLine))));
    const adb::TableData rows =
        dataset::queryOnce(settings.dataSource, settings.password, QString::fromStdString(arguments[1]),
                           QString::fromStdString(arguments[2]), QString::fromStdString(arguments[3]));
    writeOut(adb::exportCsv(rows));
    return 0;
}

} // namespace quorveldb
