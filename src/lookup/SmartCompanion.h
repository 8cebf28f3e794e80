// The seventh mode over a data set's companion table (the user's parts): its rows ranked by the same rules
// as the file's, and placed first within their rank.
//
//   file hits  {r1 "1AM" rank 1} {r9 "1A4" rank 6}     companion hits {k0 "IAM" rank 2}
//   merged     {r1 rank 1} {N+k0 rank 2} {r9 rank 6}   (N: the file table's rows)
#pragma once

#include "SmartSearch.h"

#include <memory>
#include <vector>

namespace dataset {
class CachedTable;
}

// The ranked rows of one table's code column, as smartSearch ranks the data file's.
std::vector<SmartHit> smartRankTable(const dataset::CachedTable &table, int column, const SmartText &text,
                                     size_t limit, const SmartRowFilter &keep = {});

// `fileHits` ranked over a table of `fileRows` rows; the companion's hits join them with row fileRows + k
// for its row k, first within each rank, at most `limit` in all. Without a companion (or one without an
// SMD_code column) the file's hits are returned as they are.
std::vector<SmartHit> withCompanionHits(std::vector<SmartHit> fileHits, const SmartText &typed,
                                        const std::shared_ptr<const dataset::CachedTable> &companion,
                                        size_t fileRows, size_t limit = kSmartRowLimit,
                                        const SmartRowFilter &keep = {});
