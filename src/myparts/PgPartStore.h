// A workshop's shared book of parts on a PostgreSQL server (libpq directly: its URI syntax, environment,
// ~/.pgpass and service file come with it, and no driver plugin is looked for at run time). Every change
// is one transaction with bound parameters; parts carry a row version, so an edit of a part another bench
// changed or removed meanwhile is refused and says so.
//
// The tables: quorvel_schema (one row: the schema number, the SQLite store's user_version), quorvel_parts
// and quorvel_changes (one row: a counter a statement trigger bumps on every change of the parts). The
// counter is what changeCounter() reads, whoever changed the parts (another bench, psql, an import). Every
// change this program makes is also announced (NOTIFY) with the counter it left and the part it changed,
// so that a bench listening learns of it at once, without asking the server before each search, and can
// fetch just that part; a change made some other way sends no notice and is seen when the counter read last
// is a second old. Opening creates the tables when missing (for a user allowed to) and refuses a newer
// schema.
//
// A connection lost between operations (the server restarted) is made again at the next one; one lost
// during an operation fails it, and the server keeps all or nothing of it.
#pragma once

#include "PartStore.h"

#include <QElapsedTimer>
#include <QString>

#include <map>
#include <memory>
#include <optional>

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
    std::optional<std::vector<int64_t>> changedSince(uint64_t since) override;

    void visit(const std::function<void(const Part &)> &each, Photos photos) override;
    std::optional<Part> find(int64_t id) override;

    Part add(const Part &part) override;
    EditResult update(const Part &edited) override;
    EditResult remove(int64_t id, int64_t version) override;
    using PartStore::import;
    ImportResult import(PartRows &rows, bool dryRun) override;

    // How long an operation waits for a server that answers nothing (pg::Connection::kSilenceLimitMs).
    void setSilenceLimit(int milliseconds);

private:
    // Runs `work` on a live connection: a connection found lost at once, before the server answered any of
    // it, is made again and `work` run once more. A write refused for want of rights marks the store
    // read-only.
    template <typename Work> auto run(Work work);
    void openSchema();
    void askReadOnly();
    std::optional<Part> findOn(int64_t id);
    // Inside a change's transaction: tells the other benches, and returns the counter with this change.
    uint64_t announceChange(int64_t part);
    void remember(uint64_t counter);
    // After the commit of a change announceChange() returned `counter` for.
    void committed(uint64_t counter, int64_t part);
    // Notes the changes announced by other benches ("counter:part").
    void noteAnnounced(const std::vector<QByteArray> &texts);

    QString shown_;
    std::unique_ptr<pg::Connection> db_;
    bool readOnly_ = false;
    bool listening_ = false;
    // The change counter as last read, and since when.
    std::optional<uint64_t> counter_;
    QElapsedTimer counterAge_;
    // The part each announced change changed, by the counter it left (0: many parts).
    std::map<uint64_t, int64_t> changes_;
};

} // namespace myparts
