// The row loop: every row of a table, or the rows at noted locations, cracked and appended to columns.
#include "Rows.h"

#include "access/reader/MemoryHint.h"

#include <algorithm>
#include <unordered_map>

namespace adb::detail {

namespace {

// A bound no real file comes near; it keeps a damaged file from making us loop forever.
constexpr int maxOverflowHops = 8;

// Reads every row of one table into the columns `out` names (Reader::readRows).
class RowLoop
{
public:
    RowLoop(Reader &reader, const TableDef &table, TableData &out, const RowFilter &filter,
            const RowChunks &chunks);
    bool run(std::vector<uint32_t> &pages, Error *error);
    // Reads the rows at `locations` (as noted by run), in that order.
    bool runAt(const std::vector<uint32_t> &locations, Error *error);
    // Notes where each row read lies: its page times entriesPerPage(), plus its entry in the page's row
    // table.
    void noteLocations(std::vector<uint32_t> *locations) { located_ = locations; }

private:
    // More than a row table can hold (2 bytes an entry), so that a page and an entry make one number; in
    // a file of at most 2 GB that number stays below 2^30.
    uint32_t entriesPerPage() const { return uint32_t(layout_.pageSize / 2); }
    static_assert(maxFileBytes / 2 <= UINT32_MAX);
    size_t expectedRows(size_t pages) const;
    void reserveBytes(size_t pagesDone, size_t pages);
    bool readPage(uint32_t pg, Error *error);
    bool readRow(RowLocation row, uint32_t pg, Error *error);
    bool appendRow(uint32_t pg, Error *error);
    bool appendColumn(size_t c, uint32_t pg, Error *error);
    // Appends a copy of output row `row` (read before in this call).
    bool repeatRow(size_t row, uint32_t pg, Error *error);
    bool handOver();
    bool countValue(uint64_t bytes, uint32_t pg, Error *error);

