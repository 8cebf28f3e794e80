// libFuzzer target: any bytes as a CSV file for quorvel-db pack. Errors are fine; a crash, leak, undefined
// behaviour, or a table whose rows differ in width from its header is a finding.
#include "csv/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string error;
    const auto table = csv::parseCsv(std::string_view(reinterpret_cast<const char *>(data), size), &error);
    if (!table) {
        if (error.empty()) // every refusal names its line
            std::abort();
        return 0;
    }
    for (const auto &row : table->rows) {
        if (row.size() != table->header.size())
            std::abort();
    }
    return 0;
}
