// A user table: its columns' plan (names, calculated columns, which texts become memos), its definition
// pages, then its rows.
#include "FileBuilder.h"

#include "access/text/Utf8.h"

#include <algorithm>

namespace adb::writer {

// The three plan steps run in this order because each reads what the one before settled:
// planCalculated looks names up in plan.names, and planMemos needs isCalculated and result. No
// page is taken until all three succeed. The plan is const from then on, so the definition and the
// rows agree on which columns are memos.
bool FileBuilder::writeTable(const WriteTable &table, PlacedTable &placed)
{
    TablePlan plan;
    if (!planColumns(table, plan) || !planCalculated(table, plan, placed) || !planMemos(table, plan))
        return false;
    reserveDefinition(table, plan, placed);
    return writeRows(table, plan, placed);
}

bool FileBuilder::planColumns(const WriteTable &table, TablePlan &plan)
{
    const size_t columnCount = table.columns.size();
    if (columnCount == 0)
        return fail("table " + quotedName(table.name) + " has no columns");
    if (columnCount > MaxColumns)
        return fail("table " + quotedName(table.name) + " has more than " + std::to_string(MaxColumns) +
                    " columns");

    std::vector<std::u16string> &names = plan.names;
    names.resize(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        if (!checkName("a column name of table " + quotedName(table.name), table.columns[c], names[c]))
            return false;
        // Each name is compared with the earlier ones only, so the second of "Id" and "ID" is the
        // one reported. MaxColumns keeps this quadratic search small.
        for (size_t d = 0; d < c; ++d) {
            if (text::equalsIgnoringAsciiCase(names[c], names[d]))
                return fail("table " + quotedName(table.name) + " has the column " +
                            quotedName(table.columns[c]) + " twice");
        }
    }
    plan.result.assign(columnCount, ColumnType::Text);
    plan.isCalculated.assign(columnCount, false);
    plan.memo.assign(columnCount, false);
    // Column count, one offset per column plus the end offset, variable count, null mask. Three
    // columns take 2 + 8 + 2 + 1 = 13 bytes. packRow lays out exactly these parts, so the two must
    // change together.
    plan.overhead = 2 + 2 * (columnCount + 1) + 2 + (columnCount + 7) / 8;
    return true;
}

// Calculated columns: their result types, and the table's properties that name them.
bool FileBuilder::planCalculated(const WriteTable &table, TablePlan &plan, PlacedTable &placed)
{
    const size_t columnCount = plan.columns();
    std::vector<std::pair<std::u16string, ColumnType>> calculatedColumns;
    std::vector<std::u16string> expressions;
    for (const CalculatedColumn &calc : table.calculated) {
        std::u16string name;
        if (!utf8::toUtf16Strict(calc.column, name))
            name.clear(); // matches no column: their names are valid and not empty
        size_t c = 0;
        while (c < columnCount && !text::equalsIgnoringAsciiCase(plan.names[c], name))
            ++c;
        if (c == columnCount)
            return fail("table " + quotedName(table.name) + " has no column " + quotedName(calc.column) +
                        " to calculate");
        if (plan.isCalculated[c])
            return fail("table " + quotedName(table.name) + " column " + quotedName(calc.column) +
                        " is calculated twice");
        if (!calculable(calc.result))
            return fail("table " + quotedName(table.name) + " column " + quotedName(calc.column) +
                        ": calculated columns are written as text, Int32, Double, DateTime or Bool");
        std::u16string expression;
        if (!utf8::toUtf16Strict(calc.expression, expression))
            return fail("the expression of table " + quotedName(table.name) + " column " +
                        quotedName(calc.column) + " is not valid UTF-8");
        if (expression.size() > MaxExpressionChars)
            return fail("the expression of table " + quotedName(table.name) + " column " +
                        quotedName(calc.column) + " is longer than " + std::to_string(MaxExpressionChars) +
                        " characters");
        plan.isCalculated[c] = true;
        plan.result[c] = calc.result;
        // Takes the column's own spelling, which may differ in case from calc.column, so the
        // property carries the same name as the definition.
        calculatedColumns.emplace_back(plan.names[c], calc.result);
        expressions.push_back(std::move(expression));
    }
    if (!calculatedColumns.empty())
        placed.properties = calculatedProperties(calculatedColumns, expressions);
    return true;
}

namespace {

// A memo column costs its 12-byte header in the row; promotes the widest text of each row in
// `tightRows` until the row fits a page.
void fitTightRows(const WriteTable &table, const std::vector<size_t> &tightRows, TablePlan &plan)
{
    const size_t columnCount = plan.columns();
    // Indexed by position in tightRows, not by row number. Encoded sizes do not depend on whether
    // a column is a memo, so they are worked out once and reused on every pass below; nulls stay
    // 0.
    std::vector<std::vector<size_t>> sizes(tightRows.size(), std::vector<size_t>(columnCount, 0));
    std::u16string units;
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < tightRows.size(); ++k) {
        const auto &row = table.rows[tightRows[k]];
        for (size_t c = 0; c < columnCount; ++c) {
            if (!row[c])
                continue;
            bytes.clear();
            if (plan.isCalculated[c]) {
                // The result needs no check: planMemos has already passed every value of the table
                // through this call with the same result type, and through the UTF-8 check that
                // the conversion below relies on.
                appendCalculatedValue(plan.result[c], *row[c], bytes);
            } else {
                utf8::toUtf16Strict(*row[c], units);
                appendJetText(units, bytes);
            }
            sizes[k][c] = bytes.size();
        }
    }
    // Rows share plan.memo, so a column promoted for one row already counts as a header in the
    // next. Nine texts of 510 stored bytes make 26 + 4590 = 4616 against a limit of 4080;
    // promoting one gives 4118, promoting a second 3620, and the row fits. On a tie the leftmost
    // column goes first.
    for (size_t k = 0; k < tightRows.size(); ++k) {
        for (;;) {
            size_t total = plan.overhead, widest = columnCount;
            for (size_t c = 0; c < columnCount; ++c) {
                const bool isNull = !table.rows[tightRows[k]][c];
                total += isNull ? 0 : plan.memo[c] ? longValueHeader : sizes[k][c];
                // Calculated columns are never promoted; the later steps rely on memo being false
                // for them.
                if (!plan.memo[c] && !plan.isCalculated[c] && !isNull &&
                    (widest == columnCount || sizes[k][c] > sizes[k][widest]))
                    widest = c;
            }
            // Each pass promotes one more column, so the loop ends. A row that is still too large
            // with nothing left to promote is not refused here; moveMemosOut reports it when the
            // row is written.
            if (total <= MaxRowSize || widest == columnCount)
                break;
            plan.memo[widest] = true;
        }
    }
}

} // namespace

