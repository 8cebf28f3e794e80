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

IdentitySet::IdentitySet() = default;

size_t IdentitySet::Hash::operator()(const unsigned char *key) const
{
    return std::hash<std::string_view>()(keyOf(key));
}

bool IdentitySet::Equal::operator()(const unsigned char *a, const unsigned char *b) const
{
    return keyOf(a) == keyOf(b);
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
    for (int i = 0; i < kDataFieldCount; ++i) {
        out = putLength(out, dataFields[i].size());
        if (!dataFields[i].empty())
            std::memcpy(out, dataFields[i].data(), dataFields[i].size());
        out += dataFields[i].size();
    }
    if (!keys_.insert(key).second)
        return false;
    used_ += size;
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
