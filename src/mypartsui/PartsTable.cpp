#include "PartsTable.h"

#include "myparts/PartStore.h"

#include "dataset/CachedTable.h"

std::shared_ptr<const dataset::CachedTable> partsTable(const std::vector<myparts::Part> &parts)
{
    adb::TableData data;
    data.name = "my parts";
    for (int c = 0; c < myparts::kDataFieldCount; ++c)
        data.columns.push_back({myparts::kFieldLimits[c].column, adb::ColumnType::Text, 0});
    data.data.resize(data.columns.size());
    for (size_t c = 0; c < data.columns.size(); ++c) {
        adb::ColumnData &out = data.data[c];
        for (const myparts::Part &part : parts) {
            const QString &value = part.*myparts::kFieldLimits[c].member;
            if (value.isEmpty()) {
                out.appendNull();
            } else {
                const QByteArray utf8 = value.toUtf8();
                out.append(std::string_view(utf8.constData(), size_t(utf8.size())));
            }
        }
        out.shrinkToFit();
    }
    return std::make_shared<const dataset::CachedTable>(std::move(data));
}

PartsSnapshot::PartsSnapshot(std::shared_ptr<myparts::PartStore> store) : store_(std::move(store)) {}

std::shared_ptr<const dataset::CachedTable> PartsSnapshot::table()
{
    const uint64_t counter = store_->changeCounter();
    if (table_ && counter == counter_)
        return table_;
    const std::vector<myparts::Part> parts = store_->all();
    Handed handed;
    handed.ids.reserve(parts.size());
    for (const myparts::Part &part : parts)
        handed.ids.push_back(part.id);
    auto table = partsTable(parts);
    handed.table = table;
    table_.reset();
    std::erase_if(handed_, [](const Handed &h) { return h.table.expired(); });
    handed_.push_back(std::move(handed));
    table_ = std::move(table);
    counter_ = counter;
    return table_;
}

int64_t PartsSnapshot::idAt(const dataset::CachedTable *table, int row) const
{
    for (const Handed &handed : handed_) {
        if (!handed.table.expired() && handed.table.lock().get() == table && row >= 0 &&
            size_t(row) < handed.ids.size())
            return handed.ids[size_t(row)];
    }
    return 0;
}