// Checks every value, and makes a column memo where a value is longer than a text column holds or
// where a row could not fit a page otherwise.
bool FileBuilder::planMemos(const WriteTable &table, TablePlan &plan)
{
    const size_t columnCount = plan.columns();
    std::vector<uint8_t> calculatedBytes;
    std::vector<size_t> tightRows; // rows whose size must be worked out exactly
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto &row = table.rows[r];
        if (row.size() != columnCount)
            return fail("table " + quotedName(table.name) + " row " + std::to_string(r + 1) + " has " +
                        std::to_string(row.size()) + " values for " + std::to_string(columnCount) +
                        " columns");
        // A cheap upper estimate of the row's size: a row that stays within the limit by this
        // count need not be encoded during planning.
        size_t bound = plan.overhead;
        for (size_t c = 0; c < columnCount; ++c) {
            if (!row[c])
                continue;
            const std::string &v = *row[c];
            // Must come before the length count and the conversions in fitTightRows and
            // encodeValues, which do not check their result.
            if (utf8::firstInvalid(v) != std::string_view::npos)
                return fail(cell(table, r, c) + " is not valid UTF-8");
            if (v.find('\0') != std::string::npos)
                return fail(cell(table, r, c) + " contains a NUL character");
            if (plan.isCalculated[c]) {
                calculatedBytes.clear();
                if (const char *wrong = appendCalculatedValue(plan.result[c], v, calculatedBytes))
                    return fail(cell(table, r, c) + " " + wrong);
                bound += calculatedBytes.size();
                continue;
            }
            const size_t units = utf8::utf16Length(v);
            // One long value makes the column a memo for the whole table, including rows already
            // passed.
            if (units > TextColumnChars)
                plan.memo[c] = true;
            // The header is the lower limit because another row may yet turn this column into a
            // memo: a one-character text counts 12, not 5. A 3000-unit value counts 6003 and so
            // marks its row tight, although the exact pass then counts only its header.
            bound += std::max<size_t>(2 * units + 3, longValueHeader); // compressed text costs at most 3 more
        }
        if (bound > MaxRowSize)
            tightRows.push_back(r);
    }
    // Waits until every row has been seen, since a later row may promote a column that relieves an
    // earlier one.
    if (!tightRows.empty())
        fitTightRows(table, tightRows, plan);
    return true;
}

