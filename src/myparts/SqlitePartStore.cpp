#include "SqlitePartStore.h"

#include "Sqlite.h"
#include "StoredPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <array>
#include <iterator>
#include <string_view>

namespace myparts {
namespace {

using sqlite::Connection;
using sqlite::Statement;
using sqlite::Transaction;

// Schema 1. Texts are never NULL (an empty field is ''); times are milliseconds since 1970, UTC.
void createSchema1(Connection &db)
{
    db.exec("CREATE TABLE parts ("
            " id INTEGER PRIMARY KEY,"
            " SMD_code TEXT NOT NULL,"
            " Type TEXT NOT NULL,"
            " Function TEXT NOT NULL,"
            " Short_description TEXT NOT NULL,"
            " \"Case\" TEXT NOT NULL,"
            " mnf TEXT NOT NULL,"
            " Pinout TEXT NOT NULL,"
            " SCH TEXT NOT NULL,"
            " st TEXT NOT NULL,"
            " Note TEXT NOT NULL,"
            " Origin TEXT NOT NULL CHECK (Origin IN ('typed', 'photo', 'import')),"
            " Added INTEGER NOT NULL,"
            " Changed INTEGER NOT NULL,"
            " Photo BLOB,"
            " Version INTEGER NOT NULL)");
}

// migrations[v] takes a file from schema v to v + 1 (0 is a new file); schema 2 is one more entry.
using Migration = void (*)(Connection &);
constexpr Migration migrations[] = {createSchema1};
static_assert(std::size(migrations) == size_t(SqlitePartStore::kSchemaVersion));

constexpr char kColumns[] =
    "id, SMD_code, Type, Function, Short_description, \"Case\", mnf, Pinout, SCH, st, "
    "Note, Origin, Added, Changed, Version";
constexpr int kFirstTextColumn = 1;
constexpr int kOriginColumn = 11;
constexpr int kAddedColumn = 12;
constexpr int kChangedColumn = 13;
constexpr int kVersionColumn = 14;
constexpr int kPhotoColumn = 15; // only where the query asks for it

Part readPart(const Statement &row, bool withPhoto)
{
    Part part;
    part.id = row.integer(0);
    int column = kFirstTextColumn;
    for (const PartField &field : kFieldLimits)
        part.*field.member = row.text(column++);
    part.origin = originOf(row.text(kOriginColumn));
    part.added = timeOf(row.integer(kAddedColumn));
    part.changed = timeOf(row.integer(kChangedColumn));
    part.version = row.integer(kVersionColumn);
    if (withPhoto)
        part.photoPng = row.blob(kPhotoColumn);
    return part;
}

// Binds the ten texts, the origin and the photo from parameter 1 on; returns the next free parameter.
int bindFields(Statement &statement, const Part &part)
{
    int index = 1;
    for (const PartField &field : kFieldLimits)
        statement.bind(index++, part.*field.member);
    statement.bind(index++, originName(part.origin));
    statement.bindBlob(index++, part.photoPng);
    return index;
}

} // namespace

SqlitePartStore::SqlitePartStore(const QString &path) : path_(path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw MyPartsError(
            QCoreApplication::translate("MyParts", "我的元件文件 %1：这里是一个文件夹，不是文件").arg(path));
    // The writable directory is only named until a writer first needs it.
    QDir().mkpath(info.absolutePath());
    db_ = std::make_unique<Connection>(path);
    openSchema();
    dataVersion_ = std::make_unique<Statement>(*db_, "PRAGMA data_version");
}

SqlitePartStore::~SqlitePartStore() = default;

void SqlitePartStore::openSchema()
{
    // Until the file is known to be ours, closing must not write a foreign file's journal into it.
    sqlite3_db_config(db_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    enum class Kind { Current, Older, New, Newer, Foreign };
    const auto classify = [this] {
        const int64_t applicationId = db_->queryInteger("PRAGMA application_id");
        const int64_t schema = db_->queryInteger("PRAGMA user_version");
        if (applicationId == kApplicationId) {
            if (schema == kSchemaVersion)
                return Kind::Current;
            return schema > kSchemaVersion ? Kind::Newer : Kind::Older;
        }
        if (applicationId == 0 && schema == 0 && db_->queryInteger("SELECT count(*) FROM sqlite_schema") == 0)
            return Kind::New;
        return Kind::Foreign;
    };

    Kind kind = classify();
    if (kind == Kind::Older || kind == Kind::New) {
        if (db_->readOnly())
            db_->fail(SQLITE_READONLY);
        Transaction transaction(*db_);
        // Another copy may have done it while this one waited for the lock.
        kind = classify();
        if (kind == Kind::Older || kind == Kind::New) {
            const int64_t from = kind == Kind::New ? 0 : db_->queryInteger("PRAGMA user_version");
            for (int64_t version = from; version < kSchemaVersion; ++version)
                migrations[version](*db_);
            // Pragmas take no parameters; both values are our own constants.
            db_->exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                          .arg(kApplicationId)
                          .arg(kSchemaVersion)
                          .toUtf8()
                          .constData());
            kind = Kind::Current;
        }
        transaction.commit();
    }
    if (kind == Kind::Newer)
        throw MyPartsError(
            QCoreApplication::translate("MyParts", "我的元件文件 %1：由更新版本的程序写入，本版本不能使用")
                .arg(path_));
    if (kind == Kind::Foreign)
        throw MyPartsError(
            QCoreApplication::translate("MyParts", "我的元件文件 %1：不是本程序的文件，没有改动它")
                .arg(path_));

    sqlite3_db_config(db_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!db_->readOnly())
        db_->exec("PRAGMA journal_mode = WAL");
}

QString SqlitePartStore::location() const
{
    return path_;
}

bool SqlitePartStore::readOnly() const
{
    return db_->readOnly();
}

uint64_t SqlitePartStore::changeCounter()
{
    // data_version moves with every other connection's commit, this one's own count the rest.
    dataVersion_->reset();
    const uint64_t others = dataVersion_->step() ? uint64_t(dataVersion_->integer(0)) : 0;
    dataVersion_->reset();
    return others + ownCommits_;
}

void SqlitePartStore::visit(const std::function<void(const Part &)> &each, Photos photos)
{
    const bool withPhotos = photos == Photos::Included;
    Statement query(
        *db_, (QByteArray("SELECT ") + kColumns + (withPhotos ? ", Photo" : "") + " FROM parts ORDER BY id")
                  .constData());
    while (query.step())
        each(readPart(query, withPhotos));
}

std::optional<Part> SqlitePartStore::find(int64_t id)
{
    Statement query(*db_, (QByteArray("SELECT ") + kColumns + ", Photo FROM parts WHERE id = ?").constData());
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readPart(query, true);
}

int64_t SqlitePartStore::storedVersion(int64_t id)
{
    Statement query(*db_, "SELECT Version FROM parts WHERE id = ?");
    query.bind(1, id);
    return query.step() ? query.integer(0) : 0;
}

void SqlitePartStore::committed()
{
    ++ownCommits_;
}

Part SqlitePartStore::add(const Part &part)
{
    checkPart(part);
    Transaction transaction(*db_);
    Statement insert(*db_, "INSERT INTO parts (SMD_code, Type, Function, Short_description, \"Case\", mnf, "
                           "Pinout, SCH, st, Note, Origin, Photo, Added, Changed, Version) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    const int next = bindFields(insert, part);
    const int64_t now = nowMs();
    insert.bind(next, now);
    insert.bind(next + 1, now);
    insert.step();
    Part stored = part;
    stored.id = db_->lastInsertId();
    stored.version = 1;
    stored.added = stored.changed = timeOf(now);
    transaction.commit();
    committed();
    return stored;
}

EditResult SqlitePartStore::update(const Part &edited)
{
    checkPart(edited);
    Transaction transaction(*db_);
    const int64_t version = storedVersion(edited.id);
    if (version == 0)
        return {EditResult::Outcome::RemovedMeanwhile, std::nullopt};
    if (version != edited.version)
        return {EditResult::Outcome::ChangedMeanwhile, find(edited.id)};
    Statement change(*db_,
                     "UPDATE parts SET SMD_code = ?, Type = ?, Function = ?, Short_description = ?, "
                     "\"Case\" = ?, mnf = ?, Pinout = ?, SCH = ?, st = ?, Note = ?, Origin = ?, Photo = ?, "
                     "Changed = ?, Version = Version + 1 WHERE id = ?");
    const int next = bindFields(change, edited);
    change.bind(next, nowMs());
    change.bind(next + 1, edited.id);
    change.step();
    std::optional<Part> stored = find(edited.id);
    transaction.commit();
    committed();
    return {EditResult::Outcome::Done, std::move(stored)};
}

EditResult SqlitePartStore::remove(int64_t id, int64_t version)
{
    Transaction transaction(*db_);
    const int64_t current = storedVersion(id);
    if (current == 0)
        return {EditResult::Outcome::RemovedMeanwhile, std::nullopt};
    if (current != version)
        return {EditResult::Outcome::ChangedMeanwhile, find(id)};
    Statement erase(*db_, "DELETE FROM parts WHERE id = ?");
    erase.bind(1, id);
    erase.step();
    transaction.commit();
    committed();
    return {EditResult::Outcome::Done, std::nullopt};
}

ImportResult SqlitePartStore::import(PartRows &rows, bool dryRun)
{
    // A dry run only reads; a real one holds the write lock from the first comparison to the commit.
    std::optional<Transaction> transaction;
    if (!dryRun)
        transaction.emplace(*db_);

    IdentitySet stored;
    stored.reserve(rows.expectedRows());
    {
        Statement query(*db_,
                        "SELECT SMD_code, Type, Function, Short_description, \"Case\", mnf, Pinout, SCH, "
                        "st FROM parts");
        std::array<std::string_view, kDataFieldCount> fields;
        while (query.step()) {
            for (int i = 0; i < kDataFieldCount; ++i)
                fields[size_t(i)] = query.utf8(i);
            stored.insert(fields.data());
        }
    }

    ImportResult result;
    // The CHECK on Origin builds a temporary table of its IN list for every row, a quarter of a large
    // import's time; this statement binds only originName()'s own names, so it is compiled without it.
    db_->exec("PRAGMA ignore_check_constraints = ON");
    const auto checksBack = qScopeGuard([this] {
        sqlite3_exec(db_->handle(), "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
    });
    Statement insert(*db_, "INSERT INTO parts (SMD_code, Type, Function, Short_description, \"Case\", mnf, "
                           "Pinout, SCH, st, Note, Origin, Photo, Added, Changed, Version) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    const int64_t now = nowMs();
    while (const PartBytes *row = rows.next()) {
        // Rows repeated within the file count as identical too.
        if (!stored.insert(row->texts.data())) {
            ++result.identical;
            continue;
        }
        ++result.added;
        if (dryRun)
            continue;
        int index = 1;
        for (const std::string_view text : row->texts)
            insert.bindUtf8(index++, text);
        const QLatin1String origin = originName(row->origin);
        insert.bindUtf8(index++, std::string_view(origin.data(), size_t(origin.size())));
        insert.bindBlob(index++, row->photoPng);
        // An exported part keeps its times; a new one gets the import's.
        insert.bind(index++, row->addedMs.value_or(now));
        insert.bind(index, row->changedMs.value_or(now));
        insert.step();
        insert.reset();
    }
    // A bad row stores nothing: the transaction rolls back as it closes.
    if (rows.failed())
        return {};
    if (transaction) {
        transaction->commit();
        committed();
    }
    return result;
}

} // namespace myparts
