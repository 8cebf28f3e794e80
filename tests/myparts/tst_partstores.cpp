// What both stores of the user's parts do alike, each test run once on a SQLite file in a temporary folder
// and once on a PostgreSQL cluster the test starts: every field kept, versioned edits by two clients at
// once, the change counter, refused parts, imports.
#include "PgCluster.h"
#include "SampleParts.h"

#include "myparts/PartCheck.h"
#include "myparts/PgPartStore.h"
#include "myparts/SqlitePartStore.h"
#include "mypartsui/PartsTable.h"

#include "dataset/Companion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The global rows of initTestCase_data make each test run once per kind of store. init() clears
// the parts before it and open() hands it clients, so a test body rarely needs to know which store
// it has.
class TestPartStores : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set by init() in the SQLite runs only, before open() reads it.
    QString path;
    PgCluster cluster;
    // Decides whether init() skips the server runs.
    bool serverUp = false;

    // A new client of the store under test: a second call is another bench (or another copy of the
    // program) on the same parts.
    std::unique_ptr<PartStore> open()
    {
        // Reads the global row rather than the test's own data, so this works in tests with and
        // without a _data slot.
        QFETCH_GLOBAL(bool, server);
        if (server)
            return std::make_unique<PgPartStore>(cluster.uri());
        return std::make_unique<SqlitePartStore>(path);
    }

