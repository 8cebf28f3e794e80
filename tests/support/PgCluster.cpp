/*
 * Runs PostgreSQL's own server programs to make, start and stop a cluster, and talks to it through
 * libpq. start has to succeed before sql and value can connect. The first start creates the data
 * folder and picks the port; later ones reuse both, so a restart keeps the data and the address.
 * running_ tells the destructor whether a server is left to stop. Failures leave their reason in
 * error_, which a later success does not clear.
 */
#include "PgCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString binaries = QStringLiteral("/usr/lib/postgresql/15/bin/");

// A port nothing listens on now: the kernel's pick for a socket bound to port 0.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The braces leave sin_port at 0, which asks the kernel for a port; getsockname then reads
    // back the number it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0 when bind or getsockname fails.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

// Immediate mode skips the closing checkpoint, as the data is thrown away anyway. The wait (-w)
// matters: dir_ is destroyed right after this body, and the server should be gone by then.
PgCluster::~PgCluster()
{
    if (running_)
        run(binaries + QStringLiteral("pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
}

bool PgCluster::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // nobody may not enter the folder the test runs in (a build tree under /root).
    process.setWorkingDirectory(dir_.path());
    // The -- keeps runuser from taking the program's options, such as -D, for its own.
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    else
        process.start(program, arguments);
    // waitForFinished is also false when the program never started, so this one test covers a
    // failed start, the 120 s limit, a crash and a non-zero exit code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = program + QStringLiteral(" failed: ") + process.errorString() + u' ' +
                 QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PgCluster::start()
{
    if (!QFile::exists(binaries + QStringLiteral("initdb"))) {
        error_ = QStringLiteral("no PostgreSQL 15 server programs in ") + binaries;
        return false;
    }
    if (!dir_.isValid()) {
        error_ = dir_.errorString();
        return false;
    }
    // QTemporaryDir opens its folder to its owner alone, so as root the owner has to change before
    // initdb can write there.
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody ||
            ::chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error_ = QStringLiteral("cannot give the cluster's folder to nobody");
            return false;
        }
    }
    // initdb refuses a folder with content, so it runs once only. The port is chosen along with
    // it, which keeps earlier uri results valid after a restart.
    if (!made_) {
        if (!run(binaries + QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-U"),
                  QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync")}))
            return false;
        made_ = true;
        port_ = freePort();
    }
    // The folder's name is QTemporaryDir's (no blanks), so pg_ctl's shell reads -o as meant.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(port_).arg(dir_.path());
    // -w returns once the server takes connections, so sql may follow at once. The 60 s limit is
    // below run's 120 s, so pg_ctl gives up first and its message reaches error_.
    if (!run(binaries + QStringLiteral("pg_ctl"),
             {QStringLiteral("start"), QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
              QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options}))
        return false;
    running_ = true;
    return true;
}

// When pg_ctl fails, running_ stays true and the destructor tries again.
bool PgCluster::stop()
{
    if (!run(binaries + QStringLiteral("pg_ctl"),
             {QStringLiteral("stop"), QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
              QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w")}))
        return false;
    running_ = false;
    return true;
}

// start is not tried when stop fails, so a cluster that is already stopped needs start instead.
bool PgCluster::restart()
{
    return stop() && start();
}

// Both names go in as they are, so characters with a meaning in a URI must be percent-encoded by
// the caller.
QString PgCluster::uri(const QString &user, const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(port_).arg(database);
}

bool PgCluster::sql(const QString &statements, const QString &database)
{
    return ask(statements, database, nullptr);
}

// An empty or NULL field gives a string that is empty but not null, so isNull singles out the
// answer without a row.
QString PgCluster::value(const QString &query, const QString &database)
{
    QString first;
    if (ask(query, database, &first) && first.isNull())
        error_ = QStringLiteral("no row: ") + query;
    return first;
}

bool PgCluster::ask(const QString &statements, const QString &database, QString *first)
{
    // A new connection for each call: SET, temporary tables and open transactions do not carry
    // over to the next one.
    PGconn *connection = PQconnectdb(uri(QStringLiteral("postgres"), database).toUtf8().constData());
    bool done = PQstatus(connection) == CONNECTION_OK;
    if (done) {
        // PQexec takes several statements at once, in one transaction unless they contain their
        // own BEGIN or COMMIT, and returns the last result.
        PGresult *result = PQexec(connection, statements.toUtf8().constData());
        done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        if (done && first && PQntuples(result) > 0 && PQnfields(result) > 0)
            *first = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    // The message belongs to the connection: it outlives PQclear but has to be copied before
    // PQfinish, which is due after a failed connect too.
    if (!done)
        error_ = QString::fromUtf8(PQerrorMessage(connection));
    PQfinish(connection);
    return done;
}
