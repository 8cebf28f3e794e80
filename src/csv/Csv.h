// CSV as RFC 4180 reads it, for tables: a header line of column names, then records with as many fields.
// An empty unquoted field is NULL; a quoted one ("") is the empty text. Quoted fields may hold commas,
// doubled quotes and line breaks (kept as written). Lines end in LF or CRLF; the last may have no end.
// A lone CR ends no line: RFC 4180 breaks lines with CRLF only, so it is part of the field it stands in.
// Input is UTF-8; a leading byte-order mark is dropped. The one reader of every tool (quorvel-db pack, the
// sample generator) and of the user's parts import.
//
//   Code,Note          header Code | Note
//   "1AM",             row    1AM  | NULL
//   ,""                row    NULL | (empty text)
//   "a ""b""","x      row    a "b" | x<LF>y
//   y"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct CsvTable
{
    std::vector<std::string> header;
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::vector<size_t> rowLines; // the line each row starts on (the header is line 1)
};

struct CsvError
{
    size_t line = 0;
    // English, marked for translation (context "csv"); %1 and %2 stand for values[0] and values[1].
    const char *text = "";
    std::vector<std::string> values;

    // One line naming the line: "line 3: 2 fields where the header has 3".
    std::string message() const;
};

// The table, or std::nullopt and `error` set.
std::optional<CsvTable> parseCsv(std::string_view text, CsvError *error);
std::optional<CsvTable> parseCsv(std::string_view text, std::string *error);

} // namespace csv
