// A generated component table like the program's `data` table: nine text columns with the lengths real
// data has (codes of 2-4 characters, descriptions of 40-120, some Chinese, some NULL). Deterministic.
#pragma once

#include "access/writer/AccessWriter.h"

#include <cstddef>

namespace bench {

adb::WriteTable componentTable(size_t rows, unsigned seed = 1);

// A data file at `path` holding componentTable(rows) as its table `data`, without a password; false, with
// the reason on standard error, when it cannot be written.
bool writeComponentFile(const std::string &path, size_t rows);

} // namespace bench
