// The SQLite store's own file on real files in a temporary folder: a new file is ours in WAL mode, and
// every file that is not ours (or not a file, or damaged) is refused and left as it was, byte for byte.
// What both stores do alike is tested over both in tst_partstores.
#include "SampleParts.h"

#include "myparts/SqlitePartStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace myparts;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A SQLite file made here with plain SQL, as another program would.
void makeSqliteFile(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(code, SQLITE_OK);
}

QString refusal(const QString &path)
{
    try {
        SqlitePartStore store(path);
    } catch (const MyPartsError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestSqlitePartStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("my-parts.sqlite"));
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }

    void newFileIsOursInWalMode()
    {
        {
            SqlitePartStore store(path);
            QVERIFY(!store.readOnly());
            QCOMPARE(store.location(), path);
            QVERIFY(store.all().empty());
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto integer = [db](const char *sql) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            sqlite3_step(statement);
            const QString value =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
            return value;
        };
        QCOMPARE(integer("PRAGMA application_id"), QString::number(SqlitePartStore::kApplicationId));
        QCOMPARE(integer("PRAGMA user_version"), QString::number(SqlitePartStore::kSchemaVersion));
        QCOMPARE(integer("PRAGMA journal_mode"), QStringLiteral("wal"));
        sqlite3_close(db);
    }

    // Files that are not ours to write: refused with a message naming the file, and not one byte changed.
    void filesNotOursLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("sql"); // makes the file; empty: `bytes` are the file
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("newer schema")
            << QByteArray(
                   "CREATE TABLE parts (id INTEGER PRIMARY KEY, extra TEXT); PRAGMA application_id = ") +
                   QByteArray::number(SqlitePartStore::kApplicationId) + "; PRAGMA user_version = 2;"
            << QByteArray() << QStringLiteral("更新版本");
        QTest::newRow("another application's id")
            << QByteArray("PRAGMA application_id = 1234; CREATE TABLE parts (id INTEGER PRIMARY KEY);")
            << QByteArray() << QStringLiteral("不是本程序");
        QTest::newRow("another application's tables, no id")
            << QByteArray("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me');")
            << QByteArray() << QStringLiteral("不是本程序");
        QTest::newRow("another application's file in WAL mode")
            << QByteArray("PRAGMA journal_mode = WAL; CREATE TABLE notes (t TEXT);") << QByteArray()
            << QStringLiteral("不是本程序");
        QTest::newRow("not a database")
            << QByteArray() << QByteArray("SMD_code,Type\n1A,BC846A\n").repeated(50)
            << QStringLiteral("不是数据库文件");
        QByteArray damagedHeader(4096, '\0');
        damagedHeader.replace(0, 16, "SQLite format 3");
        damagedHeader[16] = 0x7f; // a page size no SQLite file has
        QTest::newRow("damaged header") << QByteArray() << damagedHeader << QStringLiteral("不是数据库文件");
    }
    void filesNotOursLeftUntouched()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        if (sql.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else {
            makeSqliteFile(path, sql);
        }
        const QByteArray before = readBytes(path);
        const QString message = refusal(path);
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
        QCOMPARE(readBytes(path), before);
        // Asked again, the same answer: nothing was half-made the first time.
        QCOMPARE(refusal(path), message);
        QCOMPARE(readBytes(path), before);
    }

    void damagedPagesReportedNotRebuilt()
    {
        {
            SqlitePartStore store(path);
            std::vector<Part> parts;
            for (int i = 0; i < 2000; ++i)
                parts.push_back(samplePart(QStringLiteral("C%1").arg(i)));
            store.import(parts, false);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 16 * 4096);
        file.seek(file.size() / 2);
        file.write(QByteArray(3 * 4096, '\xa5'));
        file.close();
        const QByteArray damaged = readBytes(path);

        QString message;
        try {
            SqlitePartStore store(path);
            store.all();
        } catch (const MyPartsError &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("损坏")), qPrintable(message));
        QCOMPARE(readBytes(path), damaged);
    }

    void folderInPlace()
    {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SOURCE_DIR "/data/sample/data.csv"), path + "/kept.csv"));
        const QString message = refusal(path);
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("文件夹")), qPrintable(message));
        QCOMPARE(QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"kept.csv"});
        QVERIFY(QDir(path).removeRecursively());
    }

    void missingFolderMade()
    {
        const QString nested = dir.filePath(QStringLiteral("data/quorvel/my-parts.sqlite"));
        SqlitePartStore store(nested);
        store.add(samplePart());
        QVERIFY(QFileInfo(nested).isFile());
        QVERIFY(QDir(dir.filePath(QStringLiteral("data"))).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(TestSqlitePartStore)
#include "tst_sqlitepartstore.moc"
