/*
 * Runs SQL over one libpq connection without ever waiting on a silent server for good. A statement
 * is sent with a PQsend call, answer() polls the socket and collects the results, and check()
 * turns the last one into a Result or a ServerError. A server that stays quiet too long sets
 * silent_, which lost() reports and only reconnect() clears. Transaction relies on lost() to
 * decide whether a ROLLBACK is worth sending.
 */
#include "Pg.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <cstdlib>

namespace myparts::pg {
namespace {

QString libpqMessage(const char *text)
{
    return QString::fromUtf8(text).trimmed().replace(u'\n', u' ');
}

} // namespace

// PQclear accepts null, so a Result that was moved from is destroyed without effect.
Result::~Result()
{
    PQclear(result_);
}

int Result::rows() const
{
    return PQntuples(result_);
}

// NULL reads as an empty text here and as 0 in integer(); only isNull() tells them apart.
QString Result::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

int64_t Result::integer(int row, int column) const
{
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

bool Result::isNull(int row, int column) const
{
    return PQgetisnull(result_, row, column) != 0;
}

Connection::Connection(const QString &address, const QString &shown) : shown_(shown)
{
    // The address's own connect_timeout (or PGCONNECT_TIMEOUT) wins: it is expanded after ours.
    const QByteArray expanded = address.toUtf8();
    const bool timeoutFromEnvironment = std::getenv("PGCONNECT_TIMEOUT") != nullptr;
    const QByteArray timeout = QByteArray::number(kConnectTimeoutSeconds);
    // A server that vanishes mid-query (a cable pulled, a host down) fails the query once what was sent
    // stays unacknowledged this long, rather than after the system's retransmissions, many minutes later.
    const QByteArray unacknowledged = QByteArray::number(kConnectTimeoutSeconds * 1000);
    // dbname must stay last: libpq expands the address in its place, and later settings replace
    // earlier ones. An entry with a null value is skipped, which lets PGCONNECT_TIMEOUT apply.
    // tcp_user_timeout counts milliseconds, so 3 seconds become 3000.
    const char *keywords[] = {"connect_timeout", "tcp_user_timeout", "application_name", "dbname", nullptr};
    const char *values[] = {timeoutFromEnvironment ? nullptr : timeout.constData(),
                            unacknowledged.constData(), "quorvel", expanded.constData(), nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
        // No destructor runs for a constructor that throws.
        const ServerError error = connectingError();
        // Only after the error is built, since libpq's message text belongs to the connection.
        PQfinish(connection_);
        throw error;
    }
    PQsetClientEncoding(connection_, "UTF8");
}

Connection::~Connection()
{
    PQfinish(connection_);
}

// Marked unreachable, so callers may try again later. The connection is null only when libpq could
// not allocate one.
ServerError Connection::connectingError() const
{
    return ServerError(QCoreApplication::translate("MyParts", "共享元件库 %1 连接不上：%2")
                           .arg(shown_, libpqMessage(connection_ ? PQerrorMessage(connection_) : "")),
                       QByteArray(), true);
}

// libpq still reports a good status for a server that merely stopped answering, hence the separate
// flag.
bool Connection::lost() const
{
    return silent_ || PQstatus(connection_) != CONNECTION_OK;
}

void Connection::reconnect()
{
    // Also drops the connection to a server that stopped answering, with whatever it still owes.
    silent_ = false;
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK)
        throw connectingError();
    PQsetClientEncoding(connection_, "UTF8");
    // LISTEN belongs to a server session, so the new one has to ask again. Notices sent while the
    // line was down are not delivered afterwards.
    if (!listening_.isEmpty())
        exec(("LISTEN " + listening_).constData());
}

void Connection::listen(const char *channel)
{
    // The channel goes into the SQL unquoted, so it must be a plain identifier. It is remembered
    // only once the server accepted it.
    exec((QByteArray("LISTEN ") + channel).constData());
    listening_ = channel;
}

bool Connection::takeNotices(std::vector<QByteArray> &texts)
{
    if (PQconsumeInput(connection_) == 0)
        return false;
    // The server also notifies the sender itself; its own process id filters those out. Asked for
    // on every call because a reconnect changes it.
    const int self = PQbackendPID(connection_);
    while (PGnotify *notice = PQnotifies(connection_)) {
        if (notice->be_pid != self)
            texts.emplace_back(notice->extra);
        PQfreemem(notice);
    }
    return true;
}

Result Connection::check(pg_result *raw)
{
    // Takes ownership first, so that the throws below free the result too. A null result counts as
    // a fatal error in libpq, and its reason is then read from the connection.
    Result result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        ++answered_;
        return result;
    }
    const char *state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const bool gone = lost();
    const QString reason = libpqMessage(raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_));
    if (gone)
        throw ServerError(
            QCoreApplication::translate("MyParts", "共享元件库 %1 连接中断：%2").arg(shown_, reason),
            QByteArray(state ? state : ""), true);
    throw ServerError(QCoreApplication::translate("MyParts", "共享元件库 %1 出错：%2").arg(shown_, reason),
                      QByteArray(state ? state : ""), false);
}

