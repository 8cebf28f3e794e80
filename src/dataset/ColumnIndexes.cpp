// The indexes of a folded column: rows by value, and rows in value order.
#include "ColumnScans.h"

#include <algorithm>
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

inline void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace

ExactIndex::ExactIndex(const FoldedColumn &folded, const adb::ColumnData &column) : folded_(folded)
{
    const size_t rows = column.size();
    size_t slotCount = 16;
    while (slotCount < rows * 2)
        slotCount *= 2;
    reserveLarge(slots_, slotCount);
    slots_.assign(slotCount, Slot{});
    reserveLarge(next_, rows);
    next_.assign(rows, 0);
    mask_ = slotCount - 1;
    // The slots are reached at random, one cache miss each: the hash of a row some way ahead is taken
    // early and its slot fetched while the rows before it are placed.
    constexpr size_t ahead = 16;
    std::array<uint64_t, ahead> hashAhead{};
    const auto look = [&](size_t r) {
        const uint64_t hash = column.isNull(r) ? 0 : hashBytes(folded.value(r));
        hashAhead[r % ahead] = hash;
        prefetch(&slots_[hash & mask_]);
    };
    for (size_t k = 0; k < ahead && k < rows; ++k)
        look(rows - 1 - k);
    // Backwards, so each chain lists its rows in ascending order.
    for (size_t r = rows; r-- > 0;) {
        const uint64_t hash = hashAhead[r % ahead];
        if (r >= ahead)
            look(r - ahead);
        if (column.isNull(r))
            continue;
        const std::string_view key = folded.value(r);
        const uint32_t shortHash = shortHashOf(hash);
        size_t slot = hash & mask_;
        while (slots_[slot].head != 0) {
            if (slots_[slot].hash == shortHash && folded.value(slots_[slot].head - 1) == key)
                break;
            slot = (slot + 1) & mask_;
        }
        next_[r] = slots_[slot].head;
        slots_[slot] = Slot{static_cast<uint32_t>(r + 1), shortHash};
    }
}

void ExactIndex::lookup(std::string_view foldedKey, std::vector<uint32_t> &rows) const
{
    const uint64_t hash = hashBytes(foldedKey);
    const uint32_t shortHash = shortHashOf(hash);
    size_t slot = hash & mask_;
    while (slots_[slot].head != 0) {
        if (slots_[slot].hash == shortHash && folded_.value(slots_[slot].head - 1) == foldedKey) {
            for (uint32_t row = slots_[slot].head; row != 0; row = next_[row - 1])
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
    reserveLarge(keyed, rows);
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
    reserveLarge(order_, keyed.size());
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

} // namespace dataset
