/*
 * Converts a part's origin and times to and from their stored form, refuses parts that
 * partProblem() objects to, and finds duplicate rows for an import. For duplicates, insert()
 * encodes a row's data fields as one key in the current block, hashes it and probes the slot
 * table. Slots point into the blocks, so growing the table moves hashes and pointers while the key
 * bytes stay put.
 */
#include "StoredPart.h"

#include "PartCheck.h"
#include "PartStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace myparts {
namespace {

// Indexed by Origin's numeric value and searched the other way by originOf(), so the order must
// follow the enumerators; the parts table's CHECK lists the same names.
constexpr const char *originNames[] = {"typed", "photo", "import"};

} // namespace

QLatin1String originName(Origin origin)
{
    return QLatin1String(originNames[int(origin)]);
}

Origin originOf(const QString &name)
{
    for (size_t i = 0; i < std::size(originNames); ++i) {
        if (name == QLatin1String(originNames[i]))
            return Origin(i);
    }
    return Origin::Typed;
}

void checkPart(const Part &part)
{
    if (const QString problem = partProblem(part); !problem.isEmpty())
        throw MyPartsError(problem);
}

void checkImport(const std::vector<Part> &parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (const QString problem = partProblem(parts[i]); !problem.isEmpty())
            throw MyPartsError(QCoreApplication::translate("MyParts", "第 %1 个元件（%2）：%3")
                                   .arg(qulonglong(i + 1))
                                   .arg(parts[i].code, problem));
    }
}

namespace {

// Most keys are far smaller; a larger one gets a block of its own size.
constexpr size_t kKeyBlockBytes = 1 << 20;

size_t lengthBytes(size_t length)
{
    size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

unsigned char *putLength(unsigned char *out, size_t length)
{
    // The low seven bits go out first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02, which keyOf() reads back as 0x2C + (2 << 7).
    for (; length >= 0x80; length >>= 7)
        *out++ = static_cast<unsigned char>(length | 0x80);
    *out++ = static_cast<unsigned char>(length);
    return out;
}

// The key's bytes after its length.
std::string_view keyOf(const unsigned char *key)
{
    size_t length = 0;
    int shift = 0;
    for (; *key & 0x80; ++key, shift += 7)
        length |= size_t(*key & 0x7F) << shift;
    length |= size_t(*key++) << shift;
    return std::string_view(reinterpret_cast<const char *>(key), length);
}

} // namespace

IdentitySet::IdentitySet() : slots_(1024) {}

void IdentitySet::reserve(size_t rows)
{
    size_t size = slots_.size();
    // From 1024 slots and no keys, 3000 rows need 8192 slots, since 4096 / 2 is still below 3000.
    // The second test stops the doubling before size could pass the vector's limit.
    while (size / 2 < count_ + rows && size <= slots_.max_size() / 2)
        size *= 2;
    if (size != slots_.size())
        grow(size);
}

void IdentitySet::grow(size_t size)
{
    std::vector<Slot> old(size);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.key)
            continue;
        // The old table's keys are distinct, so the stored hash alone finds the new place and no
        // key bytes are read.
        size_t at = size_t(slot.hash) & mask;
        while (slots_[at].key)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

bool IdentitySet::insert(const std::string_view *dataFields)
{
    size_t length = 0;
    for (int i = 0; i < kDataFieldCount; ++i)
        length += lengthBytes(dataFields[i].size()) + dataFields[i].size();
    const size_t size = lengthBytes(length) + length;
    if (capacity_ - used_ < size) {
        capacity_ = std::max(kKeyBlockBytes, size);
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(capacity_));
        used_ = 0;
    }
    // The candidate is written where the next key goes; a row met before leaves the space for the next.
    unsigned char *const key = blocks_.back().get() + used_;
    unsigned char *out = putLength(key, length);
    // The length before each field keeps the boundaries apart: "ab", "c" and "a", "bc" join to the
    // same bytes but give different keys.
    for (int i = 0; i < kDataFieldCount; ++i) {
        out = putLength(out, dataFields[i].size());
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!dataFields[i].empty())
            std::memcpy(out, dataFields[i].data(), dataFields[i].size());
        out += dataFields[i].size();
    }
    const std::string_view bytes = keyOf(key);
    const uint64_t hash = std::hash<std::string_view>()(bytes);
    const size_t mask = slots_.size() - 1;
    size_t at = size_t(hash) & mask;
    for (; slots_[at].key; at = (at + 1) & mask) {
        if (slots_[at].hash == hash && keyOf(slots_[at].key) == bytes)
            return false;
    }
    slots_[at] = {hash, key};
    used_ += size;
    if (++count_ * 2 > slots_.size())
        grow(slots_.size() * 2);
    return true;
}

bool IdentitySet::insert(const Part &part)
{
    std::array<QByteArray, kDataFieldCount> utf8;
    std::array<std::string_view, kDataFieldCount> fields;
    for (size_t i = 0; i < size_t(kDataFieldCount); ++i) {
        utf8[i] = (part.*kFieldLimits[i].member).toUtf8();
        fields[i] = std::string_view(utf8[i].constData(), size_t(utf8[i].size()));
    }
    return insert(fields.data());
}

int64_t nowMs()
{
    return QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
}

QDateTime timeOf(int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace myparts
