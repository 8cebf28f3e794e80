// The shared book on a PostgreSQL cluster the test starts itself, beyond what both stores share
// (tst_partstores): addresses with passwords refused and never shown, the tables created and a newer
// schema refused, roles with fewer rights, the server stopped and restarted under an open store, and
// quorvel-db (the real binary) creating the tables, carrying parts from a local file to the server and
// back, and looking up with the server away.
#include "PgCluster.h"
#include "SampleParts.h"

#include "access/writer/AccessWriter.h"
#include "myparts/OpenPartStore.h"
#include "myparts/PgPartStore.h"
#include "myparts/ServerAddress.h"
#include "myparts/SqlitePartStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <csignal>
#include <functional>
#include <memory>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEL_DB_EXE), arguments);
    process.waitForFinished(-1);
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString refusal(const std::function<void()> &open)
{
    try {
        open();
    } catch (const MyPartsError &error) {
        return error.message();
    }
    return {};
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPgPartStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    PgCluster cluster;
    int databases = 0;

    // A database of its own for each test that needs one, owned by the superuser.
    QString newDatabase()
    {
        const QString name = QStringLiteral("book%1").arg(++databases);
        if (!cluster.sql(QStringLiteral("CREATE DATABASE ") + name))
            qWarning("%s", qPrintable(cluster.error()));
        return name;
    }

    void needServer()
    {
        if (cluster.port() == 0)
            QSKIP(qPrintable(cluster.error()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        if (!cluster.start())
            qWarning("the tests that need a server are skipped: %s", qPrintable(cluster.error()));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *name, const QString &address, bool server, bool password,
                            const QString &shown) {
            QTest::newRow(name) << address << server << password << shown;
        };
        row("empty is the local file", "", false, false, "");
        row("a file path is not an address", "/srv/parts.sqlite", false, false, "/srv/parts.sqlite");
        row("URI without password", "postgresql://bench@db.lab:5433/parts?sslmode=verify-full", true, false,
            "postgresql://bench@db.lab:5433/parts?sslmode=verify-full");
        row("short scheme", "postgres://db/parts", true, false, "postgres://db/parts");
        row("password in the user part", "postgresql://bench:s3cret@db.lab/parts", true, true,
            "postgresql://bench@db.lab/parts");
        row("empty password in the user part", "postgresql://bench:@db.lab/parts", true, false,
            "postgresql://bench@db.lab/parts");
        row("password with an at sign, percent-encoded", "postgresql://bench:p%40ss@db.lab/parts", true, true,
            "postgresql://bench@db.lab/parts");
        row("colon in the host part is a port, not a password", "postgresql://db.lab:5432/parts", true, false,
            "postgresql://db.lab:5432/parts");
        row("password parameter among others",
            "postgresql://db.lab/parts?sslmode=require&password=s3cret&connect_timeout=9", true, true,
            "postgresql://db.lab/parts?sslmode=require&connect_timeout=9");
        row("password parameter alone", "postgres://db.lab/parts?password=s3cret", true, true,
            "postgres://db.lab/parts");
        row("percent-encoded parameter name", "postgres://db/parts?pass%77ord=s3cret", true, true,
            "postgres://db/parts");
        row("service name", "service=workshop", true, false, "service=workshop");
        row("keywords with a password", "host=db.lab password=s3cret user=bench", true, true,
            "host=db.lab user=bench");
        row("keywords with a quoted password and blanks around =",
            "host=db.lab password = 'a \\' b' dbname=parts", true, true, "host=db.lab dbname=parts");
        row("passfile is no password", "host=db.lab passfile=/home/bench/.pgpass", true, false,
            "host=db.lab passfile=/home/bench/.pgpass");
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, server);
        QFETCH(bool, password);
        QFETCH(QString, shown);
        QCOMPARE(isServerAddress(address), server);
        QCOMPARE(hasPassword(address), password);
        QCOMPARE(withoutPassword(address), shown);
    }

    // Refused before any connection is tried, by the store, the settings' choice and the tool alike; the
    // message says where a password belongs and never holds it.
    void passwordInAddressRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("in the user part") << QStringLiteral("postgresql://bench:s3cret@127.0.0.1:1/parts");
        QTest::newRow("as a parameter") << QStringLiteral("postgres://127.0.0.1:1/parts?password=s3cret");
        QTest::newRow("as a keyword") << QStringLiteral("host=127.0.0.1 port=1 password=s3cret");
    }
    void passwordInAddressRefused()
    {
        QFETCH(QString, address);
        for (const QString &message : {refusal([&] { PgPartStore store(address); }),
                                       refusal([&] { openPartStore(address, dir.path() + u'/'); })}) {
            QVERIFY2(message.contains(QStringLiteral("~/.pgpass")) &&
                         message.contains(QStringLiteral("PGPASSFILE")) &&
                         message.contains(QStringLiteral("pg_service.conf")),
                     qPrintable(message));
            QVERIFY2(!message.contains(QStringLiteral("s3cret")), qPrintable(message));
        }
        for (const QStringList &arguments : {QStringList{"mine", "list", "--server", address},
                                             QStringList{"mine", "init-server", address}}) {
            const Run run = runTool(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("~/.pgpass")), qPrintable(run.err));
            QVERIFY2(!run.err.contains(QStringLiteral("s3cret")), qPrintable(run.err));
        }
    }

    void serverAwayNamedWithoutWaiting()
    {
        const QString message =
            refusal([] { PgPartStore store(QStringLiteral("postgresql://bench@127.0.0.1:1/parts")); });
        QVERIFY2(message.contains(QStringLiteral("postgresql://bench@127.0.0.1:1/parts")),
                 qPrintable(message));
    }

    void schemaCreatedAndNewerRefused()
    {
        needServer();
        const QString database = newDatabase();
        const QString uri = cluster.uri(QStringLiteral("postgres"), database);
        int64_t id = 0;
        {
            PgPartStore store(uri);
            QVERIFY(!store.readOnly());
            QCOMPARE(store.location(), uri);
            id = store.add(samplePart()).id;
        }
        // Opened again, the tables are taken as they are.
        QCOMPARE(PgPartStore(uri).all().size(), size_t(1));
        QVERIFY(cluster.sql(
            QStringLiteral("UPDATE quorvel_schema SET version = %1").arg(PgPartStore::kSchemaVersion + 1),
            database));
        const QString message = refusal([&] { PgPartStore store(uri); });
        QVERIFY2(message.contains(uri) && message.contains(QStringLiteral("更新版本")), qPrintable(message));
        QVERIFY(cluster.sql(
            QStringLiteral("UPDATE quorvel_schema SET version = %1").arg(PgPartStore::kSchemaVersion),
            database));
        compareFields(*PgPartStore(uri).find(id), samplePart(), true);
    }

    void initServerByTheTool()
    {
        needServer();
        const QString database = newDatabase();
        const QString uri = cluster.uri(QStringLiteral("postgres"), database);
        const Run run = runTool({"mine", "init-server", uri});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(uri) && run.out.contains(QStringLiteral("ready")), qPrintable(run.out));
        QVERIFY(cluster.sql(QStringLiteral("SELECT 1 FROM quorvel_parts"), database));
        // A second time changes nothing and says the same.
        QCOMPARE(runTool({"mine", "init-server", uri}).out, run.out);
    }

    // Rights as the README grants them: a bench writes, a reader only reads (and is told so by the
    // server's answer), a user without tables and without the right to make them is sent to init-server.
    void roles()
    {
        needServer();
        const QString database = newDatabase();
        const QString owner = cluster.uri(QStringLiteral("postgres"), database);
        QVERIFY2(cluster.sql(QStringLiteral("CREATE ROLE bench LOGIN; CREATE ROLE reader LOGIN;")),
                 qPrintable(cluster.error()));
        const QString refused =
            refusal([&] { PgPartStore store(cluster.uri(QStringLiteral("bench"), database)); });
        QVERIFY2(refused.contains(QStringLiteral("init-server")), qPrintable(refused));

        PgPartStore ownerStore(owner);
        const Part stored = ownerStore.add(samplePart());
        QVERIFY2(cluster.sql(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON quorvel_parts TO bench;"
                                            "GRANT SELECT, UPDATE ON quorvel_changes TO bench;"
                                            "GRANT USAGE ON SEQUENCE quorvel_parts_id_seq TO bench;"
                                            "GRANT SELECT ON quorvel_schema TO bench, reader;"
                                            "GRANT SELECT ON quorvel_parts, quorvel_changes TO reader;"),
                             database),
                 qPrintable(cluster.error()));

        PgPartStore bench(cluster.uri(QStringLiteral("bench"), database));
        QVERIFY(!bench.readOnly());
        Part edited = *bench.find(stored.id);
        edited.note = QStringLiteral("seen at bench 2");
        QCOMPARE(bench.update(edited).outcome, EditResult::Outcome::Done);
        const Part added = bench.add(samplePart(QStringLiteral("2B")));

        PgPartStore reader(cluster.uri(QStringLiteral("reader"), database));
        QVERIFY(reader.readOnly());
        QCOMPARE(reader.all().size(), size_t(2));
        QCOMPARE(reader.find(stored.id)->note, edited.note);
        const uint64_t counter = reader.changeCounter();
        for (const auto &change : std::vector<std::function<void()>>{
                 [&] { reader.add(samplePart(QStringLiteral("3C"))); },
                 [&] { reader.update(*reader.find(added.id)); },
                 [&] { reader.remove(added.id, added.version); },
                 [&] { reader.import({samplePart(QStringLiteral("4D"))}, false); }}) {
            const QString message = refusal(change);
            QVERIFY2(message.contains(QStringLiteral("只读")), qPrintable(message));
        }
        QCOMPARE(reader.import({samplePart(QStringLiteral("4D"))}, true).added, 1);
        QCOMPARE(reader.changeCounter(), counter);
        QCOMPARE(ownerStore.all().size(), size_t(2));
    }

    // The server goes away and comes back under an open store (a bench left running overnight): the
    // next operation after the restart works on a new connection; one while the server is away fails
    // with the address, keeps nothing half-done, and the same edit later goes through.
    void serverStoppedAndRestarted()
    {
        needServer();
        const QString database = newDatabase();
        const QString uri = cluster.uri(QStringLiteral("postgres"), database);
        PgPartStore store(uri);
        const Part stored = store.add(samplePart());
        const uint64_t before = store.changeCounter();

        QVERIFY2(cluster.restart(), qPrintable(cluster.error()));
        QCOMPARE(store.changeCounter(), before);
        QCOMPARE(store.all().size(), size_t(1));

        QVERIFY2(cluster.stop(), qPrintable(cluster.error()));
        Part edited = stored;
        edited.note = QStringLiteral("typed while the server was away");
        for (const auto &operation : std::vector<std::function<void()>>{
                 [&] { store.update(edited); }, [&] { store.all(); }, [&] { store.changeCounter(); },
                 [&] { store.add(samplePart(QStringLiteral("2B"))); }}) {
            const QString message = refusal(operation);
            QVERIFY2(message.contains(uri), qPrintable(message));
        }
        QVERIFY2(cluster.start(), qPrintable(cluster.error()));
        QCOMPARE(store.all().size(), size_t(1));
        QCOMPARE(store.update(edited).outcome, EditResult::Outcome::Done);
        QCOMPARE(PgPartStore(uri).find(stored.id)->note, edited.note);
    }

    // A change made by hand (psql) sends no notice: it is seen once the counter read last is a second old.
    // A server that stops answering without closing the line (a paused machine, a hung process) holds an
    // operation for the silence limit, not for ever: it fails naming the server and counts as a lost
    // connection, and the next operation works on a new one.
    void serverThatStopsAnsweringIsGivenUp()
    {
        needServer();
        const QString database = newDatabase();
        const QString uri = cluster.uri(QStringLiteral("postgres"), database);
        PgPartStore store(uri);
        store.setSilenceLimit(1500); // past the store's retry window, as the default is
        store.add(samplePart());
        bool isNumber = false;
        const pid_t backend =
            pid_t(cluster
                      .value(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE "
                                            "application_name = 'quorvel' AND datname = '%1'")
                                 .arg(database))
                      .toLongLong(&isNumber));
        QVERIFY2(isNumber, qPrintable(cluster.error()));
        QCOMPARE(::kill(backend, SIGSTOP), 0);
        const auto resume = qScopeGuard([&] { ::kill(backend, SIGCONT); });

        bool lost = false;
        try {
            store.all();
        } catch (const MyPartsError &error) {
            lost = error.unreachable();
            QVERIFY2(error.message().contains(uri), qPrintable(error.message()));
        }
        QVERIFY(lost);
        QCOMPARE(store.all().size(), size_t(1));
        QCOMPARE(store.add(samplePart(QStringLiteral("2B"))).code, QStringLiteral("2B"));
    }

    void changeByHandSeenWithoutANotice()
    {
        needServer();
        const QString database = newDatabase();
        PgPartStore store(cluster.uri(QStringLiteral("postgres"), database));
        store.add(samplePart());
        const uint64_t before = store.changeCounter();
        QVERIFY2(cluster.sql(QStringLiteral("UPDATE quorvel_parts SET note = 'by hand'"), database),
                 qPrintable(cluster.error()));
        QTRY_VERIFY_WITH_TIMEOUT(store.changeCounter() == before + 1, 5000);
        // Nothing names the part it changed: whoever holds the parts reads them again.
        QVERIFY(!store.changedSince(before));
    }

    // quorvel-db mine export from a local file, import into the server, export from there and import
    // into a new local file: every field, photos and times included, the same at each step.
    void migrationCarriesEveryField()
    {
        needServer();
        const QString uri = cluster.uri(QStringLiteral("postgres"), newDatabase());
        const QString local = dir.filePath(QStringLiteral("from.sqlite"));
        {
            SqlitePartStore store(local);
            store.add(samplePart());
            Part other = samplePart(QStringLiteral("2B"));
            other.origin = Origin::Import;
            other.photoPng = samplePart().photoPng.left(8) + QByteArray(kMaxPhotoBytes - 8, '\xff');
            store.add(other);
            other = samplePart(QStringLiteral("3C"));
            other.photoPng.clear();
            other.origin = Origin::Typed;
            store.add(other);
        }
        const QString exported = dir.filePath(QStringLiteral("local.csv"));
        const QString fromServer = dir.filePath(QStringLiteral("server.csv"));
        const QString back = dir.filePath(QStringLiteral("back.csv"));
        const QString again = dir.filePath(QStringLiteral("again.sqlite"));
        for (const QStringList &step : {QStringList{"mine", "export", exported, "--file", local},
                                        QStringList{"mine", "import", exported, "--server", uri},
                                        QStringList{"mine", "export", fromServer, "--server", uri},
                                        QStringList{"mine", "import", fromServer, "--file", again},
                                        QStringList{"mine", "export", back, "--file", again}}) {
            const Run run = runTool(step);
            QVERIFY2(run.exitCode == 0, qPrintable(step.join(u' ') + u' ' + run.err));
        }
        const QByteArray csv = readBytes(exported);
        for (const char *code : {"\"1AM\"", "\"2B\"", "\"3C\""})
            QVERIFY2(csv.contains(code), code);
        QCOMPARE(readBytes(fromServer), csv);
        QCOMPARE(readBytes(back), csv);
    }

    // quorvel-db lookup takes the user's parts from the server settings.ini names; with the server away
    // it answers from the data file, says so on standard error, and succeeds.
    void lookupWithTheServerAway()
    {
        needServer();
        const QString uri = cluster.uri(QStringLiteral("postgres"), newDatabase());
        QTemporaryDir app;
        adb::WriteTable data{"data",
                             {"Short_description", "SMD_code", "Type", "Function", "Case", "mnf", "Pinout"},
                             {{"npn", "1AM", "MMBT3904", "NPN transistor", "SOT-23", "ONS", "1"}}};
        adb::Error error;
        QVERIFY2(adb::writeFile(app.filePath(QStringLiteral("data.kzx")).toStdString(), {data}, {}, &error),
                 error.message.c_str());
        QFile settings(app.filePath(QStringLiteral("settings.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nMyPartsDatabase=" + uri.toUtf8() + "\n");
        settings.close();
        {
            Part part = samplePart(QStringLiteral("1AM"));
            part.type = QStringLiteral("SHARED");
            PgPartStore(uri).add(part);
        }
        const Run found = runTool({"lookup", app.path(), "1AM"});
        QVERIFY2(found.exitCode == 0, qPrintable(found.err));
        QVERIFY2(found.out.contains(QStringLiteral("\"SHARED\"")) &&
                     found.out.contains(QStringLiteral("\"mine\"")),
                 qPrintable(found.out));
        // mine --dir uses the same choice.
        const Run listed = runTool({"mine", "list", "--dir", app.path()});
        QVERIFY2(listed.out.contains(QStringLiteral("SHARED")), qPrintable(listed.err));

        QVERIFY2(cluster.stop(), qPrintable(cluster.error()));
        const Run away = runTool({"lookup", app.path(), "1AM"});
        QVERIFY2(cluster.start(), qPrintable(cluster.error()));
        QCOMPARE(away.exitCode, 0);
        QVERIFY2(away.err.contains(uri) && away.err.contains(QStringLiteral("data files")),
                 qPrintable(away.err));
        QVERIFY2(away.out.contains(QStringLiteral("\"MMBT3904\"")) &&
                     !away.out.contains(QStringLiteral("SHARED")),
                 qPrintable(away.out));
        QVERIFY(!QFile::exists(app.filePath(QStringLiteral("my-parts.sqlite"))));
    }
};

QTEST_GUILESS_MAIN(TestPgPartStore)
#include "tst_pgpartstore.moc"
