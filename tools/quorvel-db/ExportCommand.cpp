// quorvel-db export FILE TABLE: the table as CSV on stdout, in mdb-export's default form except that NULL
// (an empty field) and the empty text ("") stay apart. Rows are written as they are read, so memory stays
// small whatever the table's size.
#include "Command.h"
#include "access/reader/CsvExport.h"

#include "dataset/TableCache.h"

namespace quorveldb {

int runExport(const CommandLine &commandLine)
{
    if (commandLine.arguments.size() != 2)
        throw usageError("export FILE TABLE");
    const std::string &path = commandLine.arguments[0];
    auto database = openDatabase(path, commandLine);
    adb::Error error;
    constexpr size_t chunkRows = 4096;
    constexpr size_t flushBytes = 1 << 20;
    std::string out;
    bool headerWritten = false;
    const bool read = database->readTableInChunks(
        commandLine.arguments[1], chunkRows,
        [&](const adb::TableData &chunk) {
            if (!headerWritten) {
                adb::appendCsvHeader(chunk.columns, out);
                headerWritten = true;
            }
            adb::appendCsvRows(chunk, out);
            if (out.size() >= flushBytes) {
                writeOut(out);
                out.clear();
            }
            return true;
        },
        &error);
    if (!read) {
        // What was already written stays; the error says why the rest is missing.
        dataset::throwReadError(error, QString::fromStdString(path),
                                QString::fromStdString(commandLine.arguments[1]));
    }
    writeOut(out);
    return 0;
}

} // namespace quorveldb
