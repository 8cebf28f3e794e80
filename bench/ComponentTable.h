// A generated component table like the program's `data` table: nine text columns with the lengths real
// data has (codes of 2-4 characters, descriptions of 40-120, some Chinese, some NULL). Deterministic.
#pragma once

#include "access/writer/AccessWriter.h"

#include <cstddef>

namespace bench {

adb::WriteTable componentTable(size_t rows, unsigned seed = 1);

} // namespace bench
