// The seventh mode over a data file's table and its companion table (the user's parts): both ranked by the
// same rules, the companion's rows first within each rank, at most `limit` in all.
//
//   file rows  {r1 "1AM" rank 1} {r9 "1A4" rank 6}     companion rows {k0 "IAM" rank 2}
//   ranked     {r1 rank 1} {N+k0 rank 2} {r9 rank 6}   (N: the file table's rows)
#pragma once

#include "SmartSearch.h"

#include <vector>

namespace dataset {
class CachedTable;
class Companion;
} // namespace dataset

// The ranked rows of `table`'s code column `column` and of `companion`'s SMD_code column, the companion's row
// k as row table.rowCount() + k, its hidden rows left out. Without a companion (or one without an SMD_code
// column) only the table's.
std::vector<SmartHit> smartRankWithCompanion(const dataset::CachedTable &table, int column,
                                             const dataset::Companion *companion, const SmartText &typed,
                                             size_t limit = kSmartRowLimit, const SmartRowFilter &keep = {});
