// libFuzzer target: open any bytes as an Access-format file, list its tables and read every one, as
// the program and quorvel-db do: whole, in chunks, filtered, and a column at a time. Success and errors are
// both fine; a crash, hang, leak or out-of-bounds read is a finding.
#include "access/reader/AccessFile.h"
#include "access/reader/CsvExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    adb::Error error;
    auto db = adb::Database::fromBytes(bytes, "", &error);
    if (!db && error.kind == adb::ErrorKind::WrongPassword)
        db = adb::Database::fromBytes(std::move(bytes), "password", &error);
    if (!db)
        return 0;
    for (const std::string &name : db->tableNames()) {
        auto table = db->readTable(name, &error);
        if (table)
            (void)adb::exportCsv(*table);
        std::string csv;
        db->readTableInChunks(
            name, 3,
            [&](const adb::TableData &chunk) {
                adb::appendCsvRows(chunk, csv);
                return true;
            },
            &error);
        auto columns = db->tableColumns(name, &error);
        if (columns && !columns->empty())
            db->readMatchingRows(
                name, columns->front().name,
                [](std::string_view value, bool) { return value.size() % 2 == 1; }, &error);
        // A column first, then every column of every other row by where it lies.
        std::vector<uint32_t> locations;
        if (columns && !columns->empty() &&
            db->readColumns(name, {columns->back().name}, &locations, &error)) {
            std::vector<uint32_t> chosen;
            for (size_t k = locations.size(); k-- > 0;) {
                if (k % 2 == 0)
                    chosen.push_back(locations[k]);
            }
            db->readRowsAt(name, chosen, &error);
        }
    }
    return 0;
}
