// A table as CSV, in `mdb-export FILE TABLE`'s default form:
//   header line of column names (as they are, unquoted), "," between fields, "\n" after each line;
//   text, memo, date, binary, OLE and GUID values in double quotes with inner quotes doubled;
//   numbers and booleans bare (the raw bytes of a type this reader does not know are quoted too).
// One difference on purpose: NULL is an empty field and the empty text is `""`, where mdb-export
// prints both as an empty field.
//
//   A,B            columns A (text), B (long integer)
//   "x ""y""",12   row  x "y" | 12
//   ,              row  NULL  | NULL
//   "",0           row  ""    | 0
#pragma once

#include "access/reader/AccessFile.h"

#include <string>

namespace adb {

std::string exportCsv(const TableData &table);

// The same text in pieces, for a table read a chunk of rows at a time: the header line once, then each
// chunk's rows, appended to `out` (which the caller writes out and empties whenever it likes).
void appendCsvHeader(const std::vector<ColumnInfo> &columns, std::string &out);
void appendCsvRows(const TableData &rows, std::string &out);

// True for the types whose values mdb-export puts in quotes.
bool isQuotedInCsv(ColumnType type);

} // namespace adb