// The definition's pages and the usage-map page, taken before the table's data pages.
void FileBuilder::reserveDefinition(const WriteTable &table, const TablePlan &plan, PlacedTable &placed)
{
    const size_t columnCount = plan.columns();
    std::vector<ColumnDescriptor> defs(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        const bool memo = plan.memo[c];
        // Flags 0x02 leave bit 0x01 clear, so tableDefinition counts every column as variable. The
        // variable index is therefore the column index, which is also how packRow orders the
        // offsets.
        defs[c] = ColumnDescriptor{plan.names[c],
                                   memo ? ColumnType::Memo : ColumnType::Text,
                                   0x02,
                                   uint16_t(c),
                                   0,
                                   uint16_t(memo ? 0 : 2 * TextColumnChars)};
        if (plan.isCalculated[c]) {
            // Variable-length whatever the result type, declared with room for the value's header.
            defs[c].type = plan.result[c];
            defs[c].calculated = true;
            defs[c].length = plan.result[c] == ColumnType::Text
                                 ? uint16_t(2 * TextColumnChars + calculatedHeader + calculatedTrailer)
                                 : CalculatedFixedLength;
        }
    }
    std::vector<uint8_t> def = tableDefinition(0x4E, uint32_t(table.rows.size()), defs);
    const uint32_t defPages = definitionPageCount(def.size());
    // Read before the pages are added, so it is the number of the first one. They must follow each
    // other without a gap, as placeDefinition addresses them as firstPage + k.
    placed.definitionPage = store_.count();
    for (uint32_t k = 0; k < defPages; ++k)
        store_.add();
    placed.mapPage = store_.add();
    // Row references of the form page << 8 | row, to rows 0 and 1 of the map page: page 7 gives
    // 0x700 and 0x701. They have to be set before placeDefinition copies the bytes to their pages.
    put32(def.data(), 55, placed.mapPage << 8);
    put32(def.data(), 59, (placed.mapPage << 8) | 1);
    placeDefinition(store_, std::move(def), placed.definitionPage, defPages);
}

// Row `r`'s values as stored, back to back in `row.values`; `size` becomes the row's size with every
// memo kept in it.
bool FileBuilder::encodeValues(const WriteTable &table, const TablePlan &plan, size_t r, RowScratch &row,
                               size_t &size)
{
    const auto &values = table.rows[r];
    const size_t columnCount = plan.columns();
    row.values.clear();
    size = plan.overhead;
    for (size_t c = 0; c < columnCount; ++c) {
        // Recorded for nulls too, so that start[c + 1] - start[c] is 0 for them. A null leaves
        // inlineMemo as the previous row set it, so readers of that flag test the value first.
        row.start[c] = row.values.size();
        if (values[c] && plan.isCalculated[c]) {
            appendCalculatedValue(plan.result[c], *values[c], row.values);
            size += row.values.size() - row.start[c];
            row.inlineMemo[c] = false;
        } else if (values[c]) {
            utf8::toUtf16Strict(*values[c], row.units);
            // planMemos does not test for this and fitTightRows ignores the status, so such a
            // value is refused only here, when its row is reached. U+FEFF followed by U+0100 is
            // one.
            if (appendJetText(row.units, row.values) == TextStatus::Unstorable)
                return fail(cell(table, r, c) +
                            " starts with U+FEFF and holds a character the format cannot store after it");
            const size_t n = row.values.size() - row.start[c];
            if (plan.memo[c] && n > MaxMemoBytes)
                return fail(cell(table, r, c) + " is longer than the format's 16 MB limit for one value");
            size += plan.memo[c] ? longValueHeader + n : n;
            row.inlineMemo[c] = plan.memo[c];
        }
    }
    row.start[columnCount] = row.values.size();
    return true;
}

// Memos stay in the row while it fits a page; the largest move to long-value pages first.
bool FileBuilder::moveMemosOut(const WriteTable &table, const TablePlan &plan, size_t r, RowScratch &row,
                               size_t &size)
{
    const auto &values = table.rows[r];
    const size_t columnCount = plan.columns();
    const std::vector<size_t> &start = row.start;
    // Moving a memo out saves its value bytes but not its header. With two memo columns of 3000
    // and 2000 stored bytes the size is 11 + 24 + 5000 = 5035; moving the first leaves 2035, and
    // the second stays in the row.
    while (size > MaxRowSize) {
        size_t largest = columnCount;
        for (size_t c = 0; c < columnCount; ++c) {
            if (values[c] && plan.memo[c] && row.inlineMemo[c] &&
                (largest == columnCount || start[c + 1] - start[c] > start[largest + 1] - start[largest]))
                largest = c;
        }
        if (largest == columnCount)
            return fail("table " + quotedName(table.name) + " row " + std::to_string(r + 1) +
                        " is too large");
        row.inlineMemo[largest] = false;
        size -= start[largest + 1] - start[largest];
    }
    // A separate pass, so that long values are written only once the row is known to fit. It also
    // fills the memoHeaders that packRow copies.
    for (size_t c = 0; c < columnCount; ++c) {
        if (values[c] && plan.memo[c] && !row.inlineMemo[c]) {
            if (!writeLongValue(row.values.data() + start[c], start[c + 1] - start[c],
                                row.memoHeaders[c].data()))
                return false;
        }
    }
    return true;
}

