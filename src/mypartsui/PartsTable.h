// The user's parts as a table with the data table's columns, so that every search, the grid, the details
// and the package window treat a part as one more row of the data file.
//
//   auto table = partsTable({part});            // columns SMD_code, Type, ..., st; one row
//   table->value of "SMD_code" row 0           -> part.code; an empty field is NULL, as in a data file
#pragma once

#include "myparts/Part.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dataset {
class CachedTable;
}

namespace myparts {
class PartStore;
}

std::shared_ptr<const dataset::CachedTable> partsTable(const std::vector<myparts::Part> &parts);

// The store's parts as a table, read again only when the store's change counter moved, so that asking
// before every search costs one counter read.
class PartsSnapshot
{
public:
    explicit PartsSnapshot(std::shared_ptr<myparts::PartStore> store);

    // Throws MyPartsError as the store does.
    std::shared_ptr<const dataset::CachedTable> table();
    // The id of the part at `row` of `table`, a table this snapshot handed out that is still in use (0 for
    // any other): a grid may show an older table than the newest.
    int64_t idAt(const dataset::CachedTable *table, int row) const;
    myparts::PartStore &store() { return *store_; }

private:
    std::shared_ptr<myparts::PartStore> store_;
    struct Handed
    {
        std::weak_ptr<const dataset::CachedTable> table;
        std::vector<int64_t> ids; // of its rows
    };
    std::vector<Handed> handed_; // the newest last
    std::shared_ptr<const dataset::CachedTable> table_;
    uint64_t counter_ = 0;
};
