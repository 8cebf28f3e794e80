#include "CachedTable.h"

#include "CaseFold.h"
#include "DataSetError.h"
#include "TableCache.h"

#include <access/MemoryHint.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <QCoreApplication>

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

// The fold of appendFolded, written straight into one buffer: a column of a million values is folded byte
// by byte through a table, decoding only the characters outside ASCII.
// A buffer of a million rows' worth: reserved at once, on large pages where the system has them (one
// page fault per 4 KiB would otherwise cost as much as filling it).
template <typename Buffer> void reserveLarge(Buffer &buffer, size_t count)
{
    buffer.reserve(count);
    adb::adviseLargePages(buffer.data(), buffer.capacity() * sizeof(*buffer.data()));
}

inline char lowerAscii(unsigned char b)
{
    return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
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

inline void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

std::unique_ptr<FoldedColumn> foldColumn(const adb::ColumnData &column)
{
    static const auto lower = [] {
        std::array<char, 128> table{};
        for (int b = 0; b < 128; ++b)
            table[static_cast<size_t>(b)] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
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

} // namespace

namespace {

// Rows whose folded value equals `needle` (`whole`) or starts with it, from the folded column when there
// is one, else from the values themselves: a value is folded only when it holds a byte outside ASCII,
// which spares a first search the fold of the whole column.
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

// scanContains on the values as read, for a column not folded yet and an ASCII needle: folding a large
// column costs a first search more than the scan itself. ASCII folds byte for byte, and of all other
// characters only U+017F (long s) and U+212A (Kelvin sign) fold into ASCII; so the needle is looked for
// with ASCII letter case ignored, and only values holding one of those two are folded, one at a time.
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
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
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

CachedTable::CachedTable(adb::TableData data)
    : name_(std::move(data.name)), columns_(std::move(data.columns)), rowCount_(data.rowCount()),
      columnData_(std::make_unique<std::atomic<const adb::ColumnData *>[]>(columns_.size()))
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(data.data[c])));
        columnData_[c].store(owned_.back().get(), std::memory_order_release);
    }
    init();
}

CachedTable::CachedTable(TableSource source, std::string name, std::vector<adb::ColumnInfo> columns,
                         std::vector<uint32_t> locations, std::vector<std::pair<int, adb::ColumnData>> read)
    : name_(std::move(name)), columns_(std::move(columns)), rowCount_(locations.size()),
      source_(std::move(source)), locations_(std::move(locations)),
      columnData_(std::make_unique<std::atomic<const adb::ColumnData *>[]>(columns_.size()))
{
    for (auto &[column, values] : read) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(values)));
        columnData_[static_cast<size_t>(column)].store(owned_.back().get(), std::memory_order_release);
    }
    init();
}

void CachedTable::init()
{
    foldedNames_.reserve(columns_.size());
    for (const auto &column : columns_)
        foldedNames_.push_back(QString::fromStdString(column.name).toCaseFolded());
    folded_.resize(columns_.size());
    exact_.resize(columns_.size());
    sorted_.resize(columns_.size());
    rawScanAids_.resize(columns_.size());
}

CachedTable::~CachedTable() = default;

const adb::ColumnData *CachedTable::readColumn(int column) const
{
    return columnData_[static_cast<size_t>(column)].load(std::memory_order_acquire);
}

const adb::ColumnData &CachedTable::column(int column) const
{
    if (const adb::ColumnData *values = readColumn(column))
        return *values;
    readColumns({column});
    return *readColumn(column);
}

bool CachedTable::allRead() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (!readColumn(c))
            return false;
    }
    return true;
}

void CachedTable::readAll() const
{
    std::vector<int> wanted;
    for (int c = 0; c < columnCount(); ++c) {
        if (!readColumn(c))
            wanted.push_back(c);
    }
    if (!wanted.empty())
        readColumns(std::move(wanted));
}

namespace {

// The table's file again, refused when it is no longer the version the table was read from.
std::unique_ptr<adb::Database> reopen(const TableSource &source)
{
    auto database = openDataFile(source.path, source.password);
    if (stampOf(source.nativePath) != source.stamp)
        throw DataSetError(fileErrorMessage(
            source.path, QCoreApplication::translate("DataSet", "文件在读取后已被替换，请重新查询。")));
    return database;
}

} // namespace

void CachedTable::readColumns(std::vector<int> wanted) const
{
    std::lock_guard lock(readMutex_);
    std::erase_if(wanted, [this](int c) { return readColumn(c) != nullptr; });
    if (wanted.empty())
        return;
    const TableSource &source = *source_;
    const auto database = reopen(source);
    std::vector<std::string> names;
    for (const int c : wanted)
        names.push_back(columns_[static_cast<size_t>(c)].name);
    adb::Error error;
    auto data = database->readColumns(name_, names, nullptr, &error);
    if (!data)
        throwReadError(error, source.path, source.tableName);
    if (data->rowCount() != rowCount_)
        throw DataSetError(fileErrorMessage(
            source.path, QCoreApplication::translate("DataSet", "文件在读取后已被替换，请重新查询。")));
    for (size_t k = 0; k < wanted.size(); ++k) {
        owned_.push_back(std::make_unique<adb::ColumnData>(std::move(data->data[k])));
        columnData_[static_cast<size_t>(wanted[k])].store(owned_.back().get(), std::memory_order_release);
    }
}