namespace {

// The row as stored: column count, values, variable offsets (downwards from the end), null mask.
void packRow(const std::vector<std::optional<std::string>> &values, const TablePlan &plan, RowScratch &row,
             size_t size)
{
    const size_t columnCount = plan.columns();
    const size_t maskBytes = (columnCount + 7) / 8;
    // Clears what the previous row left in the buffer; the mask bits below are only ever set, so a
    // null depends on this zero.
    row.bytes.assign(size, 0);
    uint8_t *p = row.bytes.data();
    put16(p, 0, uint32_t(columnCount));
    size_t at = 2;
    // Two columns holding "ab" and "c" take 4 and 2 bytes, so size is 17 and offsets is 14. The
    // values fill bytes 2 to 7, the end offset (8) is at 8, column 1's offset (6) at 10, column
    // 0's (2) at 12, the count at 14 and the mask, 0x03, at 16.
    const size_t offsets = size - maskBytes - 2; // variable count; offsets run downwards from here
    for (size_t c = 0; c < columnCount; ++c) {
        // Written before the null test: a null column needs an offset too, equal to the next
        // one's, or the later columns would be read from the wrong slots.
        put16(p, offsets - 2 - 2 * c, uint32_t(at));
        if (!values[c])
            continue;
        // A set bit means the value is present, which is what tells an empty text from a null,
        // both being zero bytes long.
        p[size - maskBytes + c / 8] |= uint8_t(1u << (c % 8));
        const size_t n = row.start[c + 1] - row.start[c];
        if (plan.memo[c]) {
            if (row.inlineMemo[c]) {
                uint8_t h[longValueHeader] = {};
                put24(h, 0, uint32_t(n));
                // Marks the value as following in the row. The length occupies the three bytes
                // before it, which is why encodeValues limits a memo's stored bytes.
                h[3] = 0x80;
                std::memcpy(p + at, h, longValueHeader);
                if (n > 0) // a row of empty texts has no value bytes at all: data() may be null
                    std::memcpy(p + at + longValueHeader, row.values.data() + row.start[c], n);
                at += longValueHeader + n;
            } else {
                std::memcpy(p + at, row.memoHeaders[c].data(), longValueHeader);
                at += longValueHeader;
            }
        } else {
            if (n > 0)
                std::memcpy(p + at, row.values.data() + row.start[c], n);
            at += n;
        }
    }
    put16(p, offsets - 2 - 2 * columnCount, uint32_t(at)); // end of the variable data
    put16(p, offsets, uint32_t(columnCount));
}

} // namespace

bool FileBuilder::writeRows(const WriteTable &table, const TablePlan &plan, PlacedTable &placed)
{
    const size_t columnCount = plan.columns();
    uint8_t owner[4];
    put32(owner, 0, placed.definitionPage);
    std::unique_ptr<RowPage> page;
    longValues_.reset(); // long values of different tables do not share pages
    RowScratch row;
    row.start.resize(columnCount + 1);
    row.inlineMemo.resize(columnCount);
    row.memoHeaders.resize(columnCount);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        size_t size = 0;
        if (!encodeValues(table, plan, r, row, size) || !moveMemosOut(table, plan, r, row, size))
            return false;
        packRow(table.rows[r], plan, row, size);
        // Only the newest page is tried, so rows keep their order and earlier pages are not
        // revisited. An empty page has 4096 - 16 = 4080 bytes free, exactly MaxRowSize, so any row
        // that passed moveMemosOut fits a new one. A table without rows takes no data page.
        if (!page || !page->fits(size)) {
            page = std::make_unique<RowPage>(store_, owner);
            placed.dataPages.push_back(page->number());
            if (!checkSize())
                return false;
        }
        page->add(row.bytes.data(), size);
    }
    return true;
}

} // namespace adb::writer
