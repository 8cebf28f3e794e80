/*
 * Wraps a SQLite connection, its prepared statements and a write transaction in objects that
 * release them on destruction. SQLite's error codes, save those met while cleaning up, go through
 * Connection::fail(), which throws MyPartsError with the path and a reason for the user. A
 * Statement is prepared, bound, stepped and read, then reset() before it is bound again.
 * Statements must be gone before their Connection, since sqlite3_close() refuses while one is
 * left.
 */
#include "Sqlite.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace myparts::sqlite {
namespace {

// Long enough for another copy's largest change (an import of many rows) to end; short enough that a
// hung writer is reported rather than waited on for ever.
constexpr int kBusyTimeoutMs = 5000;

// A write the system refused for want of room (or of quota, or past the file-size limit) is a full disk
// to the user, whichever of SQLite's codes it came as.
bool outOfRoom(int code, int systemError)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778, gives 10,
    // SQLITE_IOERR.
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL)
        return true;
    if (primary != SQLITE_IOERR)
        return false;
#ifdef EDQUOT
    if (systemError == EDQUOT)
        return true;
#endif
    return systemError == ENOSPC || systemError == EFBIG;
}

QString reasonOf(int code, int systemError)
{
    // Asked first, or a full disk reported as SQLITE_IOERR would read as a plain read or write
    // error.
    if (outOfRoom(code, systemError))
        return QCoreApplication::translate("MyParts", "磁盘已满，改动没有保存");
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return QCoreApplication::translate("MyParts", "无法打开或创建（所在文件夹不存在、不可写或无权访问）");
    case SQLITE_READONLY:
        return QCoreApplication::translate("MyParts", "文件或所在文件夹只读，不能修改");
    case SQLITE_NOTADB:
        return QCoreApplication::translate("MyParts", "不是数据库文件，或文件已损坏");
    case SQLITE_CORRUPT:
        return QCoreApplication::translate("MyParts", "文件已损坏");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QCoreApplication::translate("MyParts", "另一个程序占用文件过久，请稍后再试");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QCoreApplication::translate("MyParts", "没有访问权限");
    case SQLITE_IOERR:
        return QCoreApplication::translate("MyParts", "读写出错");
    case SQLITE_NOMEM:
        return QCoreApplication::translate("MyParts", "内存不足");
    default:
        return QCoreApplication::translate("MyParts", "数据库出错：%1")
            .arg(QString::fromUtf8(sqlite3_errstr(code)));
    }
}

} // namespace

Connection::Connection(const QString &path) : path_(path)
{
    // An absolute path is never read as a "file:" address.
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    const int code = sqlite3_open_v2(
        name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still leave a handle to close, and the destructor does not run when a
        // constructor throws.
        sqlite3_close(db_);
        // Cleared before fail(), which asks a non-null handle for the system's error.
        db_ = nullptr;
        fail(code);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Connection::~Connection()
{
    sqlite3_close(db_);
}

bool Connection::readOnly() const
{
    // Can be true although the file was opened for writing: SQLite falls back to reading only when
    // the file is write-protected.
    return sqlite3_db_readonly(db_, "main") == 1;
}

void Connection::exec(const char *sql)
{
    check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

int64_t Connection::queryInteger(const char *sql)
{
    Statement statement(*this, sql);
    // No row gives 0, and so does a NULL.
    return statement.step() ? statement.integer(0) : 0;
}

int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const
{
    return sqlite3_changes(db_);
}

// Never returns; step() relies on this, having no return after its call.
void Connection::fail(int code) const
{
    throw MyPartsError(QCoreApplication::translate("MyParts", "我的元件文件 %1：%2")
                           .arg(path_, reasonOf(code, db_ ? sqlite3_system_errno(db_) : 0)));
}

// Only for calls that succeed with SQLITE_OK: the SQLITE_ROW and SQLITE_DONE of a step would throw
// here.
void Connection::check(int code) const
{
    if (code != SQLITE_OK)
        fail(code);
}

Statement::Statement(Connection &connection, const char *sql) : connection_(connection)
{
    // Only the first statement in the text is compiled; exec() runs several.
    connection_.check(sqlite3_prepare_v2(connection_.handle(), sql, -1, &statement_, nullptr));
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::bind(int index, const QString &text)
{
    // This buffer dies on return, so SQLITE_TRANSIENT makes SQLite take its own copy.
    const QByteArray utf8 = text.toUtf8();
    connection_.check(
        sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

// The bytes are not copied: they must stay in place until the parameter is bound again, reset() or
// the statement's end.
void Statement::bindUtf8(int index, std::string_view text)
{
    // SQLite reads a null pointer as NULL; an empty text is still a text.
    connection_.check(sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(), int(text.size()),
                                        SQLITE_STATIC));
}

void Statement::bind(int index, int64_t value)
{
    connection_.check(sqlite3_bind_int64(statement_, index, sqlite3_int64(value)));
}

void Statement::bindBlob(int index, const QByteArray &bytes)
{
    // Empty bytes are stored as NULL, which blob() reads back as empty.
    if (bytes.isEmpty())
        connection_.check(sqlite3_bind_null(statement_, index));
    else
        connection_.check(
            sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT));
}

bool Statement::step()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    connection_.fail(code);
}

void Statement::reset()
{
    sqlite3_reset(statement_);
    // sqlite3_reset() alone keeps the old values; clearing them makes a parameter not bound again
    // NULL.
    sqlite3_clear_bindings(statement_);
}

int64_t Statement::integer(int column) const
{
    return int64_t(sqlite3_column_int64(statement_, column));
}

QString Statement::text(int column) const
{
    // The text is fetched before its length, since fetching may convert the value to UTF-8 and
    // change the byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(statement_, column)) : QString();
}

// The view points into SQLite's memory and ends with the next step(), reset() or the statement
// itself; text() returns a copy.
std::string_view Statement::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(statement_, column)))
                : std::string_view();
}

QByteArray Statement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement_, column));
    return data ? QByteArray(data, sqlite3_column_bytes(statement_, column)) : QByteArray();
}

Transaction::Transaction(Connection &connection) : connection_(connection)
{
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the changes.
    connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    // SQLite may already have rolled back on its own (a full disk, for one).
    if (open_ && !sqlite3_get_autocommit(connection_.handle()))
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    connection_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

} // namespace myparts::sqlite
