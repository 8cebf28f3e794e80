// The user's parts as CSV: the form `quorvel-db pack` reads (UTF-8, a header line, RFC 4180), with the
// data table's nine columns, then Note, Origin, Added, Changed and Photo. Export writes every column, so
// that importing an export brings back every field, photos included; import also takes the nine data
// columns alone (in any order, names in any letter case).
//
//   SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st,Note,Origin,Added,Changed,Photo
//   "1AM","BC846A","NPN三极管","...","SOT-23","NXP","1A","NPN","SOT-23","","photo",
//       "2026-12-17T08:30:00.000Z","2026-12-17T08:30:00.000Z","iVBORw0KGgo..."
//
// Origin is typed, photo or import (empty: import); Added and Changed are ISO 8601 UTC (empty: the time of
// the import); Photo is the PNG in base64 (empty: none). An empty field, quoted or not, is the empty text.
#pragma once

#include "Part.h"
#include "PartRows.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace myparts {

struct CsvProblem
{
    size_t line = 0; // where the record starts; 1 is the header
    QString message; // without the line number
};

struct PartsFromCsv
{
    std::vector<Part> parts;          // empty when there is any problem: an import is all or nothing
    std::vector<CsvProblem> problems; // every bad record; after a fault in the CSV itself, only that one
};

// The parts of a CSV one row at a time, for a store's import. After the first bad row no more rows are
// handed out, but the rest is still read, so that problems() names every bad line.
class PartsCsvRows : public PartRows
{
public:
    // `csv` must outlive the rows: they view it.
    explicit PartsCsvRows(const QByteArray &csv);
    ~PartsCsvRows() override;

    const PartBytes *next() override;
    bool failed() const override;
    // The lines left in the file: a record takes at least one.
    size_t expectedRows() const override;
    // Every bad record met so far; after a fault in the CSV itself, only that one.
    const std::vector<CsvProblem> &problems() const;

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
    PartBytes row_;
    std::vector<CsvProblem> problems_;
};

PartsFromCsv readPartsCsv(const QByteArray &csv);
QByteArray writePartsCsv(const std::vector<Part> &parts);
// What `quorvel-db mine list` prints: id and Version first (what edit and remove name), no Photo.
QByteArray writePartsListing(const std::vector<Part> &parts);

} // namespace myparts
