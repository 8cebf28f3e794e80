// quorvel-db query FILE TABLE COLUMN PATTERN: the rows whose COLUMN matches PATTERN under the program's
// own LIKE, as CSV in the form of `export`. The search is the data set's one-shot form, so it finds
// exactly what the program finds, while decoding only the searched column of the rows that do not match.
#include "Command.h"
#include "access/reader/CsvExport.h"

#include "dataset/QueryOnce.h"

namespace quorveldb {

int runQuery(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 4)
        throw usageError("query FILE TABLE COLUMN PATTERN");
    const auto &arguments = commandLine.arguments;
    const adb::TableData rows = dataset::queryOnce(
        QString::fromStdString(arguments[0]), QString::fromStdString(password(commandLine)),
        QString::fromStdString(arguments[1]), QString::fromStdString(arguments[2]),
        QString::fromStdString(arguments[3]));
    writeOut(adb::exportCsv(rows));
    return 0;
}

} // namespace quorveldb