private slots:
    // Rows added here are global: Qt Test repeats each test, with all of its own rows, for both of
    // them.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("sqlite file") << false;
        QTest::newRow("postgresql server") << true;
    }

    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // A machine where the cluster cannot start still runs the SQLite half: the failure is kept
        // in serverUp and warned about, not treated as a failed test.
        serverUp = cluster.start();
        if (!serverUp)
            qWarning("the PostgreSQL rows are skipped: %s", qPrintable(cluster.error()));
    }

    // Each test starts from no parts at all: the file or the tables are made anew by the store.
    void init()
    {
        // Runs before each data row too, so no row sees parts left by the one before.
        QFETCH_GLOBAL(bool, server);
        if (server) {
            // Skipping inside init() keeps the test body from running, so open() is not reached
            // without a server.
            if (!serverUp)
                QSKIP(qPrintable(cluster.error()));
            // The tables go before the function, because PostgreSQL refuses to drop a function
            // that a trigger still uses, and a table takes its triggers with it. IF EXISTS covers
            // the first run, when nothing has been made yet.
            QVERIFY2(
                cluster.sql(QStringLiteral("DROP TABLE IF EXISTS quorvel_parts, quorvel_changes, "
                                           "quorvel_schema; DROP FUNCTION IF EXISTS quorvel_count_change()")),
                qPrintable(cluster.error()));
        } else {
            path = dir.filePath(QStringLiteral("my-parts.sqlite"));
            // The two side files belong to SQLite's write-ahead log and must go with the database,
            // or an old log could lie beside a new file. A file that is not there makes remove()
            // return false, which is fine here.
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
        }
    }

    void everyFieldKept()
    {
        const Part part = samplePart();
        int64_t id = 0;
        {
            // The inner scope closes this store before the part is read again through another one.
            const std::unique_ptr<PartStore> store = open();
            // One millisecond of slack, so that rounding of the stored time cannot put it before
            // this reading of the clock.
            const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
            const Part stored = store->add(part);
            QVERIFY(stored.id > 0);
            // Versions start at 1 and rise with each edit; update() and remove() compare them to
            // notice a late change.
            QCOMPARE(stored.version, 1);
            QVERIFY(stored.added >= before && stored.added == stored.changed);
            id = stored.id;
        }
        // A new connection reads what the file holds, not what a cache remembers.
        const std::unique_ptr<PartStore> store = open();
        const std::optional<Part> found = store->find(id);
        QVERIFY(found);
        // The flag is true for find() and allWithPhotos() but false for all(), so the plain list
        // is not held to as much as the other two.
        compareFields(*found, part, true);
        // Two QDateTime values are equal when they mean the same instant, whatever their time
        // zone, so the comparison of times alone would not show that UTC was kept.
        QCOMPARE(found->added.timeSpec(), Qt::UTC);
        const std::vector<Part> all = store->all();
        QCOMPARE(all.size(), size_t(1));
        compareFields(all[0], part, false);
        QCOMPARE(all[0].version, 1);
        const std::vector<Part> exported = store->allWithPhotos();
        QCOMPARE(exported.size(), size_t(1));
        compareFields(exported[0], part, true);
        // An id that does not exist gives an empty result, not an exception.
        QVERIFY(!store->find(id + 1));
    }

    void editsAndRemovals()
    {
        const std::unique_ptr<PartStore> store = open();
        Part stored = store->add(samplePart());
        stored.note = QStringLiteral("checked against the datasheet");
        // Clearing the photo is an edit like another: the stored one must go, not be left as it
        // was.
        stored.photoPng.clear();
        // The part still carries version 1 from add(), which matches the store, so the edit is
        // taken and the result holds the part as now stored, with version 2.
        const EditResult edited = store->update(stored);
        QCOMPARE(edited.outcome, EditResult::Outcome::Done);
        QVERIFY(edited.current);
        QCOMPARE(edited.current->version, 2);
        QCOMPARE(edited.current->note, stored.note);
        QVERIFY(edited.current->photoPng.isEmpty());
        QCOMPARE(edited.current->added, stored.added);

        // The version passed is the one after the edit. Version 1 would be refused here as out of
        // date.
        QCOMPARE(store->remove(stored.id, 2).outcome, EditResult::Outcome::Done);
        QVERIFY(store->all().empty());
    }

    // Another copy of the program (a second connection to the same file) changed or removed the part
    // after this one read it: the late change is refused and says what happened.
    void changeMadeMeanwhile_data()
    {
        // The two flags give all four pairings of edit and removal.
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
        const std::unique_ptr<PartStore> mine = open();
        const std::unique_ptr<PartStore> other = open();
        // Both clients start from version 1 of the same part.
        const Part read = mine->add(samplePart());

        Part theirs = *other->find(read.id);
        theirs.type = QStringLiteral("BC847B");
        if (otherRemoves)
            QCOMPARE(other->remove(theirs.id, theirs.version).outcome, EditResult::Outcome::Done);
        else
            QCOMPARE(other->update(theirs).outcome, EditResult::Outcome::Done);

        // Built from the copy read before the other client's change, so it still says version 1
        // while the store has version 2 or no part at all.
        Part edited = read;
        edited.type = QStringLiteral("mine");
        const EditResult result = thisRemoves ? mine->remove(read.id, read.version) : mine->update(edited);
        // A removal that comes second is also reported as RemovedMeanwhile, not as Done, though
        // the part is gone either way.
        if (otherRemoves) {
            QCOMPARE(result.outcome, EditResult::Outcome::RemovedMeanwhile);
            QVERIFY(mine->all().empty());
        } else {
            QCOMPARE(result.outcome, EditResult::Outcome::ChangedMeanwhile);
            // The refusal brings the other client's version along, so the caller can show it
            // without another read.
            QVERIFY(result.current);
            QCOMPARE(result.current->type, QStringLiteral("BC847B"));
            QCOMPARE(result.current->version, 2);
            // The store must still hold the other client's text: a refused change writes nothing.
            QCOMPARE(mine->find(read.id)->type, QStringLiteral("BC847B"));
        }
    }

    void changeCounterSeesEveryWriter()
    {
        const std::unique_ptr<PartStore> mine = open();
        const std::unique_ptr<PartStore> other = open();
        // Where the counter begins is left open, so everything below is measured from this value.
        // Reading it twice must not move it.
        const uint64_t start = mine->changeCounter();
        QCOMPARE(mine->changeCounter(), start);
        // Each change of its own moves a store's counter by exactly one: a reader that made it can tell
        // whether anybody else changed the parts meanwhile.
        Part added = mine->add(samplePart());
        QCOMPARE(mine->changeCounter(), start + 1);
        added.type = QStringLiteral("edited");
        // Takes over the stored part with its new version; the removal below would be refused with
        // the old one.
        added = *mine->update(added).current;
        QCOMPARE(mine->changeCounter(), start + 2);
        QCOMPARE(mine->remove(added.id, added.version).outcome, EditResult::Outcome::Done);
        const uint64_t afterOwn = mine->changeCounter();
        QCOMPARE(afterOwn, start + 3);
        mine->add(samplePart());
        // One change by each client makes the counter rise by two, though only one of them was
        // made through this store.
        other->add(samplePart(QStringLiteral("2B")));
        // The server's notice of another bench's change is on its way while that bench's commit returns.
        QTRY_VERIFY_WITH_TIMEOUT(mine->changeCounter() >= afterOwn + 2, 5000);
        // Taken once both changes have been seen, so any later rise would come from the reads or
        // from the refused edit below.
        const uint64_t settled = mine->changeCounter();
        mine->all();
        QCOMPARE(mine->changeCounter(), settled);
        // A refused edit changes nothing.
        Part stale = mine->all()[0];
        // No stored part has reached version 99, so the edit is refused as stale.
        stale.version = 99;
        mine->update(stale);
        QCOMPARE(mine->changeCounter(), settled);
    }

    // Another bench's changes reach a snapshot at its next table: from the server as the few parts they
    // changed, the parts read before kept; from the file, which names no changes, by reading it again.
    void otherBenchesChangesReachASnapshot()
    {
        QFETCH_GLOBAL(bool, server);
        // Shared, because the snapshot is given the same store that the test goes on asking for
        // its counter.
        const std::shared_ptr<PartStore> mine = open();
        const std::unique_ptr<PartStore> other = open();
        other->add(samplePart(QStringLiteral("1A")));
        Part edited = other->add(samplePart(QStringLiteral("2B")));
        const Part removed = other->add(samplePart(QStringLiteral("3C")));
        PartsSnapshot snapshot(mine);
        const auto before = snapshot.table();
        // Taken after the first table was read: the three changes below are counted from here.
        const uint64_t counter = mine->changeCounter();

        const Part added = other->add(samplePart(QStringLiteral("4D")));
        edited.code = QStringLiteral("2BX");
        QCOMPARE(other->update(edited).outcome, EditResult::Outcome::Done);
        QCOMPARE(other->remove(removed.id, removed.version).outcome, EditResult::Outcome::Done);
        // Asks the snapshot for its table anew on each call, which is when changes are taken in.
        // The codes are sorted, so the test does not depend on row order.
        const auto codes = [&snapshot] {
            const auto parts = snapshot.table();
            const int code = parts->columnIndex(QStringLiteral("SMD_code"));
            QStringList shown;
            for (const uint32_t row : parts->shownRows()) {
                // A cell is answered as a column and a position in it, so the row number must not
                // be used to index the column directly.
                const auto [column, at] = parts->cell(row, code);
                shown << QString::fromUtf8(column->value(at).data(), qsizetype(column->value(at).size()));
            }
            shown.sort();
            return shown;
        };
        // An edit, an addition and a removal are three changes, hence counter + 3. The ids are
        // expected in the order the changes were made: with ids 1 to 4 given in order, that is 4,
        // 2, 3.
        if (server) {
            // Once every notice is in (they travel while the other bench's commits return).
            QTRY_VERIFY_WITH_TIMEOUT(mine->changeCounter() == counter + 3 && mine->changedSince(counter),
                                     800);
            QCOMPARE(mine->changedSince(counter), (std::vector<int64_t>{added.id, edited.id, removed.id}));
        } else {
            // An empty answer means that the store cannot say what changed, which is different
            // from an empty list.
            QVERIFY(!mine->changedSince(counter));
        }
        // 1A was not touched, 2B became 2BX, 3C was removed and 4D is new.
        QCOMPARE(codes(), (QStringList{"1A", "2BX", "4D"}));
        // On the server the table must still stand on the very same base as before; from the file
        // it must have a new one.
        QCOMPARE(snapshot.table()->base() == before->base(), server);

        // An import is many changes at once: read again.
        other->import({samplePart(QStringLiteral("5E"))}, false);
        // Repeats the whole lookup until the import shows up, because the server's notice may
        // arrive after import() has returned.
        QTRY_COMPARE_WITH_TIMEOUT(codes(), (QStringList{"1A", "2BX", "4D", "5E"}), 800);
        // Here both stores must have a new base.
        QVERIFY(snapshot.table()->base() != before->base());
    }

    void refusedParts_data()
    {
        QTest::addColumn<Part>("part");
        QTest::addColumn<QString>("named"); // what the message names
        // One variable is changed from row to row. That is safe because each row stores a copy,
        // but it must be reset to a sample before the next fault, or two faults would mix.
        Part part = samplePart();
        part.code.clear();
        QTest::newRow("empty code") << part << QStringLiteral("元件代码");
        part.code = QStringLiteral(" \t ");
        QTest::newRow("blank code") << part << QStringLiteral("元件代码");
        // Takes the limits from the table itself, so a new field or a changed limit is covered
        // without an edit here.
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
        // The check is first asked directly for its message; the store calls below then show that
        // add, import and update each apply a check of their own.
        QVERIFY(partProblem(part).contains(named));
        const std::unique_ptr<PartStore> store = open();
        QVERIFY_THROWS_EXCEPTION(MyPartsError, store->add(part));
        // The first row is good, but the import must be refused as a whole: a stored "ok" would
        // make two parts in the count at the end.
        QVERIFY_THROWS_EXCEPTION(MyPartsError,
                                 store->import({samplePart(QStringLiteral("ok")), part}, false));
        Part stored = store->add(samplePart());
        // With the id and version of a stored part, the update can fail only because of its
        // content, not because it is stale or unknown.
        part.id = stored.id;
        part.version = stored.version;
        QVERIFY_THROWS_EXCEPTION(MyPartsError, store->update(part));
        // Only the valid sample is left, unchanged by the refused update.
        const std::vector<Part> all = store->all();
        QCOMPARE(all.size(), size_t(1));
        compareFields(all[0], samplePart(), false);
    }

    void fieldsAtTheirLimitsKept()
    {
        Part part = samplePart();
        // This character is one QChar but three bytes in UTF-8, so a store that counted bytes
        // would refuse or cut a text at its limit.
        for (const PartField &field : kFieldLimits)
            part.*field.member = QString(field.maxLength, u'字');
        // A photo of zero bytes shows that it is kept as binary data of a given length and does
        // not end at the first zero.
        part.photoPng = QByteArray(kMaxPhotoBytes, '\0');
        QVERIFY(partProblem(part).isEmpty());
        const std::unique_ptr<PartStore> store = open();
        compareFields(*store->find(store->add(part).id), part, true);
    }

    void importSkipsIdenticalRows()
    {
        const std::unique_ptr<PartStore> store = open();
        store->add(samplePart(QStringLiteral("1A")));
        Part sameData = samplePart(QStringLiteral("1A"));
        sameData.note = QStringLiteral("a note alone does not make it another part");
        Part otherMaker = samplePart(QStringLiteral("1A"));
        otherMaker.maker = QStringLiteral("ON");
        // The first row matches the stored 1A apart from its note, the last repeats the 2A before
        // it, and another maker makes another part: two added, two identical.
        const std::vector<Part> rows = {sameData, samplePart(QStringLiteral("2A")), otherMaker,
                                        samplePart(QStringLiteral("2A"))};

        // A dry run counts exactly what the real import will do, but the store still holds one
        // part afterwards.
        ImportResult dry = store->import(rows, true);
        QCOMPARE(dry.added, 2);
        QCOMPARE(dry.identical, 2);
        QCOMPARE(store->all().size(), size_t(1));

        ImportResult done = store->import(rows, false);
        QCOMPARE(done.added, 2);
        QCOMPARE(done.identical, 2);
        QCOMPARE(store->all().size(), size_t(3));
        // By now all four rows match stored parts, so importing the same file again adds nothing.
        QCOMPARE(store->import(rows, false).added, 0);
    }

    // Whether two rows are the same part, told alike whether the first is stored or came earlier in the file.
    void importTellsIdenticalRows_data()
    {
        QTest::addColumn<Part>("first");
        QTest::addColumn<Part>("second");
        QTest::addColumn<bool>("identical");
        const Part part = samplePart();
        // Joined without a separator, 1AMB and C846A read the same as 1AM and BC846A. A comparison
        // of the joined text would wrongly call them one part.
        Part shifted = part;
        shifted.code = QStringLiteral("1AMB");
        shifted.type = QStringLiteral("C846A");
        Part longer = part;
        // The two descriptions differ only in character 201, so a comparison that looked at a
        // shorter beginning would miss it.
        longer.description = QString(200, u'x') + QStringLiteral("1");
        Part longerOther = longer;
        longerOther.description = QString(200, u'x') + QStringLiteral("2");
        Part otherCase = part;
        otherCase.code = QStringLiteral("1am");
        // Note and origin say how the part was recorded, so they are left out when rows are
        // compared.
        Part noteOnly = part;
        noteOnly.note = QStringLiteral("another note");
        noteOnly.origin = Origin::Import;
        QTest::newRow("a field's end moved into the next is another part") << part << shifted << false;
        QTest::newRow("long fields compared whole") << longer << longerOther << false;
        QTest::newRow("long fields alike are one part") << longer << longer << true;
        QTest::newRow("letter case makes another part") << part << otherCase << false;
        QTest::newRow("note and origin alone make no other part") << part << noteOnly << true;
    }
    void importTellsIdenticalRows()
    {
        QFETCH(Part, first);
        QFETCH(Part, second);
        QFETCH(bool, identical);
        const std::unique_ptr<PartStore> store = open();
        // The dry run compares the two rows with each other only, as the store is empty and stays
        // so.
        const ImportResult inOneFile = store->import({first, second}, true);
        QCOMPARE(inOneFile.added, identical ? 1 : 2);
        QCOMPARE(inOneFile.identical, identical ? 1 : 0);
        // Now the first is really stored and the second is met by a stored part instead; the
        // verdict must be the same.
        QCOMPARE(store->import({first}, false).added, 1);
        QCOMPARE(store->import({second}, false).identical, identical ? 1 : 0);
    }

    // Many more stored parts than the import brings: the table of those met grows as they are read.
    void identicalRowsFoundAmongManyStored()
    {
        std::vector<Part> many;
        // The codes M0 to M2999 are the only difference between the parts, so a count below 3000
        // would mean that two were wrongly taken for one.
        for (int i = 0; i < 3000; ++i)
            many.push_back(samplePart(QStringLiteral("M%1").arg(i)));
        const std::unique_ptr<PartStore> store = open();
        QCOMPARE(store->import(many, false).added, 3000);
        // The last and the first stored part are looked up, so a table that lost entries from
        // either end while growing would show here.
        const ImportResult again =
            store->import({many[2999], many[0], samplePart(QStringLiteral("new"))}, false);
        QCOMPARE(again.identical, 2);
        QCOMPARE(again.added, 1);
    }

    void importKeepsGivenTimes()
    {
        Part part = samplePart();
        // Times years in the past cannot be confused with the time of the import, and the
        // milliseconds must survive too.
        part.added = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
        part.changed = QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
        const std::unique_ptr<PartStore> store = open();
        QCOMPARE(store->import({part, samplePart(QStringLiteral("new"))}, false).added, 2);
        const std::vector<Part> all = store->all();
        // Relies on all() giving the parts in the order they were imported.
        QCOMPARE(all[0].added, part.added);
        QCOMPARE(all[0].changed, part.changed);
        // The second part brought no times of its own, so it gets the time of the import; an hour
        // leaves room for a slow run.
        QVERIFY(all[1].added.secsTo(QDateTime::currentDateTimeUtc()) < 3600);
    }
};

// No window is opened, so a plain core application is enough for the event loop that the waiting
// checks use.
QTEST_GUILESS_MAIN(TestPartStores)
#include "tst_partstores.moc"
