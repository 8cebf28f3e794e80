// Writing Jet4 Access-format files: tables of text and memo columns, and calculated columns (then ACE).
// Used for every test fixture and the sample data; offered to users through quorvel-db.
//
//   adb::WriteTable t{"data", {"SMD_code", "Type"}, {{"1AM", "MMBT3904"}, {"1A", std::nullopt}}};
//   adb::writeFile("data.kzx", {t}, {.password = "..."}, &err);
#pragma once

#include "access/core/ColumnType.h"
#include "access/core/Error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adb {

// A calculated column (Access 2010 and later): the expression is stored, never evaluated; each row gives
// the result as text, stored as the result type behind the calculated-value header. A file with one is
// written as ACE (an .accdb of Access 2010), which cannot have RC4-encoded pages.
//   Text      at most 255 characters       Int32     "-37"
//   Double    "2.5", "-1e-3"               Bool      "1" / "0"
//   DateTime  "2024-02-29" or "2024-02-29 13:05:09" (years 1900 to 9999)
struct CalculatedColumn
{
    std::string column; // one of the table's columns
    ColumnType result = ColumnType::Text;
    std::string expression; // UTF-8
};

struct WriteTable
{
    std::string name;
    std::vector<std::string> columns;                          // UTF-8 names
    std::vector<std::vector<std::optional<std::string>>> rows; // UTF-8 values; nullopt is NULL
    std::vector<CalculatedColumn> calculated = {};             // the others are text or memo
};

struct WriteOptions
{
    std::string password;     // UTF-8, at most 20 UTF-16 code units; empty: none
    bool encodePages = false; // RC4-encoded pages
};

// The file's bytes. A column becomes memo when any of its values is longer than a text column holds.
std::optional<std::vector<uint8_t>> writeBytes(const std::vector<WriteTable> &tables,
                                               const WriteOptions &options, Error *error);
// Writes to a temporary file beside `path`, then renames it over `path`; nothing half-written is left.
bool writeFile(const std::filesystem::path &path, const std::vector<WriteTable> &tables,
               const WriteOptions &options, Error *error);

} // namespace adb
