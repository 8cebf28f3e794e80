/*
 * Turns parts held in memory into the rows that an import reads, and turns such rows back into
 * parts. PartStore::import() for a vector checks the parts first, wraps them in PartsInMemory and
 * passes that to the store's own row-by-row import. The two listing methods collect what visit()
 * hands out and differ only in whether photos are asked for.
 */
#include "PartRows.h"

#include "PartStore.h"
#include "StoredPart.h"

#include <QDateTime>

namespace myparts {
namespace {

// Parts already in memory (the program's own import, tests), each turned into UTF-8 when its turn comes.
class PartsInMemory : public PartRows
{
public:
    explicit PartsInMemory(const std::vector<Part> &parts) : parts_(parts) {}

    const PartBytes *next() override
    {
        if (next_ == parts_.size())
            return nullptr;
        const Part &part = parts_[next_++];
        for (size_t i = 0; i < std::size(kFieldLimits); ++i) {
            // utf8_ owns the bytes that row_.texts only views. Refilling it for the next part ends
            // the views of the row before, which is why a row lasts until the next call.
            utf8_[i] = (part.*kFieldLimits[i].member).toUtf8();
            row_.texts[i] = std::string_view(utf8_[i].constData(), size_t(utf8_[i].size()));
        }
        row_.origin = part.origin;
        row_.addedMs = timeMs(part.added);
        row_.changedMs = timeMs(part.changed);
        row_.photoPng = part.photoPng;
        return &row_;
    }
    // Nothing is checked while handing out: import() runs checkImport() over the vector
    // beforehand.
    bool failed() const override { return false; }
    size_t expectedRows() const override { return parts_.size() - next_; }

private:
    static std::optional<int64_t> timeMs(const QDateTime &time)
    {
        return time.isValid() ? std::optional<int64_t>(time.toMSecsSinceEpoch()) : std::nullopt;
    }

    // Held by reference, so the vector must outlive this object and stay unchanged.
    const std::vector<Part> &parts_;
    size_t next_ = 0;
    std::array<QByteArray, std::size(kFieldLimits)> utf8_;
    PartBytes row_;
};

} // namespace

Part partOf(const PartBytes &row)
{
    Part part;
    for (size_t i = 0; i < std::size(kFieldLimits); ++i)
        part.*kFieldLimits[i].member = QString::fromUtf8(row.texts[i].data(), qsizetype(row.texts[i].size()));
    part.origin = row.origin;
    if (row.addedMs)
        part.added = timeOf(*row.addedMs);
    if (row.changedMs)
        part.changed = timeOf(*row.changedMs);
    part.photoPng = row.photoPng;
    return part;
}

std::vector<Part> PartStore::all()
{
    std::vector<Part> parts;
    visit([&](const Part &part) { parts.push_back(part); }, Photos::LeftOut);
    return parts;
}

std::vector<Part> PartStore::allWithPhotos()
{
    std::vector<Part> parts;
    visit([&](const Part &part) { parts.push_back(part); }, Photos::Included);
    return parts;
}

ImportResult PartStore::import(const std::vector<Part> &parts, bool dryRun)
{
    checkImport(parts);
    PartsInMemory rows(parts);
    return import(rows, dryRun);
}

} // namespace myparts