    Reader &reader_;
    const TableDef &table_;
    TableData &out_;
    const RowFilter &filter_;
    const RowChunks &chunks_;
    const PageLayout &layout_;
    std::vector<size_t> source_; // which definition column fills each output column
    size_t ownPagesRead_ = 0;    // pages found to be the table's, of those its usage map names
    std::vector<Field> fields_;
    RowCracker cracker_;
    std::vector<uint8_t> row_;
    std::string scratch_;
    RowClaims claims_;
    // Guards on what one read decodes, beside the claims: the bytes of every value decoded, against a
    // multiple of the file, and the bytes held at once (values plus their offsets and null flags).
    uint64_t decodeBudget_;
    uint64_t decoded_ = 0;
    uint64_t held_ = 0;
    std::vector<uint32_t> *located_ = nullptr;
    bool readsLongValues_ = false; // some column read is memo or OLE
};

// Which definition column fills each output column; a name the definition lacks gets columns.size().
std::vector<size_t> sourceColumns(const TableDef &table, const TableData &out)
{
    std::vector<size_t> source;
    for (const ColumnInfo &info : out.columns) {
        size_t k = 0;
        while (k < table.columns.size() && table.columns[k].name != info.name)
            ++k;
        source.push_back(k);
    }
    return source;
}

std::vector<size_t> definedColumns(std::vector<size_t> source, size_t defined)
{
    source.erase(std::remove_if(source.begin(), source.end(), [defined](size_t k) { return k >= defined; }),
                 source.end());
    return source;
}

RowLoop::RowLoop(Reader &reader, const TableDef &table, TableData &out, const RowFilter &filter,
                 const RowChunks &chunks)
    : reader_(reader), table_(table), out_(out), filter_(filter), chunks_(chunks),
      layout_(reader.info().layout), source_(sourceColumns(table, out)),
      cracker_(table, layout_.jet3, definedColumns(source_, table.columns.size())),
      claims_(reader.info().pageCount), decodeBudget_(16 * reader.info().fileSize + (uint64_t(64) << 20))
{
    for (const size_t k : source_) {
        if (k < table.columns.size()) {
            const ColumnDef &col = table.columns[k];
            const auto type = ColumnType(col.calculated ? col.resultType : col.type);
            readsLongValues_ = readsLongValues_ || type == ColumnType::Memo || type == ColumnType::Ole;
        }
    }
    out.data.resize(out.columns.size());
}

// Each page is read once: its start tells whether it is the table's (a map may mark pages that now
// belong elsewhere), and its rows follow.
bool RowLoop::run(std::vector<uint32_t> &pages, Error *error)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // Buffers sized for the whole table only when it is all kept at once.
    const bool whole = !filter_.keep && !chunks_.sink;
    const size_t rows = expectedRows(pages.size());
    if (whole) {
        for (ColumnData &column : out_.data)
            column.reserve(rows, 0);
    }
    if (located_) {
        located_->reserve(located_->size() + rows);
        adviseLargePages(located_->data(), located_->capacity() * sizeof(uint32_t));
    }
    fields_.resize(table_.columns.size());
    row_.resize(layout_.pageSize);
    for (size_t k = 0; k < pages.size(); ++k) {
        if (whole && k == std::min<size_t>(16, pages.size() - 1) && ownPagesRead_ > 0)
            reserveBytes(k, pages.size());
        if (!readPage(pages[k], error))
            return false;
        if (chunks_.sink && out_.rowCount() >= chunks_.rows && !handOver())
            return false;
    }
    if (chunks_.sink)
        return handOver();
    for (ColumnData &column : out_.data)
        column.shrinkToFit();
    return true;
}

// A chunk goes to its sink whole pages at a time, so a chunk may run past its size by a page's rows.
bool RowLoop::handOver()
{
    const bool more = chunks_.sink(out_);
    for (ColumnData &column : out_.data)
        column = ColumnData();
    held_ = 0;
    return more;
}

// The definition's row count may be stale, so it only sizes the buffers, capped by the rows the pages
// can hold (a live row takes at least its entry and 2 bytes) and by what the limit on a table held at
// once lets these columns hold.
size_t RowLoop::expectedRows(size_t pages) const
{
    const uint64_t rowsPerPage = (layout_.pageSize - layout_.rowCountOffset - 2) / 4;
    const uint64_t rowsWithinLimit =
        maxLoadedTableBytes / (loadedBytesPerValue * std::max<uint64_t>(out_.data.size(), 1));
    return size_t(std::min<uint64_t>({table_.rowCount, pages * rowsPerPage, rowsWithinLimit}));
}

// Once a few pages are read, each column's bytes so far, per page, size its buffer for the whole table;
// that varies little from page to page. Long values do not take room in the pages, so a projection can
// run far past what the table holds: all the columns together reserve no more than the read may decode.
void RowLoop::reserveBytes(size_t pagesDone, size_t pages)
{
    uint64_t left = std::min(decodeBudget_, maxLoadedTableBytes);
    for (ColumnData &column : out_.data) {
        const uint64_t used = column.offsets().back();
        const uint64_t projected = used * pages / pagesDone;
        const uint64_t wanted = std::min(projected + projected / 32 + 4096, left);
        column.reserve(0, size_t(wanted));
        left -= wanted;
    }
}

// The page is fetched again for every row: values read from other pages replace it in the cache.
bool RowLoop::readPage(uint32_t pg, Error *error)
{
    {
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        if (p[0] != pageTypeData || get32(p + 4) != table_.page)
            return true;
        if (!RowTable(p, layout_).fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        ++ownPagesRead_;
    }
    for (size_t r = 0;; ++r) {
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        const RowTable table(p, layout_);
        if (r >= table.rows())
            return true;
        if (!table.fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        const uint16_t entry = table.entry(r);
        // A deleted row, or the far end of an overflow pointer (read through that pointer).
        if (entry & rowDeleted)
            continue;
        const RowLocation row{p, table.rowStart(r), table.rowEnd(r), entry};
        if (!table.rowInPage(row.start, row.end))
            return damaged(error, pg, "row " + std::to_string(r) + " lies outside its page");
        if (row.start == row.end)
            continue;
        if (located_)
            located_->push_back(pg * entriesPerPage() + uint32_t(r));
        if (!readRow(row, pg, error))
            return false;
    }
}

// The file must be the one the locations were noted in: a location that names no live row of this table
// is damage.
bool RowLoop::runAt(const std::vector<uint32_t> &locations, Error *error)
{
    fields_.resize(table_.columns.size());
    row_.resize(layout_.pageSize);
    for (ColumnData &column : out_.data)
        column.reserve(locations.size(), 0);
    // A location given again is a copy of the row read the first time: reading it again would claim its
    // long-value and overflow rows twice.
    std::unordered_map<uint32_t, size_t> firstRead;
    for (size_t k = 0; k < locations.size(); ++k) {
        const uint32_t location = locations[k];
        const uint32_t pg = location / entriesPerPage();
        const auto [earlier, isNew] = firstRead.try_emplace(location, k);
        if (!isNew) {
            if (!repeatRow(earlier->second, pg, error))
                return false;
            continue;
        }
        const size_t r = location % entriesPerPage();
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        if (p[0] != pageTypeData || get32(p + 4) != table_.page)
            return damaged(error, pg, "a row read before is no longer on this page");
        const RowTable table(p, layout_);
        if (!table.fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        if (r >= table.rows() || (table.entry(r) & rowDeleted))
            return damaged(error, pg, "a row read before is no longer on this page");
        const RowLocation row{p, table.rowStart(r), table.rowEnd(r), table.entry(r)};
        if (!table.rowInPage(row.start, row.end) || row.start == row.end)
            return damaged(error, pg, "row " + std::to_string(r) + " lies outside its page");
        if (!readRow(row, pg, error))
            return false;
    }
    for (ColumnData &column : out_.data)
        column.shrinkToFit();
    return true;
}

// One live row: followed through its overflow pointers to where its bytes are, cracked, and appended.
bool RowLoop::readRow(RowLocation row, uint32_t pg, Error *error)
{
    uint32_t rowPageNumber = pg;
    for (int hop = 0; row.flags & rowOverflow; ++hop) {
        if (hop == maxOverflowHops || row.end - row.start < 4)
            return damaged(error, rowPageNumber, "an overflow row pointer is broken");
        const uint32_t pointer = get32(row.page + row.start);
        if (!reader_.resolveRow(pointer, rowPageNumber, row, error))
            return false;
        // The far end is marked deleted, so that the loop meets it only through its pointer.
        if (get32(row.page + 4) != table_.page)
            return damaged(error, pointer >> 8,
                           "an overflow row pointer from page " + std::to_string(rowPageNumber) +
                               " names a row of another table");
        if (!claims_.claim(pointer))
            return damaged(error, pointer >> 8, "a row is the far end of more than one overflow pointer");
        rowPageNumber = pointer >> 8;
    }
    // The row is copied when long values are read: they may come from pages that take its page's place.
    const size_t length = row.end - row.start;
    const uint8_t *bytes = row.page + row.start;
    if (readsLongValues_) {
        std::memcpy(row_.data(), bytes, length);
        bytes = row_.data();
    }
    if (!cracker_.crack(bytes, length, rowPageNumber, fields_, error))
        return false;
    return appendRow(rowPageNumber, error);
}

bool RowLoop::appendRow(uint32_t pg, Error *error)
{
    const size_t columnCount = out_.data.size();
    const bool filtered = filter_.keep && filter_.column < columnCount;
    if (filtered) {
        // The filter's column first; the others only for a row that is kept.
        ColumnData &probe = out_.data[filter_.column];
        if (!appendColumn(filter_.column, pg, error))
            return false;
        const size_t last = probe.size() - 1;
        if (!filter_.keep(probe.value(last), probe.isNull(last))) {
            held_ -= probe.value(last).size() + loadedBytesPerValue;
            probe.removeLast();
            return true;
        }
    }
    for (size_t c = 0; c < columnCount; ++c) {
        if (!(filtered && c == filter_.column) && !appendColumn(c, pg, error))
            return false;
    }
    return true;
}

bool RowLoop::repeatRow(size_t row, uint32_t pg, Error *error)
{
    for (ColumnData &column : out_.data) {
        if (column.isNull(row)) {
            column.appendNull();
            if (!countValue(0, pg, error))
                return false;
            continue;
        }
        // Copied first: appending may move the bytes the value lies in.
        scratch_.assign(column.value(row));
        column.append(scratch_);
        if (!countValue(scratch_.size(), pg, error))
            return false;
    }
    return true;
}

bool RowLoop::appendColumn(size_t c, uint32_t pg, Error *error)
{
    ColumnData &column = out_.data[c];
    const uint32_t before = column.offsets().back();
    if (!appendValue(reader_, table_.columns[source_[c]], fields_[source_[c]], pg, claims_, column, scratch_,
                     error))
        return false;
    return countValue(column.offsets().back() - before, pg, error);
}

bool RowLoop::countValue(uint64_t bytes, uint32_t pg, Error *error)
{
    decoded_ += bytes;
    if (decoded_ > decodeBudget_)
        return damaged(error, pg, "the table's values come to more than 16 times the file's size");
    held_ += bytes + loadedBytesPerValue;
    if (held_ > maxLoadedTableBytes)
        return setError(error, ErrorKind::TooLarge,
                        "The table takes more than 512 MB once read, the most this program reads.");
    return true;
}

} // namespace

bool Reader::readRows(const TableDef &table, TableData &out, Error *error)
{
    return readRows(table, out, RowFilter{}, RowChunks{}, error);
}

bool Reader::readRows(const TableDef &table, TableData &out, const RowFilter &filter, const RowChunks &chunks,
                      Error *error)
{
    std::vector<uint32_t> pages;
    if (!collectDataPages(table, pages, error))
        return false;
    RowLoop loop(*this, table, out, filter, chunks);
    return loop.run(pages, error);
}

bool Reader::readRowsLocated(const TableDef &table, TableData &out, std::vector<uint32_t> &locations,
                             Error *error)
{
    std::vector<uint32_t> pages;
    if (!collectDataPages(table, pages, error))
        return false;
    const RowFilter noFilter;
    const RowChunks noChunks;
    RowLoop loop(*this, table, out, noFilter, noChunks);
    loop.noteLocations(&locations);
    return loop.run(pages, error);
}

bool Reader::readRowsAt(const TableDef &table, TableData &out, const std::vector<uint32_t> &locations,
                        Error *error)
{
    const RowFilter noFilter;
    const RowChunks noChunks;
    RowLoop loop(*this, table, out, noFilter, noChunks);
    return loop.runAt(locations, error);
}

} // namespace adb::detail
