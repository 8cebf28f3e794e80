#include "CachedTable.h"

#include "CaseFold.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace dataset {

namespace {

uint64_t hashBytes(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

// Compared before the bytes are: all of the hash folded into 32 bits, as std::hash has only 32 on a 32-bit
// build, where its upper half alone would always be 0.
uint32_t shortHashOf(uint64_t hash)
{
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

std::unique_ptr<FoldedColumn> foldColumn(const adb::ColumnData &column)
{
    auto folded = std::make_unique<FoldedColumn>();
    const size_t rows = column.size();
    folded->bytes.reserve(column.bytes().size() + column.bytes().size() / 16);
    folded->offsets.reserve(rows + 1);
    folded->offsets.push_back(0);
    for (size_t row = 0; row < rows; ++row) {
        if (!column.isNull(row))
            appendFolded(column.value(row), folded->bytes);
        folded->offsets.push_back(static_cast<uint32_t>(folded->bytes.size()));
    }
    for (const char b : folded->bytes)
        ++folded->byteCounts[static_cast<unsigned char>(b)];
    return folded;
}

} // namespace

ExactIndex::ExactIndex(const FoldedColumn &folded, const adb::ColumnData &column) : folded_(folded)
{
    const size_t rows = column.size();
    size_t slotCount = 16;
    while (slotCount < rows * 2)
        slotCount *= 2;
    slots_.assign(slotCount, 0);
    hashes_.assign(slotCount, 0);
    next_.assign(rows, 0);
    mask_ = slotCount - 1;
    // Backwards, so each chain lists its rows in ascending order.
    for (size_t r = rows; r-- > 0;) {
        if (column.isNull(r))
            continue;
        const std::string_view key = folded.value(r);
        const uint64_t hash = hashBytes(key);
        const uint32_t shortHash = shortHashOf(hash);
        size_t slot = hash & mask_;
        while (slots_[slot] != 0) {
            if (hashes_[slot] == shortHash && folded.value(slots_[slot] - 1) == key)
                break;
            slot = (slot + 1) & mask_;
        }
        next_[r] = slots_[slot];
        slots_[slot] = static_cast<uint32_t>(r + 1);
        hashes_[slot] = shortHash;
    }
}

void ExactIndex::lookup(std::string_view foldedKey, std::vector<uint32_t> &rows) const
{
    const uint64_t hash = hashBytes(foldedKey);
    const uint32_t shortHash = shortHashOf(hash);
    size_t slot = hash & mask_;
    while (slots_[slot] != 0) {
        if (hashes_[slot] == shortHash && folded_.value(slots_[slot] - 1) == foldedKey) {
            for (uint32_t row = slots_[slot]; row != 0; row = next_[row - 1])
                rows.push_back(row - 1);
            return;
        }
        slot = (slot + 1) & mask_;
    }
}

SortedIndex::SortedIndex(const FoldedColumn &folded, const adb::ColumnData &column) : folded_(folded)
{
    // Sorting on the first eight bytes as one number settles nearly every comparison of short codes
    // without touching the strings; equal leads fall back to the whole values.
    struct Keyed
    {
        uint64_t lead;
        uint32_t row;
    };
    std::vector<Keyed> keyed;
    const size_t rows = column.size();
    keyed.reserve(rows);
    for (size_t r = 0; r < rows; ++r) {
        if (column.isNull(r))
            continue;
        const std::string_view value = folded.value(r);
        uint64_t lead = 0;
        for (size_t i = 0; i < 8; ++i)
            lead = lead << 8 | (i < value.size() ? static_cast<unsigned char>(value[i]) : 0u);
        keyed.push_back({lead, static_cast<uint32_t>(r)});
    }
    std::sort(keyed.begin(), keyed.end(), [&folded](const Keyed &a, const Keyed &b) {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        return folded.value(a.row) < folded.value(b.row);
    });
    order_.reserve(keyed.size());
    for (const Keyed &k : keyed)
        order_.push_back(k.row);
}

void SortedIndex::lookupPrefix(std::string_view foldedPrefix, std::vector<uint32_t> &rows) const
{
    const auto first =
        std::lower_bound(order_.begin(), order_.end(), foldedPrefix,
                         [this](uint32_t row, std::string_view key) { return folded_.value(row) < key; });
    auto last = first;
    while (last != order_.end() && folded_.value(*last).starts_with(foldedPrefix))
        ++last;
    const size_t start = rows.size();
    rows.insert(rows.end(), first, last);
    std::sort(rows.begin() + static_cast<std::ptrdiff_t>(start), rows.end());
}

void scanContains(const FoldedColumn &folded, const adb::ColumnData &column, std::string_view needle,
                  std::vector<uint32_t> &rows)
{
    // memchr for the needle's rarest byte in this column, then compare the whole needle around it.
    size_t anchor = 0;
    for (size_t i = 1; i < needle.size(); ++i) {
        if (folded.byteCounts[static_cast<unsigned char>(needle[i])] <
            folded.byteCounts[static_cast<unsigned char>(needle[anchor])])
            anchor = i;
    }
    const char anchorByte = needle[anchor];
    const char *base = folded.bytes.data();
    const size_t total = folded.bytes.size();
    const std::vector<uint32_t> &offsets = folded.offsets;
    const size_t rowCount = column.size();
    size_t pos = anchor;
    size_t row = 0;
    while (pos < total) {
        const void *hit = std::memchr(base + pos, anchorByte, total - pos);
        if (hit == nullptr)
            break;
        const size_t at = static_cast<const char *>(hit) - base;
        const size_t start = at - anchor;
        if (offsets[row + 1] <= start)
            row = std::upper_bound(offsets.begin() + row + 1, offsets.end(), start) - offsets.begin() - 1;
        // A candidate that starts before its row or runs into the next one is no match.
        const size_t rowEnd = offsets[row + 1];
        if (start >= offsets[row] && start + needle.size() <= rowEnd &&
            std::memcmp(base + start, needle.data(), needle.size()) == 0) {
            if (!column.isNull(row))
                rows.push_back(static_cast<uint32_t>(row));
            pos = rowEnd + anchor;
            if (++row >= rowCount)
                break;
            continue;
        }
        pos = at + 1;
    }
}

CachedTable::CachedTable(adb::TableData data) : data_(std::move(data))
{
    foldedNames_.reserve(data_.columns.size());
    for (const auto &column : data_.columns)
        foldedNames_.push_back(QString::fromStdString(column.name).toCaseFolded());
    folded_.resize(data_.columns.size());
    exact_.resize(data_.columns.size());
    sorted_.resize(data_.columns.size());
}

CachedTable::~CachedTable() = default;

int CachedTable::columnIndex(const QString &name) const
{
    const QString key = name.toCaseFolded();
    for (size_t i = 0; i < foldedNames_.size(); ++i) {
        if (foldedNames_[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

QString CachedTable::columnName(int column) const
{
    return QString::fromStdString(data_.columns[column].name);
}

const FoldedColumn &CachedTable::folded(int column) const
{
    std::lock_guard lock(buildMutex_);
    auto &slot = folded_[column];
    if (!slot)
        slot = foldColumn(data_.column(column));
    return *slot;
}

const ExactIndex &CachedTable::exactIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = exact_[column];
    if (!slot)
        slot = std::make_unique<ExactIndex>(foldedColumn, data_.column(column));
    return *slot;
}

const SortedIndex &CachedTable::sortedIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = sorted_[column];
    if (!slot)
        slot = std::make_unique<SortedIndex>(foldedColumn, data_.column(column));
    return *slot;
}

std::optional<std::vector<uint32_t>> CachedTable::filter(int column, const LikePattern &pattern) const
{
    const adb::ColumnData &values = data_.column(column);
    const size_t rows = values.size();
    std::vector<uint32_t> result;
    const std::string &needle = pattern.needle();

    switch (pattern.shape()) {
    case LikePattern::Shape::Exact:
        exactIndex(column).lookup(needle, result);
        return result;
    case LikePattern::Shape::AnyNonNull: {
        bool anyNull = false;
        for (size_t r = 0; r < rows && !anyNull; ++r)
            anyNull = values.isNull(r);
        if (!anyNull)
            return std::nullopt;
        for (size_t r = 0; r < rows; ++r) {
            if (!values.isNull(r))
                result.push_back(static_cast<uint32_t>(r));
        }
        return result;
    }
    case LikePattern::Shape::Prefix:
    case LikePattern::Shape::Suffix: {
        const FoldedColumn &f = folded(column);
        const bool prefix = pattern.shape() == LikePattern::Shape::Prefix;
        const char *base = f.bytes.data();
        for (size_t r = 0; r < rows; ++r) {
            const size_t begin = f.offsets[r];
            const size_t length = f.offsets[r + 1] - begin;
            if (length < needle.size() || values.isNull(r))
                continue;
            const size_t at = prefix ? begin : begin + length - needle.size();
            if (std::memcmp(base + at, needle.data(), needle.size()) == 0)
                result.push_back(static_cast<uint32_t>(r));
        }
        return result;
    }
    case LikePattern::Shape::Contains:
        scanContains(folded(column), values, needle, result);
        return result;
    case LikePattern::Shape::General:
        break;
    }

    const FoldedColumn &f = folded(column);
    if (!pattern.requiredLiteral().empty()) {
        // Only rows holding the pattern's longest literal can match: let the scan find them first.
        std::vector<uint32_t> candidates;
        scanContains(f, values, pattern.requiredLiteral(), candidates);
        for (const uint32_t r : candidates) {
            if (pattern.matchesFolded(f.value(r)))
                result.push_back(r);
        }
        return result;
    }
    for (size_t r = 0; r < rows; ++r) {
        if (!values.isNull(r) && pattern.matchesFolded(f.value(r)))
            result.push_back(static_cast<uint32_t>(r));
    }
    return result;
}

} // namespace dataset
