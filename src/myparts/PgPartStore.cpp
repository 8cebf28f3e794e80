#include "PgPartStore.h"

#include "Pg.h"
#include "ServerAddress.h"
#include "StoredPart.h"

#include <QCoreApplication>

#include <iterator>

namespace myparts {
namespace {

using pg::Param;
using pg::Result;
using pg::Transaction;

// Schema 1, the SQLite store's columns. Texts are never NULL; times are milliseconds since 1970, UTC.
void createSchema1(pg::Connection &db)
{
    db.exec("CREATE TABLE quorvel_parts ("
            " id bigserial PRIMARY KEY,"
            " smd_code text NOT NULL,"
            " type text NOT NULL,"
            " function text NOT NULL,"
            " short_description text NOT NULL,"
            " \"case\" text NOT NULL,"
            " mnf text NOT NULL,"
            " pinout text NOT NULL,"
            " sch text NOT NULL,"
            " st text NOT NULL,"
            " note text NOT NULL,"
            " origin text NOT NULL CHECK (origin IN ('typed', 'photo', 'import')),"
            " added bigint NOT NULL,"
            " changed bigint NOT NULL,"
            " photo bytea,"
            " version bigint NOT NULL);"
            "CREATE TABLE quorvel_changes (counter bigint NOT NULL);"
            "INSERT INTO quorvel_changes VALUES (0);"
            "CREATE FUNCTION quorvel_count_change() RETURNS trigger LANGUAGE plpgsql AS"
            " $$BEGIN UPDATE quorvel_changes SET counter = counter + 1; RETURN NULL; END$$;"
            "CREATE TRIGGER quorvel_parts_changed AFTER INSERT OR UPDATE OR DELETE ON quorvel_parts"
            " FOR EACH STATEMENT EXECUTE FUNCTION quorvel_count_change()");
}

// migrations[v] takes the tables from schema v to v + 1 (0: none yet).
using Migration = void (*)(pg::Connection &);
constexpr Migration migrations[] = {createSchema1};
static_assert(std::size(migrations) == size_t(PgPartStore::kSchemaVersion));

// Every change this program makes is announced here, so that the other benches need not ask the counter
// before each search.
constexpr char kChangesChannel[] = "quorvel_parts_changed";
// Without an announcement the counter read last is trusted this long: searches typed in a row cost no
// exchange with the server, and a change made some other way (psql) is still seen within this time.
constexpr qint64 kCounterTrustedMs = 1000;

// A lost connection found sooner than this is made again at once (see run()).
constexpr qint64 kSlowFailureMs = 1000;

// Serialises the creation of the tables by two benches starting at once.
constexpr char kSchemaLock[] = "SELECT pg_advisory_xact_lock(5363045385049657)";

constexpr char kColumns[] =
    "id, smd_code, type, function, short_description, \"case\", mnf, pinout, sch, st, "
    "note, origin, added, changed, version";
constexpr char kFieldColumns[] =
    "smd_code, type, function, short_description, \"case\", mnf, pinout, sch, st, note, origin, photo, "
    "added, changed, version";
constexpr int kFirstTextColumn = 1;
constexpr int kOriginColumn = 11;
constexpr int kAddedColumn = 12;
constexpr int kChangedColumn = 13;
constexpr int kVersionColumn = 14;
constexpr int kPhotoColumn = 15; // only where the query asks for it, as hex
constexpr int kParamsPerPart = 15;

Part readPart(const Result &rows, int row, bool withPhoto)
{
    Part part;
    part.id = rows.integer(row, 0);
    int column = kFirstTextColumn;
    for (const PartField &field : kFieldLimits)
        part.*field.member = rows.text(row, column++);
    part.origin = originOf(rows.text(row, kOriginColumn));
    part.added = timeOf(rows.integer(row, kAddedColumn));
    part.changed = timeOf(rows.integer(row, kChangedColumn));
    part.version = rows.integer(row, kVersionColumn);
    if (withPhoto && !rows.isNull(row, kPhotoColumn))
        part.photoPng = QByteArray::fromHex(rows.text(row, kPhotoColumn).toLatin1());
    return part;
}

// The ten texts, the origin and the photo, in kFieldColumns' order.
void appendFields(std::vector<Param> &params, const Part &part)
{
    for (const PartField &field : kFieldLimits)
        params.emplace_back(part.*field.member);
    params.emplace_back(originName(part.origin));
    params.push_back(Param::binary(part.photoPng));
}

// "($1, $2, ... $15), ($16, ...)": the placeholders of `count` parts, numbered from 1.
QByteArray placeholders(size_t count)
{
    QByteArray text;
    int number = 1;
    for (size_t i = 0; i < count; ++i) {
        text += i ? ", (" : "(";
        for (int p = 0; p < kParamsPerPart; ++p)
            text += (p ? ", $" : "$") + QByteArray::number(number++);
        text += ')';
    }
    return text;
}

} // namespace

PgPartStore::PgPartStore(const QString &address) : shown_(withoutPassword(address))
{
    if (hasPassword(address))
        throw MyPartsError(QCoreApplication::translate(
                               "MyParts", "共享元件库的地址 %1 里写有密码：密码不能写在地址里，请写在 "
                                          "~/.pgpass（或 PGPASSFILE 指定的文件）或 libpq 的服务文件"
                                          "（~/.pg_service.conf 或 PGSERVICEFILE）里")
                               .arg(shown_));
    db_ = std::make_unique<pg::Connection>(address, shown_);
    openSchema();
    askReadOnly();
    try {
        db_->listen(kChangesChannel);
        listening_ = true;
    } catch (const pg::ServerError &) {
        // A server that refuses to listen (a standby): the counter is read before every search.
    }
}

PgPartStore::~PgPartStore() = default;

void PgPartStore::setSilenceLimit(int milliseconds)
{
    db_->setSilenceLimit(milliseconds);
}

template <typename Work> auto PgPartStore::run(Work work)
{
    if (db_->lost())
        db_->reconnect();
    db_->mark();
    QElapsedTimer took;
    took.start();
    try {
        return work();
    } catch (const pg::ServerError &error) {
        if (error.refusedAsReadOnly()) {
            readOnly_ = true;
            throw MyPartsError(
                QCoreApplication::translate("MyParts", "共享元件库 %1 只读：这个用户没有修改的权限")
                    .arg(shown_));
        }
        if (!error.lost() || db_->answeredSinceMark() > 0)
            throw;
        // A server restarted answers a dead connection at once; one that vanished (a host down, a cable
        // pulled) made the operation wait out its time-out, and connecting again would wait as long once
        // more: the window waits for one time-out at most.
        if (took.elapsed() >= kSlowFailureMs)
            throw;
    }
    db_->reconnect();
    return work();
}

void PgPartStore::openSchema()
{
    const auto stored = [this]() -> int64_t {
        Result exists = db_->exec("SELECT to_regclass('quorvel_schema') IS NOT NULL", {});
        if (exists.text(0, 0) != QLatin1String("t"))
            return 0;
        Result version = db_->exec("SELECT max(version) FROM quorvel_schema", {});
        return version.isNull(0, 0) ? 0 : version.integer(0, 0);
    };
    int64_t version = stored();
    if (version < kSchemaVersion) {
        try {
            Transaction transaction(*db_);
            db_->exec(kSchemaLock);
            // Another bench may have done it while this one waited for the lock.
            version = stored();
            if (version < kSchemaVersion) {
                if (version == 0 &&
                    db_->exec("SELECT to_regclass('quorvel_schema') IS NULL", {}).text(0, 0) ==
                        QLatin1String("t"))
                    db_->exec("CREATE TABLE quorvel_schema (version integer NOT NULL);"
                              "INSERT INTO quorvel_schema VALUES (0)");
                for (int64_t step = version; step < kSchemaVersion; ++step)
                    migrations[step](*db_);
                db_->exec("UPDATE quorvel_schema SET version = $1", {Param(int64_t(kSchemaVersion))});
                version = kSchemaVersion;
            }
            transaction.commit();
        } catch (const pg::ServerError &error) {
            if (!error.refusedAsReadOnly())
                throw;
            throw MyPartsError(QCoreApplication::translate(
                                   "MyParts",
                                   "共享元件库 %1 还没有建好元件表，这个用户也无权建立：请由有权限的用户运行 "
                                   "quorvel-db mine init-server")
                                   .arg(shown_));
        }
    }
    if (version > kSchemaVersion)
        throw MyPartsError(QCoreApplication::translate(
                               "MyParts", "共享元件库 %1 由更新版本的程序建立（结构版本 %2），本版本不能使用")
                               .arg(shown_)
                               .arg(version));
}

void PgPartStore::askReadOnly()
{
    Result rights =
        db_->exec("SELECT has_table_privilege('quorvel_parts', 'INSERT')"
                  " AND has_table_privilege('quorvel_parts', 'UPDATE')"
                  " AND has_table_privilege('quorvel_parts', 'DELETE')"
                  " AND has_table_privilege('quorvel_changes', 'UPDATE')"
                  " AND has_sequence_privilege(pg_get_serial_sequence('quorvel_parts', 'id'), 'USAGE')"
                  " AND NOT current_setting('transaction_read_only')::boolean",
                  {});
    readOnly_ = rights.text(0, 0) != QLatin1String("t");
}

QString PgPartStore::location() const
{
    return shown_;
}

bool PgPartStore::readOnly() const
{
    return readOnly_;
}

uint64_t PgPartStore::changeCounter()
{
    std::vector<QByteArray> notices;
    const bool healthy = listening_ && !db_->lost() && db_->takeNotices(notices);
    noteAnnounced(notices);
    if (healthy && notices.empty() && counter_ && counterAge_.elapsed() < kCounterTrustedMs)
        return *counter_;
    // The cheapest exchange there is, no parameters to bind.
    remember(
        run([this] { return uint64_t(db_->query("SELECT counter FROM quorvel_changes").integer(0, 0)); }));
    return *counter_;
}

std::optional<std::vector<int64_t>> PgPartStore::changedSince(uint64_t since)
{
    // More than this many: reading every part is as quick as fetching these one by one.
    constexpr uint64_t kMostFetched = 100;
    if (!counter_ || since > *counter_ || *counter_ - since > kMostFetched)
        return std::nullopt;
    std::vector<int64_t> parts;
    for (uint64_t counter = since + 1; counter <= *counter_; ++counter) {
        const auto change = changes_.find(counter);
        if (change == changes_.end() || change->second == 0)
            return std::nullopt;
        parts.push_back(change->second);
    }
    return parts;
}

void PgPartStore::noteAnnounced(const std::vector<QByteArray> &texts)
{
    for (const QByteArray &text : texts) {
        const QList<QByteArray> fields = text.split(':');
        bool counted = false;
        bool named = false;
        const uint64_t counter = fields.value(0).toULongLong(&counted);
        const int64_t part = fields.value(1).toLongLong(&named);
        if (counted)
            changes_[counter] = named ? part : 0;
    }
    // Only recent changes are ever asked for.
    while (changes_.size() > 1000)
        changes_.erase(changes_.begin());
}

uint64_t PgPartStore::announceChange(int64_t part)
{
    // The trigger bumped the counter in this transaction and holds its row until the commit: the value read
    // is the one this change leaves. The notice goes out at the commit.
    const auto counter = uint64_t(db_->query("SELECT counter FROM quorvel_changes").integer(0, 0));
    db_->exec("SELECT pg_notify($1, $2)", {Param(QString::fromLatin1(kChangesChannel)),
                                           Param(QString::number(counter) + u':' + QString::number(part))});
    return counter;
}

void PgPartStore::remember(uint64_t counter)
{
    counter_ = counter;
    counterAge_.start();
}

void PgPartStore::committed(uint64_t counter, int64_t part)
{
    changes_[counter] = part;
    remember(counter);
}

void PgPartStore::visit(const std::function<void(const Part &)> &each, Photos photos)
{
    const bool withPhotos = photos == Photos::Included;
    // The server's answer is whole before the first part is handed on, so a retry never hands one twice.
    const Result rows = run([this, withPhotos] {
        return db_->exec((QByteArray("SELECT ") + kColumns + (withPhotos ? ", encode(photo, 'hex')" : "") +
                          " FROM quorvel_parts ORDER BY id")
                             .constData(),
                         {});
    });
    for (int row = 0; row < rows.rows(); ++row)
        each(readPart(rows, row, withPhotos));
}

std::optional<Part> PgPartStore::findOn(int64_t id)
{
    Result rows = db_->exec(
        (QByteArray("SELECT ") + kColumns + ", encode(photo, 'hex') FROM quorvel_parts WHERE id = $1")
            .constData(),
        {Param(id)});
    if (rows.rows() == 0)
        return std::nullopt;
    return readPart(rows, 0, true);
}

std::optional<Part> PgPartStore::find(int64_t id)
{
    return run([this, id] { return findOn(id); });
}

Part PgPartStore::add(const Part &part)
{
    checkPart(part);
    return run([this, &part] {
        Transaction transaction(*db_);
        const int64_t now = nowMs();
        std::vector<Param> params;
        appendFields(params, part);
        params.emplace_back(now);
        params.emplace_back(now);
        params.emplace_back(int64_t(1));
        Result inserted = db_->exec((QByteArray("INSERT INTO quorvel_parts (") + kFieldColumns + ") VALUES " +
                                     placeholders(1) + " RETURNING id")
                                        .constData(),
                                    params);
        Part stored = part;
        stored.id = inserted.integer(0, 0);
        stored.version = 1;
        stored.added = stored.changed = timeOf(now);
        const uint64_t counter = announceChange(stored.id);
        transaction.commit();
        committed(counter, stored.id);
        return stored;
    });
}

EditResult PgPartStore::update(const Part &edited)
{
    checkPart(edited);
    return run([this, &edited]() -> EditResult {
        Transaction transaction(*db_);
        Result current =
            db_->exec("SELECT version FROM quorvel_parts WHERE id = $1 FOR UPDATE", {Param(edited.id)});
        if (current.rows() == 0)
            return {EditResult::Outcome::RemovedMeanwhile, std::nullopt};
        if (current.integer(0, 0) != edited.version)
            return {EditResult::Outcome::ChangedMeanwhile, findOn(edited.id)};
        std::vector<Param> params;
        appendFields(params, edited);
        params.emplace_back(nowMs());
        params.emplace_back(edited.id);
        db_->exec("UPDATE quorvel_parts SET smd_code = $1, type = $2, function = $3, short_description = $4, "
                  "\"case\" = $5, mnf = $6, pinout = $7, sch = $8, st = $9, note = $10, origin = $11, "
                  "photo = $12, changed = $13, version = version + 1 WHERE id = $14",
                  params);
        std::optional<Part> stored = findOn(edited.id);
        const uint64_t counter = announceChange(edited.id);
        transaction.commit();
        committed(counter, edited.id);
        return {EditResult::Outcome::Done, std::move(stored)};
    });
}

EditResult PgPartStore::remove(int64_t id, int64_t version)
{
    return run([this, id, version]() -> EditResult {
        Transaction transaction(*db_);
        Result current = db_->exec("SELECT version FROM quorvel_parts WHERE id = $1 FOR UPDATE", {Param(id)});
        if (current.rows() == 0)
            return {EditResult::Outcome::RemovedMeanwhile, std::nullopt};
        if (current.integer(0, 0) != version)
            return {EditResult::Outcome::ChangedMeanwhile, findOn(id)};
        db_->exec("DELETE FROM quorvel_parts WHERE id = $1", {Param(id)});
        const uint64_t counter = announceChange(id);
        transaction.commit();
        committed(counter, id);
        return {EditResult::Outcome::Done, std::nullopt};
    });
}

ImportResult PgPartStore::import(PartRows &rows, bool dryRun)
{
    // Held as parts first: the rows go to the server a batch of many a statement, and a retry after a lost
    // connection must have them all again.
    std::vector<Part> parts;
    while (const PartBytes *row = rows.next())
        parts.push_back(partOf(*row));
    if (rows.failed())
        return {};
    return run([this, &parts, dryRun] {
        // A real import keeps other writers out from the first comparison to the commit; readers go on.
        Transaction transaction(*db_, dryRun ? "BEGIN READ ONLY" : "BEGIN");
        if (!dryRun)
            db_->exec("LOCK TABLE quorvel_parts IN SHARE ROW EXCLUSIVE MODE");

        IdentitySet stored;
        {
            Result rows = db_->exec(
                "SELECT smd_code, type, function, short_description, \"case\", mnf, pinout, sch, st "
                "FROM quorvel_parts",
                {});
            Part row;
            for (int r = 0; r < rows.rows(); ++r) {
                for (int i = 0; i < kDataFieldCount; ++i)
                    row.*kFieldLimits[i].member = rows.text(r, i);
                stored.insert(row);
            }
        }

        ImportResult result;
        std::vector<const Part *> added;
        for (const Part &part : parts) {
            // Rows repeated within the file count as identical too.
            if (!stored.insert(part))
                ++result.identical;
            else
                added.push_back(&part);
        }
        result.added = int(added.size());
        if (dryRun)
            return result;

        // Many parts a statement: a round trip per part would make a large import crawl over a network.
        constexpr size_t batch = 1000;
        const int64_t now = nowMs();
        for (size_t first = 0; first < added.size(); first += batch) {
            const size_t count = std::min(batch, added.size() - first);
            std::vector<Param> params;
            params.reserve(count * kParamsPerPart);
            for (size_t i = first; i < first + count; ++i) {
                const Part &part = *added[i];
                // An exported part keeps its times; a new one gets the import's.
                appendFields(params, part);
                params.emplace_back(part.added.isValid() ? int64_t(part.added.toMSecsSinceEpoch()) : now);
                params.emplace_back(part.changed.isValid() ? int64_t(part.changed.toMSecsSinceEpoch()) : now);
                params.emplace_back(int64_t(1));
            }
            db_->exec((QByteArray("INSERT INTO quorvel_parts (") + kFieldColumns + ") VALUES " +
                       placeholders(count))
                          .constData(),
                      params);
        }
        if (added.empty()) {
            transaction.commit();
            return result;
        }
        const uint64_t counter = announceChange(0);
        transaction.commit();
        committed(counter, 0);
        return result;
    });
}

} // namespace myparts
