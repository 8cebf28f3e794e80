// CSV as RFC 4180 reads it, for tables: a header line of column names, then records with as many fields.
// An empty unquoted field is NULL; a quoted one ("") is the empty text. Quoted fields may hold commas,
// doubled quotes and line breaks (kept as written). Lines end in LF or CRLF; the last may have no end.
// A lone CR ends no line: RFC 4180 breaks lines with CRLF only, so it is part of the field it stands in.
// Input is UTF-8; a leading byte-order mark is dropped. The one reader of every tool (quorvel-db pack, the
// sample generator).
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
};

// The table, or std::nullopt and `error` set to a one-line message naming the line ("line 3: ...").
std::optional<CsvTable> parseCsv(std::string_view text, std::string *error);

} // namespace csv
