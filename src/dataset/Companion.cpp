/*
 * Joins a base table and an optional added table into one run of row numbers and leaves hidden
 * rows out of what it finds. The constructor checks the columns and puts the hidden numbers in
 * order, which the binary search in isHidden relies on; filter and shownRows then test each row
 * through it. To read a value, cell turns a row number back into a table's column and a row there.
 */
#include "Companion.h"

#include "Like.h"

#include <algorithm>
#include <stdexcept>

namespace dataset {

Companion::Companion(std::shared_ptr<const CachedTable> base) : Companion(std::move(base), nullptr, {}) {}

Companion::Companion(std::shared_ptr<const CachedTable> base, std::shared_ptr<const CachedTable> added,
                     std::vector<uint32_t> hidden)
    : base_(std::move(base)), added_(std::move(added)), hidden_(std::move(hidden))
{
    if (!base_)
        throw std::logic_error("a companion needs a base table");
    if (added_) {
        bool same = added_->columnCount() == base_->columnCount();
        for (int c = 0; same && c < base_->columnCount(); ++c)
            same = added_->columnName(c) == base_->columnName(c);
        if (!same)
            throw std::logic_error("a companion's added rows need the base's columns");
    }
    std::sort(hidden_.begin(), hidden_.end());
    hidden_.erase(std::unique(hidden_.begin(), hidden_.end()), hidden_.end());
}

bool Companion::isHidden(uint32_t row) const
{
    return std::binary_search(hidden_.begin(), hidden_.end(), row);
}

std::optional<std::vector<uint32_t>> Companion::filter(int column, const LikePattern &pattern) const
{
    std::optional<std::vector<uint32_t>> base = base_->filter(column, pattern);
    std::optional<std::vector<uint32_t>> added;
    if (added_)
        added = added_->filter(column, pattern);
    // The rows can go unlisted only when neither table narrowed the search and nothing is hidden;
    // a single hidden row forces a list.
    if (!base && (!added_ || !added) && hidden_.empty())
        return std::nullopt;
    std::vector<uint32_t> rows;
    const auto take = [&](const std::optional<std::vector<uint32_t>> &found, const CachedTable &table,
                          uint32_t first) {
        if (found) {
            for (const uint32_t r : *found) {
                if (!isHidden(first + r))
                    rows.push_back(first + r);
            }
        } else {
            for (uint32_t r = 0; r < table.rowCount(); ++r) {
                if (!isHidden(first + r))
                    rows.push_back(first + r);
            }
        }
    };
    // The base goes first to keep the numbers ascending. With 100 base rows, row 2 of the added
    // table is listed as 102.
    take(base, *base_, 0);
    if (added_)
        take(added, *added_, static_cast<uint32_t>(base_->rowCount()));
    return rows;
}

std::vector<uint32_t> Companion::shownRows() const
{
    std::vector<uint32_t> rows;
    // The constructor dropped duplicates, so each hidden row is subtracted once.
    rows.reserve(rowCount() - hidden_.size());
    for (uint32_t r = 0; r < rowCount(); ++r) {
        if (!isHidden(r))
            rows.push_back(r);
    }
    return rows;
}

std::pair<const adb::ColumnData *, size_t> Companion::cell(uint32_t row, int column) const
{
    if (row < base_->rowCount())
        return {&base_->column(column), row};
    // The row must be below rowCount(): from here on an added table has to exist.
    return {&added_->column(column), row - base_->rowCount()};
}

std::vector<Companion::Layer> Companion::layers() const
{
    std::vector<Layer> layers{{base_.get(), 0}};
    if (added_)
        layers.push_back({added_.get(), static_cast<uint32_t>(base_->rowCount())});
    return layers;
}

} // namespace dataset
