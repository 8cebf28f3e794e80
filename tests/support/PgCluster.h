// A throwaway PostgreSQL 15 cluster for a test executable: initdb into a temporary folder, listening on
// 127.0.0.1 on a free port with its socket in that folder, stopped (immediately) and removed with this
// object, also when a test failed. PostgreSQL refuses to run as root: as root (CI) the cluster belongs to
// `nobody` and its programs run through runuser. Every role logs in without a password (trust): the tests
// are about rights, not about authentication.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PgCluster
{
public:
    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Makes and starts the cluster; false with error() when it cannot (no server programs, say).
    bool start();
    // Stops the running cluster (fast shutdown: every connection is cut) and starts it again.
    bool stop();
    bool restart();
    QString error() const { return error_; }
    int port() const { return port_; }

    // A libpq URI for `user` on `database` over TCP.
    QString uri(const QString &user = QStringLiteral("postgres"),
                const QString &database = QStringLiteral("postgres")) const;
    // Runs statements as the superuser; false with error() on a failure.
    bool sql(const QString &statements, const QString &database = QStringLiteral("postgres"));
    // The first value a query answers, as the superuser; empty with error() on a failure or no row.
    QString value(const QString &query, const QString &database = QStringLiteral("postgres"));

private:
    bool run(const QString &program, const QStringList &arguments);
    // Runs statements; the first value answered into *first (when given and there is one).
    bool ask(const QString &statements, const QString &database, QString *first);

    QTemporaryDir dir_;
    QString error_;
    int port_ = 0;
    bool made_ = false;
    bool running_ = false;
};
