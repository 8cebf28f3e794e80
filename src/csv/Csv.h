// CSV as RFC 4180 reads it, for tables: a header line of column names, then records with as many fields.
// An empty unquoted field is NULL; a quoted one ("") is the empty text. Quoted fields may hold commas,
// doubled quotes and line breaks (kept as written). Lines end in LF or CRLF; the last may have no end.
// A lone CR ends no line: RFC 4180 breaks lines with CRLF only, so it is part of the field it stands in.
// Input is UTF-8; a leading byte-order mark is dropped. The one reader of every tool (quorvel-db pack, the
// sample generator) and of the user's parts import: parseCsv() holds the whole table, CsvReader hands out one
// record at a time as views into the text, for an import that stores each row as it goes.
//
//   Code,Note          header Code | Note
//   "1AM",             row    1AM  | NULL
//   ,""                row    NULL | (empty text)
//   "a ""b""","x      row    a "b" | x<LF>y
//   y"
#pragma once

#include <deque>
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

// Reads `text` record by record; the text must outlive the reader. Only a field with doubled quotes is
// copied (to unquote it); every other field views the text itself.
class CsvReader
{
public:
    using Field = std::optional<std::string_view>;

    // Checks the whole text for bad UTF-8 and NUL first, so that every field handed out is valid UTF-8.
    explicit CsvReader(std::string_view text);

    // The header's column names, or std::nullopt and `error` set.
    std::optional<std::vector<std::string>> header(CsvError *error);
    // The next record into `fields` (valid until the next call), the line it starts on into `line`; false at
    // the end of the text, or on a fault with `error` set (error->text non-empty).
    bool next(std::vector<Field> &fields, size_t &line, CsvError *error);

    // Line ends still ahead, plus one for a last line without one: at least the records to come.
    size_t linesLeft() const;

private:
    bool fail(CsvError *error, size_t line, const char *message, std::vector<std::string> values = {});
    bool readRecord(std::vector<Field> &fields, CsvError *error);

    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
    size_t columns_ = 0;
    bool failed_ = false;
    size_t unquotedUsed_ = 0;
    // This record's fields that held doubled quotes, unquoted (a deque: views of them stay put).
    std::deque<std::string> unquoted_;
    CsvError badText_;
};

// The table, or std::nullopt and `error` set.
std::optional<CsvTable> parseCsv(std::string_view text, CsvError *error);
std::optional<CsvTable> parseCsv(std::string_view text, std::string *error);

} // namespace csv
