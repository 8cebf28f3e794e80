// The rows of an import, handed to a store one at a time, so that a large file is checked and stored as it
// is read instead of held whole as parts first. A row's texts are UTF-8 bytes viewing what was read (the
// file itself, for a CSV), which a store binds as they are: no QString a field.
#pragma once

#include "Part.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace myparts {

struct PartBytes
{
    std::array<std::string_view, std::size(kFieldLimits)> texts; // valid UTF-8, in kFieldLimits' order
    Origin origin = Origin::Import;
    std::optional<int64_t> addedMs; // none: the time of the import
    std::optional<int64_t> changedMs;
    QByteArray photoPng; // or empty
};

// Every row a source hands out has passed partProblem(); a bad one ends the handing out, and the import
// stores nothing.
class PartRows
{
public:
    virtual ~PartRows() = default;
    // The next row, valid until the next call; nullptr at the end or once a bad row was met.
    virtual const PartBytes *next() = 0;
    // True once a bad row was met.
    virtual bool failed() const = 0;
    // About how many rows are still to come (at least as many, where cheap to tell): for sizing tables.
    virtual size_t expectedRows() const = 0;
};

Part partOf(const PartBytes &row);

} // namespace myparts
