#include "GeneratedParts.h"
#include "ComponentTable.h"

namespace bench {

std::vector<myparts::Part> generatedParts(size_t count)
{
    const adb::WriteTable rows = componentTable(count, 2);
    std::vector<myparts::Part> parts;
    parts.reserve(count);
    for (const auto &row : rows.rows) {
        myparts::Part part;
        for (int c = 0; c < myparts::kDataFieldCount; ++c)
            part.*myparts::kFieldLimits[c].member =
                row[size_t(c)] ? QString::fromStdString(*row[size_t(c)]) : QString();
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace bench
