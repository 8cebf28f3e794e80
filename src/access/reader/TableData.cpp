// The public ColumnData and TableData: a read table's columns and their values.
#include "access/reader/AccessFile.h"

#include "ReaderInternal.h"
#include "access/reader/MemoryHint.h"

#include <algorithm>

namespace adb {

namespace {

// std::string's own growth at least doubles the capacity, which could leave half of a column's memory
// unused; this gives exactly `capacity`, keeping the first `keep` bytes.
void regrow(std::string &bytes, size_t keep, size_t capacity)
{
    std::string grown;
    grown.reserve(capacity);
    adviseLargePages(grown.data(), grown.capacity());
    grown.append(bytes.data(), std::min(keep, bytes.size()));
    bytes.swap(grown);
}

} // namespace

void ColumnData::reserve(size_t rows, size_t bytes)
{
    if (rows + 1 > offsets_.capacity()) {
        offsets_.reserve(rows + 1);
        adviseLargePages(offsets_.data(), offsets_.capacity() * sizeof(uint32_t));
    }
    if (rows > nulls_.capacity()) {
        nulls_.reserve(rows);
        adviseLargePages(nulls_.data(), nulls_.capacity());
    }
    if (bytes > bytes_.capacity())
        regrow(bytes_, offsets_.back(), bytes);
}

// The values end at offsets_.back(); while beginAppend() is in use, bytes_ may run further (room
// already zeroed for the next values) until shrinkToFit() trims it.
void ColumnData::append(std::string_view value)
{
    bytes_.resize(offsets_.back());
    bytes_.append(value);
    offsets_.push_back(uint32_t(bytes_.size()));
    nulls_.push_back(0);
}

void ColumnData::appendNull()
{
    offsets_.push_back(offsets_.back());
    nulls_.push_back(1);
}

char *ColumnData::beginAppend(size_t maxBytes)
{
    const size_t used = offsets_.back();
    const size_t needed = used + maxBytes;
    if (bytes_.size() < needed) {
        // Clear room in steps, so that each byte is cleared once rather than once per value.
        if (needed <= bytes_.capacity()) {
            bytes_.resize(std::min(bytes_.capacity(), std::max(needed, bytes_.size() + 65536)));
        } else {
            regrow(bytes_, used, std::max(needed, bytes_.capacity() + bytes_.capacity() / 4 + 4096));
            bytes_.resize(bytes_.capacity());
        }
    }
    return bytes_.data() + used;
}

void ColumnData::commitAppend(size_t bytes)
{
    offsets_.push_back(uint32_t(offsets_.back() + bytes));
    nulls_.push_back(0);
}

void ColumnData::shrinkToFit()
{
    bytes_.resize(offsets_.back());
    if (bytes_.capacity() > bytes_.size() + bytes_.size() / 8 + 4096)
        bytes_.shrink_to_fit();
    offsets_.shrink_to_fit();
    nulls_.shrink_to_fit();
}

void ColumnData::removeLast()
{
    if (nulls_.empty())
        return;
    offsets_.pop_back();
    nulls_.pop_back();
}

int TableData::columnIndex(std::string_view wanted) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (detail::equalsIgnoringAsciiCase(columns[i].name, wanted))
            return int(i);
    }
    return -1;
}

} // namespace adb
