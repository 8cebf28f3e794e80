// A workshop's shared book of parts on a PostgreSQL server (libpq directly: its URI syntax, environment,
// ~/.pgpass and service file come with it, and no driver plugin is looked for at run time). Every change
// is one transaction with bound parameters; parts carry a row version, so an edit of a part another bench
// changed or removed meanwhile is refused and says so.
//
// The tables: quorvel_schema (one row: the schema number, the SQLite store's user_version), quorvel_parts
// and quorvel_changes (one row: a counter a statement trigger bumps on every change of the parts). The
// counter is what changeCounter() reads: one tiny row per search, whoever changed the parts (another bench,
// psql, an import), with no listening connection to keep alive through a server restart, as LISTEN/NOTIFY
// would need. Opening creates the tables when missing (for a user allowed to) and refuses a newer schema.
//
// A connection lost between operations (the server restarted) is made again at the next one; one lost
// during an operation fails it, and the server keeps all or nothing of it.
#pragma once

#include "PartStore.h"

#include <QString>

#include <memory>

namespace myparts {

namespace pg {
class Connection;
}

class PgPartStore : public PartStore
{
public:
    static constexpr int kSchemaVersion = 1;

    // Connects and opens (or creates) the tables. Throws MyPartsError: a password in the address, the
    // server away, a newer schema, no tables and no right to create them.
    explicit PgPartStore(const QString &address);
    ~PgPartStore() override;

    QString location() const override;
    bool readOnly() const override;
    uint64_t changeCounter() override;

    std::vector<Part> all() override;
    std::optional<Part> find(int64_t id) override;

    Part add(const Part &part) override;
    EditResult update(const Part &edited) override;
    EditResult remove(int64_t id, int64_t version) override;
    ImportResult import(const std::vector<Part> &parts, bool dryRun) override;

private:
    // Runs `work` on a live connection: a connection found lost before the server answered any of it is
    // made again and `work` run once more. A write refused for want of rights marks the store read-only.
    template <typename Work> auto run(Work work);
    void openSchema();
    void askReadOnly();
    std::optional<Part> findOn(int64_t id);

    QString shown_;
    std::unique_ptr<pg::Connection> db_;
    bool readOnly_ = false;
};

} // namespace myparts
