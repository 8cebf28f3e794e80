// Writing Jet4 Access-format files: tables of text and memo columns.
// Used for every test fixture and the sample data; offered to users through quorvel-db.
//
//   adb::WriteTable t{"data", {"SMD_code", "Type"}, {{"1AM", "MMBT3904"}, {"1A", std::nullopt}}};
//   adb::writeFile("data.kzx", {t}, {.password = "..."}, &err);
#pragma once

#include "AccessFile.h"

#include <optional>
#include <string>
#include <vector>

namespace adb {

struct WriteTable
{
    std::string name;
    std::vector<std::string> columns;                          // UTF-8 names
    std::vector<std::vector<std::optional<std::string>>> rows; // UTF-8 values; nullopt is NULL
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
