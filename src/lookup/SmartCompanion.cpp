#include "SmartCompanion.h"

#include "dataset/CachedTable.h"
#include "dataset/CaseFold.h"

#include <mutex>

namespace {

std::string folded(const QString &code)
{
    const QByteArray utf8 = code.toUtf8();
    return dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// The companion changes only when the user's parts do: its code index is kept until another one is asked.
std::shared_ptr<const SmartCodeIndex> codeIndexOf(const std::shared_ptr<const dataset::CachedTable> &table,
                                                  int column)
{
    static std::mutex mutex;
    static std::weak_ptr<const dataset::CachedTable> indexedTable;
    static std::shared_ptr<const SmartCodeIndex> index;
    const std::lock_guard lock(mutex);
    if (!index || indexedTable.lock() != table) {
        index.reset();
        index = std::make_shared<const SmartCodeIndex>(table->folded(column));
        indexedTable = table;
    }
    return index;
}

} // namespace

std::vector<SmartHit> withCompanionHits(std::vector<SmartHit> fileHits, const QString &typed,
                                        const std::shared_ptr<const dataset::CachedTable> &companion,
                                        size_t fileRows, size_t limit)
{
    if (!companion || companion->rowCount() == 0)
        return fileHits;
    const int column = companion->columnIndex(QStringLiteral("SMD_code"));
    if (column < 0)
        return fileHits;
    std::shared_ptr<const SmartCodeIndex> near;
    if (!smartIsLong(typed) && smartNormalise(typed).toUcs4().size() >= 3)
        near = codeIndexOf(companion, column);
    const dataset::ExactIndex &exact = companion->exactIndex(column);
    std::vector<SmartHit> mine = smartRank(
        typed,
        [&](const QString &code) {
            std::vector<uint32_t> rows;
            exact.lookup(folded(code), rows);
            return rows;
        },
        [&](const QString &prefix) {
            std::vector<uint32_t> rows;
            companion->sortedIndex(column).lookupPrefix(folded(prefix), rows);
            return rows;
        },
        near.get(), limit);
    if (mine.empty())
        return fileHits;

    std::vector<SmartHit> merged;
    merged.reserve(std::min(limit, fileHits.size() + mine.size()));
    size_t f = 0;
    size_t m = 0;
    while (merged.size() < limit && (f < fileHits.size() || m < mine.size())) {
        if (m < mine.size() && (f == fileHits.size() || mine[m].rank <= fileHits[f].rank)) {
            SmartHit hit = std::move(mine[m++]);
            hit.row = static_cast<uint32_t>(fileRows + hit.row);
            merged.push_back(std::move(hit));
        } else {
            merged.push_back(std::move(fileHits[f++]));
        }
    }
    return merged;
}
