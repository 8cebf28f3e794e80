#include "SmartCompanion.h"

#include "dataset/CachedTable.h"

std::vector<SmartHit> withCompanionHits(std::vector<SmartHit> fileHits, const SmartText &typed,
                                        const std::shared_ptr<const dataset::CachedTable> &companion,
                                        size_t fileRows, size_t limit, const SmartRowFilter &keep)
{
    if (!companion || companion->rowCount() == 0)
        return fileHits;
    const int column = companion->columnIndex(QStringLiteral("SMD_code"));
    if (column < 0)
        return fileHits;
    std::vector<SmartHit> mine = smartRankTable(*companion, column, typed, limit, keep);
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
