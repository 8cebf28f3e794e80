// The values of a folded column one character away from a text, without scanning them: every value of
// kMinLength to kMaxLength characters is kept as its deletion neighbourhood (the value with each one
// character left out) in a hash table laid out flat: 8 bytes a character of the values, up to 8 more for
// its buckets. Built in three passes over the values, without sorting.
//
// Answers are likely, not certain (two keys may share a hash): look each one up before using it.
//
//   values "1am", "1a4", "1am6":  replacements(U"1bm", 1) -> {'a'};  insertions(U"1m6") -> {{1, 'a'}}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dataset {

struct FoldedColumn;

class NeighbourIndex
{
public:
    static constexpr size_t kMinLength = 3;
    static constexpr size_t kMaxLength = 13;

    // NULL and empty values contribute nothing.
    explicit NeighbourIndex(const FoldedColumn &values);

    // The characters c for which `text` with text[position] replaced by c is a value (c == text[position]
    // included), each once, in the table order of the first value with it.
    std::vector<char32_t> replacements(const std::u32string &text, size_t position) const;
    // The (position, character) for which `text` with the character inserted before `position` (at the end
    // for text.size()) is a value, each once, by position, then in table order.
    std::vector<std::pair<size_t, char32_t>> insertions(const std::u32string &text) const;

    size_t entryCount() const { return entries_.size(); }

private:
    struct Entry
    {
        uint32_t check;        // the key's high half; the bucket stands for its low bits
        uint32_t position : 4; // of the character left out
        uint32_t character : 28;
    };
    static_assert(sizeof(Entry) == 8);
    static_assert(kMaxLength <= 16, "positions are kept in four bits");

    std::vector<Entry> entries_;   // by bucket
    std::vector<uint32_t> starts_; // bucket b's entries are [starts_[b], starts_[b + 1])
    uint64_t mask_ = 0;

    // The distinct (position, character) of the entries with the key, in table order.
    std::vector<std::pair<size_t, char32_t>> withKey(uint64_t key) const;
};

} // namespace dataset