adb::TableData CachedTable::readRows(const std::vector<uint32_t> &rows) const
{
    adb::TableData result;
    if (!source_ || allRead()) {
        result.name = name_;
        result.columns = columns_;
        for (int c = 0; c < columnCount(); ++c) {
            const adb::ColumnData &values = column(c);
            adb::ColumnData &out = result.data.emplace_back();
            for (const uint32_t row : rows) {
                if (values.isNull(row))
                    out.appendNull();
                else
                    out.append(values.value(row));
            }
        }
        return result;
    }
    std::vector<uint32_t> locations;
    locations.reserve(rows.size());
    for (const uint32_t row : rows)
        locations.push_back(locations_[row]);
    const TableSource &source = *source_;
    const auto database = reopen(source);
    adb::Error error;
    auto data = database->readRowsAt(name_, locations, &error);
    if (!data)
        throwReadError(error, source.path, source.tableName);
    if (data->columns.size() != columns_.size())
        throw DataSetError(fileErrorMessage(
            source.path, QCoreApplication::translate("DataSet", "文件在读取后已被替换，请重新查询。")));
    return std::move(*data);
}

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
    return QString::fromStdString(columns_[static_cast<size_t>(column)].name);
}

const FoldedColumn &CachedTable::folded(int column) const
{
    std::lock_guard lock(buildMutex_);
    auto &slot = folded_[column];
    if (!slot)
        slot = foldColumn(this->column(column));
    return *slot;
}

const ExactIndex &CachedTable::exactIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = exact_[column];
    if (!slot)
        slot = std::make_unique<ExactIndex>(foldedColumn, this->column(column));
    return *slot;
}

const FoldedColumn *CachedTable::builtFolded(int column) const
{
    std::lock_guard lock(buildMutex_);
    return folded_[static_cast<size_t>(column)].get();
}

const RawScanAid &CachedTable::rawScanAid(int column) const
{
    const adb::ColumnData &values = this->column(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = rawScanAids_[static_cast<size_t>(column)];
    if (!slot)
        slot = std::make_unique<RawScanAid>(makeRawScanAid(values));
    return *slot;
}

const ExactIndex *CachedTable::builtExactIndex(int column) const
{
    std::lock_guard lock(buildMutex_);
    return exact_[static_cast<size_t>(column)].get();
}

const SortedIndex &CachedTable::sortedIndex(int column) const
{
    const FoldedColumn &foldedColumn = folded(column);
    std::lock_guard lock(buildMutex_);
    auto &slot = sorted_[column];
    if (!slot)
        slot = std::make_unique<SortedIndex>(foldedColumn, this->column(column));
    return *slot;
}

std::optional<std::vector<uint32_t>> CachedTable::filter(int column, const LikePattern &pattern) const
{
    const adb::ColumnData &values = this->column(column);
    const size_t rows = values.size();
    std::vector<uint32_t> result;
    const std::string &needle = pattern.needle();

    switch (pattern.shape()) {
    case LikePattern::Shape::Exact: {
        if (const ExactIndex *index = builtExactIndex(column)) {
            index->lookup(needle, result);
            return result;
        }
        // Without its index a column is scanned: a few milliseconds, where building the index first
        // would cost a first search many times that. Callers with many lookups build it (exactIndex).
        scanStart(values, builtFolded(column), needle, true, result);
        return result;
    }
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
        scanStart(values, builtFolded(column), needle, false, result);
        return result;
    case LikePattern::Shape::Suffix: {
        const FoldedColumn &f = folded(column);
        const char *base = f.bytes.data();
        for (size_t r = 0; r < rows; ++r) {
            const size_t begin = f.offsets[r];
            const size_t length = f.offsets[r + 1] - begin;
            if (length < needle.size() || values.isNull(r))
                continue;
            if (std::memcmp(base + begin + length - needle.size(), needle.data(), needle.size()) == 0)
                result.push_back(static_cast<uint32_t>(r));
        }
        return result;
    }
    case LikePattern::Shape::Contains:
        // A needle beyond ASCII may match characters that fold to other bytes: the folded copy serves it.
        if (const FoldedColumn *f = builtFolded(column); f || !isAscii(needle))
            scanContains(f ? *f : folded(column), values, needle, result);
        else
            scanContainsRaw(values, rawScanAid(column), needle, result);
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
