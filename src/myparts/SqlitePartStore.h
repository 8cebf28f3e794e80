// The user's parts in a SQLite file of their own (libsqlite3 directly: our pragmas, busy handling and
// bound parameters, no driver plugin to find at run time). WAL journal, so readers never wait for a
// writer; each change is one BEGIN IMMEDIATE transaction, and a second writer waits (up to a few seconds)
// instead of failing.
//
// The file is ours when its application_id is kApplicationId; its user_version is the schema. A new (or
// empty) file is made ours; an older schema is migrated in one transaction; a newer schema, a file of
// another application or a damaged one is refused with a MyPartsError and never written to, replaced or
// rebuilt.
#pragma once

#include "PartStore.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace myparts {

namespace sqlite {
class Connection;
class Statement;
} // namespace sqlite

class SqlitePartStore : public PartStore
{
public:
    // "QVMP": what `PRAGMA application_id` holds in every file of ours.
    static constexpr int32_t kApplicationId = 0x51564D50;
    static constexpr int kSchemaVersion = 1;

    // Opens the file, or creates it (and its folder) when missing. Throws MyPartsError.
    explicit SqlitePartStore(const QString &path);
    ~SqlitePartStore() override;

    QString location() const override;
    bool readOnly() const override;
    uint64_t changeCounter() override;

    void visit(const std::function<void(const Part &)> &each, Photos photos) override;
    std::optional<Part> find(int64_t id) override;

    Part add(const Part &part) override;
    // Replaces every field the user owns, the photo included: edit what find() returned, not all()'s copy.
    EditResult update(const Part &edited) override;
    EditResult remove(int64_t id, int64_t version) override;
    using PartStore::import;
    ImportResult import(PartRows &rows, bool dryRun) override;

private:
    void openSchema();
    // The version the part `id` is at now, or 0 when it is gone.
    int64_t storedVersion(int64_t id);
    void committed();

    QString path_;
    std::unique_ptr<sqlite::Connection> db_;
    std::unique_ptr<sqlite::Statement> dataVersion_;
    uint64_t ownCommits_ = 0;
};

} // namespace myparts
