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
class Companion;
} // namespace dataset

namespace myparts {
class PartStore;
struct EditResult;
} // namespace myparts

namespace adb {
class TableData;
} // namespace adb

// The table made one part at a time, for parts read one at a time.
class PartsTableBuilder
{
public:
    PartsTableBuilder();
    ~PartsTableBuilder();
    PartsTableBuilder(const PartsTableBuilder &) = delete;
    PartsTableBuilder &operator=(const PartsTableBuilder &) = delete;

    void add(const myparts::Part &part);
    // The table of the parts added; the builder is spent.
    std::shared_ptr<const dataset::CachedTable> finish();

private:
    std::unique_ptr<adb::TableData> data_;
};

std::shared_ptr<const dataset::CachedTable> partsTable(const std::vector<myparts::Part> &parts);
// The same as rows beside a data file's, nothing hidden.
std::shared_ptr<const dataset::Companion> partsCompanion(const std::vector<myparts::Part> &parts);

// The store's parts as rows beside a data file's, read whole only when someone else changed the store (its
// change counter moved more than this snapshot's own changes moved it) in ways the store cannot name, so
// that asking before every search costs one counter read. A change made through the snapshot, or one the
// store names (another bench's, announced), is shown as a few added and hidden rows over the parts read
// last: the first search after it builds nothing over the other parts.
class PartsSnapshot
{
public:
    explicit PartsSnapshot(std::shared_ptr<myparts::PartStore> store);

    // Throws MyPartsError as the store does.
    std::shared_ptr<const dataset::Companion> table();
    // The id of the part at `row` of `companion`, one this snapshot handed out that is still in use (0 for
    // any other): a grid may show older rows than the newest.
    int64_t idAt(const dataset::Companion *companion, int row) const;
    myparts::PartStore &store() { return *store_; }

    // As the store's own; a change done is shown by the next table().
    myparts::Part add(const myparts::Part &part);
    myparts::EditResult update(const myparts::Part &edited);
    myparts::EditResult remove(int64_t id, int64_t version);

private:
    // After a change of ours to part `id`, now `part` (nullptr: removed).
    void changed(int64_t id, const myparts::Part *part);
    // Shown from now on: `part` (nullptr: nothing) in place of the part `id` as shown (if it is).
    void show(int64_t id, const myparts::Part *part);
    void makeCurrent();

    std::shared_ptr<myparts::PartStore> store_;
    uint64_t counter_ = 0; // the store's counter the shown parts stand for
    // The parts read whole, by id, and the changes made through the snapshot since.
    std::shared_ptr<const dataset::CachedTable> base_;
    std::shared_ptr<const std::vector<int64_t>> baseIds_;
    std::vector<myparts::Part> added_;
    std::vector<uint32_t> hidden_;
    std::shared_ptr<const dataset::Companion> current_; // made from the above
    struct Handed
    {
        std::weak_ptr<const dataset::Companion> companion;
        std::shared_ptr<const std::vector<int64_t>> baseIds;
        std::vector<int64_t> addedIds;
    };
    std::vector<Handed> handed_; // the newest last
};
