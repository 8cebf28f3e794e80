// Rows that every result of a data set takes after the file's own (the user's parts beside a data file): a
// base table, the rows added since in a small table of the same columns, and the rows hidden since (removed,
// or replaced by an added row). Rows are numbered through the base, then through the added table; a hidden
// row keeps its number and is never found. So a few changes cost work in proportion to the few: the base and
// the indexes built over it are shared by every companion made from it.
//
//   Companion parts(base);                          // rows 0 .. base->rowCount() - 1
//   Companion next(base, added, {3});               // row 3 hidden; added's row k is base->rowCount() + k
//   next.filter(code, LikePattern("1AM"))           -> matching rows of both, row 3 left out
#pragma once

#include "CachedTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dataset {

class LikePattern;

class Companion
{
public:
    explicit Companion(std::shared_ptr<const CachedTable> base);
    // `added` (may be nullptr) has the base's columns in the base's order; `hidden` holds row numbers.
    Companion(std::shared_ptr<const CachedTable> base, std::shared_ptr<const CachedTable> added,
              std::vector<uint32_t> hidden);

    // Numbered rows, the hidden ones included.
    size_t rowCount() const { return base_->rowCount() + (added_ ? added_->rowCount() : 0); }
    bool isHidden(uint32_t row) const;
    bool anyHidden() const { return !hidden_.empty(); }
    int columnIndex(const QString &name) const { return base_->columnIndex(name); }

    // Rows of `column` matching `pattern`, ascending, no hidden one; std::nullopt means every row.
    std::optional<std::vector<uint32_t>> filter(int column, const LikePattern &pattern) const;
    // Every row not hidden, ascending.
    std::vector<uint32_t> shownRows() const;
    // The column holding `row`'s value of `column`, and its row there.
    std::pair<const adb::ColumnData *, size_t> cell(uint32_t row, int column) const;

    // The base and the added table (when there is one), each with the number of its first row, for
    // searches that use a table's own indexes.
    struct Layer
    {
        const CachedTable *table;
        uint32_t first;
    };
    std::vector<Layer> layers() const;

    const std::shared_ptr<const CachedTable> &base() const { return base_; }

private:
    std::shared_ptr<const CachedTable> base_;
    std::shared_ptr<const CachedTable> added_;
    std::vector<uint32_t> hidden_; // ascending
};

} // namespace dataset
