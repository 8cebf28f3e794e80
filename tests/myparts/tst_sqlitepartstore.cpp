// The SQLite store on real files in a temporary folder: every field kept, versioned edits against a
// second connection, and every file that is not ours (or not a file, or damaged) refused and left as it
// was, byte for byte.
#include "myparts/PartCheck.h"
#include "myparts/SqlitePartStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace myparts;

Q_DECLARE_METATYPE(myparts::Part)

namespace {

Part samplePart(const QString &code = QStringLiteral("1AM"))
{
    Part part;
    part.code = code;
    part.type = QStringLiteral("BC846A");
    part.function = QStringLiteral("NPN三极管");
    part.description = QStringLiteral("Vceo 65V, \"Ic\" 100mA,\n±5%");
    part.caseName = QStringLiteral("SOT-23");
    part.maker = QStringLiteral("NXP");
    part.pinout = QStringLiteral("1A");
    part.schematic = QStringLiteral("NPN");
    part.caseDrawing = QStringLiteral("SOT-23");
    part.note = QStringLiteral("'); DROP TABLE parts; --");
    part.origin = Origin::Photo;
    part.photoPng = QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 16);
    return part;
}

void compareFields(const Part &actual, const Part &expected, bool withPhoto)
{
    for (const PartField &field : kFieldLimits)
        QCOMPARE(actual.*field.member, expected.*field.member);
    QCOMPARE(actual.origin, expected.origin);
    QCOMPARE(actual.photoPng, withPhoto ? expected.photoPng : QByteArray());
}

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

    void everyFieldKept()
    {
        const Part part = samplePart();
        int64_t id = 0;
        {
            SqlitePartStore store(path);
            const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
            const Part stored = store.add(part);
            QVERIFY(stored.id > 0);
            QCOMPARE(stored.version, 1);
            QVERIFY(stored.added >= before && stored.added == stored.changed);
            id = stored.id;
        }
        // A new connection reads what the file holds, not what a cache remembers.
        SqlitePartStore store(path);
        const std::optional<Part> found = store.find(id);
        QVERIFY(found);
        compareFields(*found, part, true);
        QCOMPARE(found->added.timeSpec(), Qt::UTC);
        const std::vector<Part> all = store.all();
        QCOMPARE(all.size(), size_t(1));
        compareFields(all[0], part, false);
        QCOMPARE(all[0].version, 1);
        QVERIFY(!store.find(id + 1));
    }

    void editsAndRemovals()
    {
        SqlitePartStore store(path);
        Part stored = store.add(samplePart());
        stored.note = QStringLiteral("checked against the datasheet");
        stored.photoPng.clear();
        const EditResult edited = store.update(stored);
        QCOMPARE(edited.outcome, EditResult::Outcome::Done);
        QVERIFY(edited.current);
        QCOMPARE(edited.current->version, 2);
        QCOMPARE(edited.current->note, stored.note);
        QVERIFY(edited.current->photoPng.isEmpty());
        QCOMPARE(edited.current->added, stored.added);

        QCOMPARE(store.remove(stored.id, 2).outcome, EditResult::Outcome::Done);
        QVERIFY(store.all().empty());
    }

    // Another copy of the program (a second connection to the same file) changed or removed the part
    // after this one read it: the late change is refused and says what happened.
    void changeMadeMeanwhile_data()
    {
        QTest::addColumn<bool>("otherRemoves");
        QTest::addColumn<bool>("thisRemoves");
        QTest::newRow("edit of a part edited meanwhile") << false << false;
        QTest::newRow("edit of a part removed meanwhile") << true << false;
        QTest::newRow("removal of a part edited meanwhile") << false << true;
        QTest::newRow("removal of a part removed meanwhile") << true << true;
    }
    void changeMadeMeanwhile()
    {
        QFETCH(bool, otherRemoves);
        QFETCH(bool, thisRemoves);
        SqlitePartStore mine(path);
        SqlitePartStore other(path);
        const Part read = mine.add(samplePart());

        Part theirs = *other.find(read.id);
        theirs.type = QStringLiteral("BC847B");
        if (otherRemoves)
            QCOMPARE(other.remove(theirs.id, theirs.version).outcome, EditResult::Outcome::Done);
        else
            QCOMPARE(other.update(theirs).outcome, EditResult::Outcome::Done);

        Part edited = read;
        edited.type = QStringLiteral("mine");
        const EditResult result = thisRemoves ? mine.remove(read.id, read.version) : mine.update(edited);
        if (otherRemoves) {
            QCOMPARE(result.outcome, EditResult::Outcome::RemovedMeanwhile);
            QVERIFY(mine.all().empty());
        } else {
            QCOMPARE(result.outcome, EditResult::Outcome::ChangedMeanwhile);
            QVERIFY(result.current);
            QCOMPARE(result.current->type, QStringLiteral("BC847B"));
            QCOMPARE(result.current->version, 2);
            QCOMPARE(mine.find(read.id)->type, QStringLiteral("BC847B"));
        }
    }

    void changeCounterSeesEveryWriter()
    {
        SqlitePartStore mine(path);
        SqlitePartStore other(path);
        const uint64_t start = mine.changeCounter();
        QCOMPARE(mine.changeCounter(), start);
        mine.add(samplePart());
        const uint64_t afterOwn = mine.changeCounter();
        QVERIFY(afterOwn != start);
        other.add(samplePart(QStringLiteral("2B")));
        QVERIFY(mine.changeCounter() != afterOwn);
        const uint64_t settled = mine.changeCounter();
        mine.all();
        QCOMPARE(mine.changeCounter(), settled);
        // A refused edit changes nothing.
        Part stale = mine.all()[0];
        stale.version = 99;
        mine.update(stale);
        QCOMPARE(mine.changeCounter(), settled);
    }

    void refusedParts_data()
    {
        QTest::addColumn<Part>("part");
        QTest::addColumn<QString>("named"); // what the message names
        Part part = samplePart();
        part.code.clear();
        QTest::newRow("empty code") << part << QStringLiteral("元件代码");
        part.code = QStringLiteral(" \t ");
        QTest::newRow("blank code") << part << QStringLiteral("元件代码");
        for (const PartField &field : kFieldLimits) {
            part = samplePart();
            part.*field.member = QString(field.maxLength + 1, u'x');
            QTest::addRow("%s one past its limit", field.column) << part << QString::fromLatin1(field.column);
        }
        part = samplePart();
        part.photoPng = QByteArray(kMaxPhotoBytes + 1, 'p');
        QTest::newRow("photo one byte past its limit") << part << QStringLiteral("256 KB");
    }
    void refusedParts()
    {
        QFETCH(Part, part);
        QFETCH(QString, named);
        QVERIFY(partProblem(part).contains(named));
        SqlitePartStore store(path);
        QVERIFY_THROWS_EXCEPTION(MyPartsError, store.add(part));
        QVERIFY_THROWS_EXCEPTION(MyPartsError, store.import({samplePart(QStringLiteral("ok")), part}, false));
        Part stored = store.add(samplePart());
        part.id = stored.id;
        part.version = stored.version;
        QVERIFY_THROWS_EXCEPTION(MyPartsError, store.update(part));
        const std::vector<Part> all = store.all();
        QCOMPARE(all.size(), size_t(1));
        compareFields(all[0], samplePart(), false);
    }

    void fieldsAtTheirLimitsKept()
    {
        Part part = samplePart();
        for (const PartField &field : kFieldLimits)
            part.*field.member = QString(field.maxLength, u'字');
        part.photoPng = QByteArray(kMaxPhotoBytes, '\0');
        QVERIFY(partProblem(part).isEmpty());
        SqlitePartStore store(path);
        compareFields(*store.find(store.add(part).id), part, true);
    }

    void importSkipsIdenticalRows()
    {
        SqlitePartStore store(path);
        store.add(samplePart(QStringLiteral("1A")));
        Part sameData = samplePart(QStringLiteral("1A"));
        sameData.note = QStringLiteral("a note alone does not make it another part");
        Part otherMaker = samplePart(QStringLiteral("1A"));
        otherMaker.maker = QStringLiteral("ON");
        const std::vector<Part> rows = {sameData, samplePart(QStringLiteral("2A")), otherMaker,
                                        samplePart(QStringLiteral("2A"))};

        ImportResult dry = store.import(rows, true);
        QCOMPARE(dry.added, 2);
        QCOMPARE(dry.identical, 2);
        QCOMPARE(store.all().size(), size_t(1));

        ImportResult done = store.import(rows, false);
        QCOMPARE(done.added, 2);
        QCOMPARE(done.identical, 2);
        QCOMPARE(store.all().size(), size_t(3));
        QCOMPARE(store.import(rows, false).added, 0);
    }

    void importKeepsGivenTimes()
    {
        Part part = samplePart();
        part.added = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
        part.changed = QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
        SqlitePartStore store(path);
        QCOMPARE(store.import({part, samplePart(QStringLiteral("new"))}, false).added, 2);
        const std::vector<Part> all = store.all();
        QCOMPARE(all[0].added, part.added);
        QCOMPARE(all[0].changed, part.changed);
        QVERIFY(all[1].added.secsTo(QDateTime::currentDateTimeUtc()) < 3600);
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
