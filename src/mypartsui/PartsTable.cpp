/*
 * Turns the user's parts into in-memory tables and keeps a current view of a part store without
 * rereading it for each change. PartsTableBuilder fills columns part by part; PartsSnapshot keeps
 * a base table from the last whole read, with rows added since and row numbers hidden since. Edits
 * go to the store first, then through changed() and show() into those lists, and makeCurrent()
 * wraps the result in a new Companion. Rows are numbered base first, then added, and keep their
 * numbers until the next whole read, which is what hidden_ and idAt() rely on.
 */
#include "PartsTable.h"

#include "myparts/PartStore.h"

#include "dataset/CachedTable.h"
#include "dataset/Companion.h"

#include <algorithm>
#include <optional>

PartsTableBuilder::PartsTableBuilder() : data_(std::make_unique<adb::TableData>())
{
    data_->name = "my parts";
    // Column c stands for kFieldLimits[c]; add() picks each part's member by the same index, so
    // both loops must keep this order.
    for (int c = 0; c < myparts::kDataFieldCount; ++c)
        data_->columns.push_back({myparts::kFieldLimits[c].column, adb::ColumnType::Text, 0});
    data_->data.resize(data_->columns.size());
}

// Defined here because the header only forward-declares adb::TableData, and unique_ptr needs the
// complete type to delete it.
PartsTableBuilder::~PartsTableBuilder() = default;

void PartsTableBuilder::add(const myparts::Part &part)
{
    // Each column gets exactly one entry per part, NULL included; skipping one would shift the
    // later rows of that column against the others.
    for (size_t c = 0; c < data_->columns.size(); ++c) {
        adb::ColumnData &out = data_->data[c];
        const QString &value = part.*myparts::kFieldLimits[c].member;
        if (value.isEmpty()) {
            out.appendNull();
        } else {
            const QByteArray utf8 = value.toUtf8();
            out.append(std::string_view(utf8.constData(), size_t(utf8.size())));
        }
    }
}

std::shared_ptr<const dataset::CachedTable> PartsTableBuilder::finish()
{
    for (adb::ColumnData &column : data_->data)
        column.shrinkToFit();
    return std::make_shared<const dataset::CachedTable>(std::move(*data_));
}

std::shared_ptr<const dataset::CachedTable> partsTable(const std::vector<myparts::Part> &parts)
{
    PartsTableBuilder builder;
    for (const myparts::Part &part : parts)
        builder.add(part);
    return builder.finish();
}

std::shared_ptr<const dataset::Companion> partsCompanion(const std::vector<myparts::Part> &parts)
{
    return std::make_shared<const dataset::Companion>(partsTable(parts));
}

namespace {

// Past this many changes through a snapshot, the next table() reads every part again: searching a few more
// rows beside the base costs nothing, a long list of them would.
constexpr size_t kMostChanges = 1000;

} // namespace

PartsSnapshot::PartsSnapshot(std::shared_ptr<myparts::PartStore> store) : store_(std::move(store)) {}

std::shared_ptr<const dataset::Companion> PartsSnapshot::table()
{
    // Read before the parts are: a change landing during the read leaves the store's counter ahead
    // of this value, so the next call picks it up.
    const uint64_t counter = store_->changeCounter();
    if (base_ && counter != counter_ && added_.size() + hidden_.size() <= kMostChanges) {
        // Another bench's few changes, when the store knows which parts they changed: just those fetched.
        if (const std::optional<std::vector<int64_t>> changed = store_->changedSince(counter_)) {
            // An id named twice is fetched once; otherwise its first added row would only be
            // hidden by the second.
            std::vector<int64_t> ids;
            for (const int64_t id : *changed) {
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    ids.push_back(id);
            }
            for (const int64_t id : ids) {
                const std::optional<myparts::Part> part = store_->find(id);
                show(id, part ? &*part : nullptr);
            }
            // Moved on only after every id is shown: if a fetch throws, the next call asks for the
            // same changes again.
            counter_ = counter;
            makeCurrent();
        }
    }
    // Also reached when our own edits alone pass the limit. Updating a part of the base costs two
    // entries, one hidden and one added: 500 such updates make 1000 and still pass, the 501st
    // makes 1002 and everything is read again.
    if (!base_ || counter != counter_ || added_.size() + hidden_.size() > kMostChanges) {
        // One part at a time into the table: the parts are never all held at once beside it.
        PartsTableBuilder builder;
        auto ids = std::make_shared<std::vector<int64_t>>();
        store_->visit(
            [&](const myparts::Part &part) {
                ids->push_back(part.id);
                builder.add(part);
            },
            myparts::PartStore::Photos::LeftOut);
        // The members are replaced only once the visit has finished, so an exception from the
        // store leaves the previous snapshot whole.
        base_ = builder.finish();
        baseIds_ = std::move(ids);
        added_.clear();
        hidden_.clear();
        counter_ = counter;
        makeCurrent();
    }
    return current_;
}

