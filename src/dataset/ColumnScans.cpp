// The scans of a column for a LIKE pattern, and the folded copy of a column.
#include "ColumnScans.h"

#include "CaseFold.h"
#include "access/text/AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace dataset {

namespace {

inline char lowerAscii(unsigned char b)
{
    return static_cast<char>(adb::text::asciiLower(b));
}

std::array<uint64_t, 256> countBytes(std::string_view text)
{
    // Four counts interleaved: a run of one byte would otherwise wait on its own last increment.
    std::array<std::array<uint64_t, 256>, 4> counts{};
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++counts[0][bytes[i]];
        ++counts[1][bytes[i + 1]];
        ++counts[2][bytes[i + 2]];
        ++counts[3][bytes[i + 3]];
    }
    for (; i < size; ++i)
        ++counts[0][bytes[i]];
    std::array<uint64_t, 256> total{};
    for (size_t b = 0; b < 256; ++b)
        total[b] = counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b];
    return total;
}

// The counts only choose which byte of a needle a scan looks for first, so a large column is sampled:
// windows spread evenly over it show which bytes are rare as well as the whole does.
std::array<uint64_t, 256> sampleByteCounts(std::string_view text)
{
    constexpr size_t window = 64 * 1024;
    constexpr size_t windows = 64;
    if (text.size() <= window * windows)
        return countBytes(text);
    std::array<uint64_t, 256> total{};
    const size_t stride = (text.size() - window) / (windows - 1);
    for (size_t w = 0; w < windows; ++w) {
        const std::array<uint64_t, 256> counts = countBytes(text.substr(w * stride, window));
        for (size_t b = 0; b < 256; ++b)
            total[b] += counts[b];
    }
    return total;
}

} // namespace

// The fold of appendFolded, written straight into one buffer: a column of a million values is folded byte
// by byte through a table, decoding only the characters outside ASCII.
std::unique_ptr<FoldedColumn> foldColumn(const adb::ColumnData &column)
{
    static const auto lower = [] {
        std::array<char, 128> table{};
        for (int b = 0; b < 128; ++b)
            table[static_cast<size_t>(b)] = static_cast<char>(adb::text::asciiLower(b));
        return table;
    }();
    auto folded = std::make_unique<FoldedColumn>();
    const size_t rows = column.size();
    std::string &out = folded->bytes;
    reserveLarge(out, column.offsets().back() + column.offsets().back() / 16 + 64);
    out.resize(out.capacity());
    size_t used = 0;
    std::string wide;
    reserveLarge(folded->offsets, rows + 1);
    folded->offsets.push_back(0);
    for (size_t row = 0; row < rows; ++row) {
        const std::string_view value = column.isNull(row) ? std::string_view() : column.value(row);
        size_t pos = 0;
        while (pos < value.size()) {
            // Room for the rest of the value as it is, or for one folded character (at most 4 bytes).
            if (used + value.size() - pos + 4 > out.size())
                out.resize(std::max(out.size() + out.size() / 4, used + value.size() + 4096));
            char *dst = out.data() + used;
            const size_t start = pos;
            while (pos < value.size() && static_cast<unsigned char>(value[pos]) < 0x80) {
                *dst++ = lower[static_cast<unsigned char>(value[pos])];
                ++pos;
            }
            used += pos - start;
            if (pos < value.size()) {
                wide.clear();
                appendUtf8(foldCodePoint(decodeUtf8(value, pos)), wide);
                std::memcpy(out.data() + used, wide.data(), wide.size());
                used += wide.size();
            }
        }
        folded->offsets.push_back(static_cast<uint32_t>(used));
    }
    out.resize(used);
    if (out.capacity() > used + used / 8 + 4096)
        out.shrink_to_fit();
    folded->byteCounts = sampleByteCounts(out);
    return folded;
}

void scanStart(const adb::ColumnData &values, const FoldedColumn *folded, std::string_view needle, bool whole,
               std::vector<uint32_t> &rows)
{
    const size_t count = values.size();
    const size_t n = needle.size();
    if (folded) {
        const char *base = folded->bytes.data();
        for (size_t r = 0; r < count; ++r) {
            const size_t begin = folded->offsets[r];
            const size_t length = folded->offsets[r + 1] - begin;
            if ((whole ? length == n : length >= n) && !values.isNull(r) &&
                std::memcmp(base + begin, needle.data(), n) == 0)
                rows.push_back(static_cast<uint32_t>(r));
        }
        return;
    }
    std::string scratch;
    for (size_t r = 0; r < count; ++r) {
        if (values.isNull(r))
            continue;
        const std::string_view value = values.value(r);
        // Up to the first byte outside ASCII the fold is byte for byte, and adds bytes after it.
        bool slow = false;
        bool match = true;
        const size_t end = whole ? value.size() : std::min(value.size(), n);
        size_t i = 0;
        for (; i < end; ++i) {
            const auto b = static_cast<unsigned char>(value[i]);
            if (b >= 0x80) {
                slow = true;
                break;
            }
            if (i >= n || lowerAscii(b) != needle[i]) {
                match = false;
                break;
            }
        }
        if (slow) {
            scratch.clear();
            appendFolded(value, scratch);
            match = whole ? scratch == needle : std::string_view(scratch).starts_with(needle);
        } else if (match) {
            match = whole ? value.size() == n : value.size() >= n;
        }
        if (match)
            rows.push_back(static_cast<uint32_t>(r));
    }
}

