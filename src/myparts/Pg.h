// A thin RAII room around libpq for the shared book: one connection, statements with bound parameters
// only (text parameters, bytea as binary), results freed when they go out of scope, and a transaction that
// rolls back unless committed. Every failure is a MyPartsError naming the server without its password.
#pragma once

#include "PartStore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct pg_conn;
struct pg_result;

namespace myparts::pg {

// A failure the server (or the line to it) answered, with its SQLSTATE.
class ServerError : public MyPartsError
{
public:
    ServerError(const QString &message, const QByteArray &sqlState, bool lost)
        : MyPartsError(message, lost), sqlState_(sqlState), lost_(lost)
    {}
    const QByteArray &sqlState() const { return sqlState_; }
    // The connection is gone (server stopped, restarted or unreachable).
    bool lost() const { return lost_; }
    // The server refused for want of a privilege or because it only reads.
    bool refusedAsReadOnly() const { return sqlState_ == "42501" || sqlState_ == "25006"; }

private:
    QByteArray sqlState_;
    bool lost_;
};

// One parameter: text (UTF-8), a number, NULL, or bytes sent as binary.
struct Param
{
    Param(const QString &text) : bytes(text.toUtf8()) {}
    Param(QLatin1String text) : bytes(text.data(), text.size()) {}
    Param(int64_t number) : bytes(QByteArray::number(qlonglong(number))) {}
    static Param binary(const QByteArray &bytes)
    {
        Param param{QString()};
        param.bytes = bytes;
        param.isBinary = true;
        param.isNull = bytes.isEmpty();
        return param;
    }
    QByteArray bytes;
    bool isBinary = false;
    bool isNull = false;
};

class Result
{
public:
    explicit Result(pg_result *result) : result_(result) {}
    ~Result();
    Result(Result &&other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    Result &operator=(Result &&) = delete;

    int rows() const;
    QString text(int row, int column) const;
    int64_t integer(int row, int column) const;
    bool isNull(int row, int column) const;

private:
    pg_result *result_;
};

class Connection
{
public:
    // Connects (libpq's URI or key=value form, its environment, ~/.pgpass and service file honoured), at
    // most connectTimeout seconds unless the address or PGCONNECT_TIMEOUT says otherwise. `shown` names
    // the server in messages.
    Connection(const QString &address, const QString &shown);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    static constexpr int kConnectTimeoutSeconds = 3;
    // How long a statement may go without a word from the server before the connection counts as lost. A
    // server that stopped without closing its connections (a paused machine, a hung process) keeps the
    // line open: without this, the program would wait for it for ever. Long enough for a lock another
    // bench holds over an import.
    static constexpr int kSilenceLimitMs = 10'000;
    void setSilenceLimit(int milliseconds) { silenceLimitMs_ = milliseconds; }

    // Statements of our own without parameters (schema, transaction control, the change counter): the
    // simple protocol, one message each way.
    void exec(const char *sql);
    Result query(const char *sql);
    Result exec(const char *sql, const std::vector<Param> &params);

    bool lost() const;
    // Connects again with the same parameters (listening again, see listen()); throws when the server is
    // still away.
    void reconnect();
    // Takes the notices sent on `channel` (an identifier of ours), on this connection and the ones after a
    // reconnect().
    void listen(const char *channel);
    // Appends the texts of the notices other connections sent since the last call; false when this
    // connection shows trouble (so that the caller asks the server itself). Reads only what has already
    // arrived: never waits.
    bool takeNotices(std::vector<QByteArray> &texts);
    // Statements answered since the last call: none means nothing of the current operation reached the
    // server, so it can be tried again whole on a new connection.
    int answeredSinceMark() const { return answered_; }
    void mark() { answered_ = 0; }

private:
    // Waits for the answers to what was just sent, at most the silence limit between two pieces of it, and
    // returns the last; sent is what the PQsend call returned.
    Result answer(int sent);
    Result check(pg_result *result);
    ServerError connectingError() const;

    QString shown_;
    pg_conn *connection_ = nullptr;
    int answered_ = 0;
    bool silent_ = false; // the server stopped answering: the connection is given up
    int silenceLimitMs_ = kSilenceLimitMs;
    QByteArray listening_; // the channel, or empty
};

class Transaction
{
public:
    explicit Transaction(Connection &connection, const char *begin = "BEGIN");
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &connection_;
    bool open_ = true;
};

} // namespace myparts::pg