void PartsSnapshot::makeCurrent()
{
    // The list holds weak pointers, so it keeps no old table alive; entries whose companion is
    // gone are dropped here.
    std::erase_if(handed_, [](const Handed &h) { return h.companion.expired(); });
    Handed handed{{}, baseIds_, {}};
    for (const myparts::Part &part : added_)
        handed.addedIds.push_back(part.id);
    if (added_.empty() && hidden_.empty()) {
        current_ = std::make_shared<const dataset::Companion>(base_);
    } else {
        auto added = partsTable(added_);
        // The few added codes' indexes now, while the change is made, not at the search that shows it.
        const int code = added->columnIndex(QStringLiteral("SMD_code"));
        added->exactIndex(code);
        added->sortedIndex(code);
        added->neighbourIndex(code);
        current_ = std::make_shared<const dataset::Companion>(base_, std::move(added), hidden_);
    }
    handed.companion = current_;
    handed_.push_back(std::move(handed));
}

int64_t PartsSnapshot::idAt(const dataset::Companion *companion, int row) const
{
    for (const Handed &handed : handed_) {
        if (handed.companion.expired() || handed.companion.lock().get() != companion || row < 0)
            continue;
        // With 3 base ids, row 1 is baseIds[1] and row 4 is addedIds[1]. The ids are those of the
        // companion asked about, so later changes don't shift them.
        const auto r = size_t(row);
        if (r < handed.baseIds->size())
            return (*handed.baseIds)[r];
        if (r - handed.baseIds->size() < handed.addedIds.size())
            return handed.addedIds[r - handed.baseIds->size()];
    }
    return 0;
}

void PartsSnapshot::changed(int64_t id, const myparts::Part *part)
{
    // Shown at once only when nobody else changed the store since it was read: then this change moved the
    // counter by one. Otherwise the next table() catches up with every change.
    if (!base_ || store_->changeCounter() != counter_ + 1)
        return;
    ++counter_;
    show(id, part);
    makeCurrent();
}

void PartsSnapshot::show(int64_t id, const myparts::Part *part)
{
    // Needs baseIds_ in ascending order, which is the order the store's visit delivered.
    const auto inBase = std::lower_bound(baseIds_->begin(), baseIds_->end(), id);
    std::optional<uint32_t> row;
    if (inBase != baseIds_->end() && *inBase == id)
        row = uint32_t(inBase - baseIds_->begin());
    // The last match wins, as an edited part may have several added rows. With base ids 4, 7, 9,
    // updating 7 hides row 1 and adds row 3; updating it again hides row 3 and adds row 4.
    for (size_t k = 0; k < added_.size(); ++k) {
        if (added_[k].id == id)
            row = uint32_t(baseIds_->size() + k);
    }
    // hidden_ stays sorted and without duplicates, which the binary search depends on.
    if (row && !std::binary_search(hidden_.begin(), hidden_.end(), *row))
        hidden_.insert(std::upper_bound(hidden_.begin(), hidden_.end(), *row), *row);
    if (part) {
        added_.push_back(*part);
        added_.back().photoPng.clear();
    }
}

myparts::Part PartsSnapshot::add(const myparts::Part &part)
{
    const myparts::Part stored = store_->add(part);
    changed(stored.id, &stored);
    return stored;
}

myparts::EditResult PartsSnapshot::update(const myparts::Part &edited)
{
    myparts::EditResult result = store_->update(edited);
    if (result.outcome == myparts::EditResult::Outcome::Done && result.current)
        changed(edited.id, &*result.current);
    return result;
}

myparts::EditResult PartsSnapshot::remove(int64_t id, int64_t version)
{
    myparts::EditResult result = store_->remove(id, version);
    if (result.outcome == myparts::EditResult::Outcome::Done)
        changed(id, nullptr);
    return result;
}
