// The four searches the user's-parts benchmarks time on a data set: a code stored in the generated file, the
// start of one, a parameter, and a misread code (the smart search).
#pragma once

#include <QString>

#include <array>
#include <functional>

class DataSet;

namespace bench {

struct PartsSearch
{
    const char *name;
    int mode; // kSearchModeCount: the smart search
    QString text;
};

// `code`: a code of the data file.
std::array<PartsSearch, 4> partsSearches(const QString &code);
// The search as the program runs it on `set`.
std::function<void()> runSearch(DataSet &set, const PartsSearch &search);

} // namespace bench