namespace {

// Where the needle's rarest byte is, by `countOf` (how often a byte occurs in the column scanned).
template <typename CountOf> size_t rarestByte(std::string_view needle, const CountOf &countOf)
{
    size_t anchor = 0;
    for (size_t i = 1; i < needle.size(); ++i) {
        if (countOf(needle[i]) < countOf(needle[anchor]))
            anchor = i;
    }
    return anchor;
}

} // namespace

void scanContains(const FoldedColumn &folded, const adb::ColumnData &column, std::string_view needle,
                  std::vector<uint32_t> &rows)
{
    // memchr for the needle's rarest byte in this column, then compare the whole needle around it.
    const size_t anchor =
        rarestByte(needle, [&](char c) { return folded.byteCounts[static_cast<unsigned char>(c)]; });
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

// Eight bytes at a time: this runs over whole columns.
bool isAscii(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

RawScanAid makeRawScanAid(const adb::ColumnData &values)
{
    const std::vector<uint32_t> &offsets = values.offsets();
    const std::string_view all(values.bytes().data(), offsets[values.size()]);
    RawScanAid aid;
    aid.byteCounts = sampleByteCounts(all);
    std::vector<uint32_t> &rows = aid.foldingToAscii;
    for (const std::string_view sequence : {std::string_view("\xC5\xBF"), std::string_view("\xE2\x84\xAA")}) {
        size_t from = 0;
        for (size_t at = all.find(sequence); at != std::string_view::npos; at = all.find(sequence, at)) {
            const size_t r = static_cast<size_t>(
                std::upper_bound(offsets.begin() + from + 1, offsets.end(), at) - offsets.begin() - 1);
            if (!values.isNull(r))
                rows.push_back(static_cast<uint32_t>(r));
            from = r;
            at = offsets[r + 1];
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return aid;
}

void scanContainsRaw(const adb::ColumnData &values, const RawScanAid &aid, std::string_view needle,
                     std::vector<uint32_t> &rows)
{
    const size_t count = values.size();
    const std::vector<uint32_t> &offsets = values.offsets();
    const std::string_view all(values.bytes().data(), offsets[count]);
    const size_t n = needle.size();
    const auto rowOf = [&](size_t at, size_t from) {
        return static_cast<size_t>(std::upper_bound(offsets.begin() + from + 1, offsets.end(), at) -
                                   offsets.begin() - 1);
    };

    // The needle's rarest byte in either letter case, then the whole needle around it, within one value.
    const auto upper = adb::text::asciiUpper<char>;
    const auto countOf = [&](char c) {
        const uint64_t n = aid.byteCounts[static_cast<unsigned char>(c)];
        return upper(c) == c ? n : n + aid.byteCounts[static_cast<unsigned char>(upper(c))];
    };
    const size_t anchor = rarestByte(needle, countOf);
    const char first = needle[anchor];
    const char other = upper(first);
    // Where the next byte of either case lies; the end when there is none.
    const auto findFrom = [&](char c, size_t from) { return std::min(all.find(c, from), all.size()); };
    size_t nextFirst = findFrom(first, 0);
    size_t nextOther = other == first ? all.size() : findFrom(other, 0);
    size_t pos = anchor;
    size_t row = 0;
    while (pos < all.size()) {
        if (nextFirst < pos)
            nextFirst = findFrom(first, pos);
        if (nextOther < pos)
            nextOther = findFrom(other, pos);
        const size_t hit = std::min(nextFirst, nextOther);
        if (hit >= all.size())
            break;
        const size_t start = hit - anchor;
        if (offsets[row + 1] <= start)
            row = rowOf(start, row);
        const size_t rowEnd = offsets[row + 1];
        size_t i = 0;
        if (start >= offsets[row]) {
            while (i < n && start + i < rowEnd &&
                   lowerAscii(static_cast<unsigned char>(all[start + i])) == needle[i])
                ++i;
        }
        if (i == n) {
            if (!values.isNull(row))
                rows.push_back(static_cast<uint32_t>(row));
            pos = rowEnd + anchor;
            if (++row >= count)
                break;
            continue;
        }
        pos = hit + 1;
    }

    // Values with a character that folds into ASCII, not found above: folded whole.
    std::vector<uint32_t> more;
    std::string folded;
    for (const uint32_t r : aid.foldingToAscii) {
        if (std::binary_search(rows.begin(), rows.end(), r))
            continue;
        folded.clear();
        appendFolded(values.value(r), folded);
        if (folded.find(needle) != std::string::npos)
            more.push_back(r);
    }
    if (!more.empty()) {
        const size_t found = rows.size();
        rows.insert(rows.end(), more.begin(), more.end());
        std::inplace_merge(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(found), rows.end());
    }
}

} // namespace dataset
