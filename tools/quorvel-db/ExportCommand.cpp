// quorvel-db export FILE TABLE: the table as CSV on stdout, in mdb-export's default form except that NULL
// (an empty field) and the empty text ("") stay apart. Rows are written as they are read, so memory stays
// small whatever the table's size. Values that are raw bytes (binary, OLE, types the reader does not know)
// are left empty, as peers leave them: NULs and bytes that are not UTF-8 have no place in a CSV. Standard
// error says once which columns were left out.
#include "Command.h"
#include "access/reader/CsvExport.h"

#include "dataset/TableCache.h"

#include <QStringList>

#include <cstdio>

namespace quorveldb {

namespace {

bool readAsText(adb::ColumnType type)
{
    switch (type) {
    case adb::ColumnType::Bool:
    case adb::ColumnType::Byte:
    case adb::ColumnType::Int16:
    case adb::ColumnType::Int32:
    case adb::ColumnType::Money:
    case adb::ColumnType::Float:
    case adb::ColumnType::Double:
    case adb::ColumnType::DateTime:
    case adb::ColumnType::Text:
    case adb::ColumnType::Memo:
    case adb::ColumnType::Guid:
    case adb::ColumnType::Numeric:
    case adb::ColumnType::Complex:
        return true;
    case adb::ColumnType::Binary:
    case adb::ColumnType::Ole:
        break;
    }
    return false;
}

// The columns to leave empty, named once on standard error.
std::vector<size_t> rawColumns(const std::vector<adb::ColumnInfo> &columns)
{
    std::vector<size_t> raw;
    QStringList names;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!readAsText(columns[c].type)) {
            raw.push_back(c);
            names << u'"' + QString::fromStdString(columns[c].name) + u'"';
        }
    }
    if (!raw.empty()) {
        const QString message = QCoreApplication::translate(
            "quorvel-db", "export: left empty: %1 (binary or OLE data, or a type that is not read as text)");
        // One line, whatever the names hold.
        QString line = message.arg(names.join(QStringLiteral(", ")));
        line.replace(u'\n', u' ').replace(u'\r', u' ');
        std::fprintf(stderr, "quorvel-db: %s\n", line.toUtf8().constData());
    }
    return raw;
}

} // namespace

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
    std::vector<size_t> raw;
    adb::TableData blanked;
    const bool read = database->readTableInChunks(
        commandLine.arguments[1], chunkRows,
        [&](const adb::TableData &chunk) {
            if (!headerWritten) {
                adb::appendCsvHeader(chunk.columns, out);
                headerWritten = true;
                raw = rawColumns(chunk.columns);
            }
            if (raw.empty()) {
                adb::appendCsvRows(chunk, out);
            } else {
                blanked = chunk;
                for (const size_t c : raw) {
                    blanked.data[c] = adb::ColumnData();
                    for (size_t r = 0; r < chunk.rowCount(); ++r)
                        blanked.data[c].appendNull();
                }
                adb::appendCsvRows(blanked, out);
            }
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
