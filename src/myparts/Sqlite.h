// A thin RAII room around libsqlite3 for the parts store: one connection, prepared statements with bound
// parameters only, and a write transaction that rolls back unless committed. Every failure becomes a
// MyPartsError naming the file, in the user's words (never SQLite's "database is locked").
#pragma once

#include "PartStore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace myparts::sqlite {

class Connection
{
public:
    // Opens (creating if missing) the file for reading and writing, or for reading where the file is
    // read-only. Reads nothing yet.
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return path_; }
    bool readOnly() const;
    // Runs statements without parameters or results (schema, pragmas, transaction control).
    void exec(const char *sql);
    // The one integer a pragma or query answers.
    int64_t queryInteger(const char *sql);
    int64_t lastInsertId() const;
    int changes() const;

    // Throws the MyPartsError for `code`, naming the file.
    [[noreturn]] void fail(int code) const;
    void check(int code) const;

    sqlite3 *handle() const { return db_; }

private:
    QString path_;
    sqlite3 *db_ = nullptr;
};

class Statement
{
public:
    Statement(Connection &connection, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters count from 1, as in SQL.
    void bind(int index, const QString &text);
    // UTF-8 bytes as they are, without a copy: they must stay until the statement is reset.
    void bindUtf8(int index, std::string_view text);
    void bind(int index, int64_t value);
    void bindBlob(int index, const QByteArray &bytes); // an empty array binds NULL

    // True while a row is there to read.
    bool step();
    // Ready to run again with new parameters.
    void reset();

    int64_t integer(int column) const;
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step or reset.
    std::string_view utf8(int column) const;
    QByteArray blob(int column) const;

private:
    Connection &connection_;
    sqlite3_stmt *statement_ = nullptr;
};

// BEGIN IMMEDIATE: the write lock is taken at once (waiting out other writers), so a change never fails
// half-way for want of it. Rolled back unless commit() ran.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &connection_;
    bool open_ = true;
};

} // namespace myparts::sqlite
