// The user's parts for the benchmarks: rows of the generated component table (seed 2, so that they differ
// from a generated data file's) as parts.
#pragma once

#include "myparts/Part.h"

#include <cstddef>
#include <vector>

namespace bench {

std::vector<myparts::Part> generatedParts(size_t count);

} // namespace bench
