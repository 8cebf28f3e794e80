#include "NeighbourIndex.h"

#include "CachedTable.h"
#include "CaseFold.h"

#include <algorithm>
#include <array>

namespace dataset {

namespace {

constexpr size_t kNoneLeftOut = size_t(-1);

uint64_t keyOf(const char32_t *text, size_t size, size_t leftOut)
{
    uint64_t key = 0x9e3779b97f4a7c15ull ^ (leftOut < size ? size - 1 : size);
    for (size_t k = 0; k < size; ++k) {
        if (k == leftOut)
            continue;
        key = (key ^ text[k]) * 0xff51afd7ed558ccdull;
        key ^= key >> 29;
    }
    return key;
}

} // namespace

NeighbourIndex::NeighbourIndex(const FoldedColumn &values)
{
    const size_t rows = values.offsets.empty() ? 0 : values.offsets.size() - 1;
    // Calls visit(key, position, character) for every character of every value of a length indexed.
    const auto forEachKey = [&](const auto &visit) {
        std::array<char32_t, kMaxLength> text;
        for (size_t row = 0; row < rows; ++row) {
            const std::string_view value = values.value(row);
            if (value.size() < kMinLength || value.size() > 4 * text.size()) // at most four bytes a character
                continue;
            size_t length = 0;
            for (size_t pos = 0; pos < value.size() && length <= text.size();) {
                const auto byte = static_cast<unsigned char>(value[pos]);
                const char32_t c = byte < 0x80 ? char32_t(value[pos++]) : decodeUtf8(value, pos);
                if (length < text.size())
                    text[length] = c;
                ++length;
            }
            if (length < kMinLength || length > text.size())
                continue;
            for (size_t k = 0; k < length; ++k)
                visit(keyOf(text.data(), length, k), k, text[k]);
        }
    };
    size_t count = 0;
    forEachKey([&](uint64_t, size_t, char32_t) { ++count; });
    size_t buckets = 1;
    while (buckets < count)
        buckets *= 2;
    mask_ = buckets - 1;
    // Counted into starts_[b + 2], summed into the ends of the buckets there; placing an entry moves its
    // bucket's end down to its start. Entries of a bucket lie in reverse table order.
    starts_.assign(buckets + 2, 0);
    forEachKey([&](uint64_t key, size_t, char32_t) { ++starts_[(key & mask_) + 2]; });
    for (size_t b = 2; b < starts_.size(); ++b)
        starts_[b] += starts_[b - 1];
    entries_.resize(count);
    forEachKey([&](uint64_t key, size_t position, char32_t character) {
        entries_[--starts_[(key & mask_) + 2]] = {uint32_t(key >> 32), uint32_t(position),
                                                  uint32_t(character)};
    });
    starts_.erase(starts_.begin(), starts_.begin() + 2);
    starts_.push_back(uint32_t(count));
}

std::vector<std::pair<size_t, char32_t>> NeighbourIndex::withKey(uint64_t key) const
{
    // A value stored in many rows counts once: its entries repeat the same position and character.
    std::vector<std::pair<size_t, char32_t>> found;
    if (entries_.empty())
        return found;
    const size_t bucket = key & mask_;
    for (uint32_t i = starts_[bucket + 1]; i-- > starts_[bucket];) { // in table order
        const std::pair<size_t, char32_t> entry{entries_[i].position, entries_[i].character};
        if (entries_[i].check == uint32_t(key >> 32) &&
            std::find(found.begin(), found.end(), entry) == found.end())
            found.push_back(entry);
    }
    return found;
}

std::vector<char32_t> NeighbourIndex::replacements(const std::u32string &text, size_t position) const
{
    std::vector<char32_t> out;
    if (position >= text.size())
        return out;
    for (const auto &[at, character] : withKey(keyOf(text.data(), text.size(), position))) {
        if (at == position) // a key shared by chance may carry another position
            out.push_back(character);
    }
    return out;
}

std::vector<std::pair<size_t, char32_t>> NeighbourIndex::insertions(const std::u32string &text) const
{
    std::vector<std::pair<size_t, char32_t>> out;
    for (const auto &entry : withKey(keyOf(text.data(), text.size(), kNoneLeftOut))) {
        if (entry.first <= text.size()) // a key shared by chance may carry any position
            out.push_back(entry);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

} // namespace dataset