Result Connection::answer(int sent)
{
    if (sent == 0)
        return check(nullptr);
    pg_result *last = nullptr;
    for (;;) {
        while (PQisBusy(connection_) && PQstatus(connection_) == CONNECTION_OK) {
            pollfd socket{PQsocket(connection_), POLLIN, 0};
            // The limit starts anew with every arrival: at 10,000 ms, a long answer that brings
            // something every 6 seconds is never given up.
            const int ready = poll(&socket, 1, silenceLimitMs_);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                PQclear(last);
                // The unread answer still blocks this connection. Marking it lost keeps
                // Transaction from sending a ROLLBACK that would wait all over again.
                silent_ = true;
                throw ServerError(
                    QCoreApplication::translate("MyParts", "共享元件库 %1 %2 秒没有回答，连接已放弃")
                        .arg(shown_)
                        .arg(silenceLimitMs_ / 1000.0),
                    QByteArray(), true);
            }
            // A failure to read leaves its reason in the result taken below.
            if (PQconsumeInput(connection_) == 0)
                break;
        }
        // Results are taken until null comes back, because libpq accepts no new statement before
        // that.
        pg_result *next = PQgetResult(connection_);
        if (!next)
            break;
        // As PQexec: the last result stands for the whole (an error ends the statements sent together).
        PQclear(last);
        last = next;
        if (PQstatus(connection_) != CONNECTION_OK)
            break;
    }
    return check(last);
}

void Connection::exec(const char *sql)
{
    answer(PQsendQuery(connection_, sql));
}

Result Connection::query(const char *sql)
{
    return answer(PQsendQuery(connection_, sql));
}

Result Connection::exec(const char *sql, const std::vector<Param> &params)
{
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(params.size());
    lengths.reserve(params.size());
    formats.reserve(params.size());
    for (const Param &param : params) {
        // These are pointers into params, which must stay alive until the send call returns. A
        // null pointer is how libpq is told NULL.
        values.push_back(param.isNull ? nullptr : param.bytes.constData());
        lengths.push_back(int(param.bytes.size()));
        formats.push_back(param.isBinary ? 1 : 0);
    }
    // With no types given, the server infers them from the statement. The final 0 asks for results
    // as text, which integer() relies on.
    return answer(PQsendQueryParams(connection_, sql, int(params.size()), nullptr, values.data(),
                                    lengths.data(), formats.data(), 0));
}

Transaction::Transaction(Connection &connection, const char *begin) : connection_(connection)
{
    // If this throws, the destructor never runs, so no ROLLBACK follows a BEGIN that failed.
    connection_.exec(begin);
}

Transaction::~Transaction()
{
    if (open_ && !connection_.lost()) {
        try {
            connection_.exec("ROLLBACK");
        } catch (const MyPartsError &) {
            // The server forgets an unfinished transaction when the line drops; nothing more to undo.
        }
    }
}

void Transaction::commit()
{
    connection_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a refused one the destructor still sends ROLLBACK.
    open_ = false;
}

} // namespace myparts::pg
