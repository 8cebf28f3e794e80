// quorvel-db mine as a user runs it: real child processes on real files. Bad CSV refused by line with
// nothing imported; export and import bring back every field; two writers at once both kept; a change
// made meanwhile reported; a writer killed in the middle of an import leaves all or none; files that
// are not ours, read-only or out of room refused with a message naming them, and left as they were.
#include "myparts/MyPartsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// What one finished child process left behind. The output stays as raw bytes, since the tests
// compare exports byte for byte.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The tests look for English words in the tool's messages, so the language must not depend on who
// runs them. LC_ALL and LC_MESSAGES take precedence over LANG and would undo the setting above if
// they stayed.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    return environment;
}

// `wrapper` runs the tool through another program (a different user, a file-size limit).
Run runTool(const QStringList &arguments, const QStringList &wrapper = {},
            const QProcessEnvironment &environment = toolEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList command = wrapper;
    // The tool follows the wrapper's own arguments. Without a wrapper it becomes the first entry
    // itself, so the line that starts the process serves both cases.
    command << QStringLiteral(QUORVEL_DB_EXE) << arguments;
    // start() takes the list by reference, so it sees the list after takeFirst() has removed the
    // program name, whichever argument is evaluated first.
    process.start(command.takeFirst(), command);
    // -1 waits without a time limit, because large imports may take long. QProcess goes on
    // collecting both output channels while it waits, so a child that writes a lot does not block
    // on a full pipe.
    process.waitForFinished(-1);
    Run run;
    // A crashed child is reported as -1, so it cannot be mistaken for the orderly refusal with
    // exit code 1 that many tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The checks return from this helper only. A failure marks the test as failed, but the calling
// test goes on to its next line.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The data rows of `mine list`: every line after the header.
QList<QByteArray> listedRows(const QString &file)
{
    const Run run = runTool({"mine", "list", "--file", file});
    // A failing listing is only printed here. The caller notices it through the number of rows it
    // gets back.
    if (run.exitCode != 0)
        qWarning() << run.err;
    QList<QByteArray> lines = run.out.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    // The line break at the end of the output leaves an empty last piece, which must not count as
    // a row.
    lines.removeAll(QByteArray());
    return lines;
}

const QByteArray kHeader = "SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st\n";

// `count` distinct rows, each with a description of `width` characters.
QByteArray generatedCsv(int count, const QByteArray &prefix, int width = 20)
{
    // kHeader ends in a line break, which has to go before a further column can be added.
    QByteArray csv = kHeader.trimmed() + ",Note\n";
    const QByteArray filler(width, 'd');
    // The description is cut at 200 characters while the note takes the full width, so `width` can
    // make rows large without a long description. A width of 3000 gives more than 3 KB a row.
    for (int i = 0; i < count; ++i)
        csv += prefix + QByteArray::number(i) + ",T" + QByteArray::number(i) + ",F,\"" + filler.left(200) +
               "\",SOT-23,NXP,1A,NPN,SOT-23,\"" + filler + "\"\n";
    return csv;
}

// Root may write to files and folders marked read-only, so the read-only cases need to know about
// it. Systems other than Unix report false.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

// Each test drives the command-line tool through runTool() or a QProcess of its own and judges it
// by exit code, messages and the files it leaves. init() gives every test and data row a fresh
// store path in `file`, which mine() passes on with --file. State is mostly read back through
// further calls of the tool, by listing or exporting. The temporary folder is shared by all tests,
// so other files in it need names that do not clash between rows.
class TestMineTool : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set by init() and used by mine(). unwritablePlacesReported() replaces it with a path in a
    // folder of its own.
    QString file;

    Run mine(const QStringList &arguments)
    {
        return runTool(QStringList{"mine"} << arguments << "--file" << file);
    }

private slots:
    // Qt Test calls this before each test function and again for each data row. The path is made
    // of both names, as in "badCsvRefusedWholeByLine-empty-code.sqlite", with blanks turned into
    // hyphens. The store itself is not created here.
    void init()
    {
        QVERIFY(dir.isValid());
        // A file of its own for every test and row.
        file = dir.filePath(QStringLiteral("%1-%2.sqlite")
                                .arg(QLatin1String(QTest::currentTestFunction()), QTest::currentDataTag())
                                .replace(' ', '-'));
    }

    void addEditRemove()
    {
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += QByteArray(5000, '\x01');
        writeBytes(dir.filePath("crop.png"), png);
        Run run = mine({"add",
                        "--code",
                        "1AM",
                        "--type",
                        "BC846A",
                        "--function",
                        "NPN三极管",
                        "--description",
                        "65V, \"100mA\"",
                        "--case",
                        "SOT-23",
                        "--maker",
                        "NXP",
                        "--pinout",
                        "1A",
                        "--sch",
                        "NPN",
                        "--st",
                        "SOT-23",
                        "--note",
                        "from the reel",
                        "--photo",
                        dir.filePath("crop.png")});
        QCOMPARE(run.exitCode, 0);
        // `add` prints the new part's id and nothing else, which lets the id go straight into the
        // later commands.
        const QByteArray id = run.out.trimmed();
        QVERIFY(id.toLongLong() > 0);
        QList<QByteArray> rows = listedRows(file);
        QCOMPARE(rows.size(), 1);
        // A listed row starts with the id and the version, 1 for a new part. Quotes inside a field
        // are doubled, and the origin of a part entered this way is "typed".
        QVERIFY2(rows[0].startsWith(id +
                                    ",1,\"1AM\",\"BC846A\",\"NPN三极管\",\"65V, \"\"100mA\"\"\",\"SOT-23\","
                                    "\"NXP\",\"1A\",\"NPN\",\"SOT-23\",\"from the reel\",\"typed\","),
                 rows[0].constData());

        // A successful edit raises the version to 2. An empty --note clears the note, while
        // options not given, such as --code, leave their fields alone.
        QCOMPARE(mine({"edit", id, "--type", "BC847B", "--note", ""}).exitCode, 0);
        rows = listedRows(file);
        QVERIFY2(rows[0].startsWith(id + ",2,\"1AM\",\"BC847B\","), rows[0].constData());
        QVERIFY(rows[0].contains(",\"\",\"typed\","));
        // The export carries the photo as base64, so its presence can be checked in the text. The
        // same search must fail after --no-photo.
        QVERIFY(mine({"export"}).out.contains(png.toBase64()));
        QCOMPARE(mine({"edit", id, "--no-photo"}).exitCode, 0);
        QVERIFY(!mine({"export"}).out.contains(png.toBase64()));

        // A code made of a blank counts as empty and is refused.
        run = mine({"edit", id, "--code", " "});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("code"), run.err.constData());
        QCOMPARE(mine({"remove", id}).exitCode, 0);
        QVERIFY(listedRows(file).isEmpty());
        // Removing an id a second time is an error that names the id, not a silent success.
        run = mine({"remove", id});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("no part " + id), run.err.constData());
    }

    // The program's rule for an application directory: beside it when portable, in the user's data folder
    // when installed.
    void fileOfAnApplicationDirectory_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("portable directory keeps it beside the program") << false;
        QTest::newRow("installed layout keeps it in the user's data folder") << true;
    }
    void fileOfAnApplicationDirectory()
    {
        QFETCH(bool, installed);
        // The rows share one temporary folder, so each needs its own names. Otherwise the marker
        // file of one row would change the result of another.
        const QString app = dir.filePath(installed ? "installed-app" : "portable-app");
        const QString dataHome = dir.filePath(installed ? "installed-data" : "portable-data");
        QVERIFY(QDir().mkpath(app));
        // This empty file is all that differs between the two layouts: its presence marks the
        // directory as installed.
        if (installed)
            writeBytes(app + "/package-installed", {});
        QProcessEnvironment environment = toolEnvironment();
        // Sends the user's data folder into the temporary directory, so that the test does not
        // touch the real one.
        environment.insert("XDG_DATA_HOME", dataHome);
        QCOMPARE(runTool({"mine", "add", "--code", "5C", "--dir", app}, {}, environment).exitCode, 0);
        const QString expected = installed ? dataHome + "/quorvel/my-parts.sqlite" : app + "/my-parts.sqlite";
        QVERIFY2(QFileInfo(expected).isFile(), qPrintable(expected));
        // The place not chosen must stay untouched: no store beside an installed program, and no
        // data folder at all for a portable one.
        QCOMPARE(QFileInfo(installed ? app + "/my-parts.sqlite" : dataHome).exists(), false);
        QCOMPARE(runTool({"mine", "list", "--dir", app}, {}, environment).out.count("\"5C\""), 1);
    }

    void badCsvRefusedWholeByLine_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArrayList>("says");
        const QByteArray row = "1A,BC846A,NPN,d,SOT-23,NXP,1A,NPN,SOT-23\n";
        QTest::newRow("wrong header") << QByteArray("Code,Type\n1A,x\n") << QByteArrayList{"line 1:"};
        // The open quote swallows the rest of the text, yet the message must name the line where
        // the record starts.
        QTest::newRow("unbalanced quotes") << kHeader + row + row + "\"3A,x,x,x,x,x,x,x,x\n"
                                           << QByteArrayList{"line 4:"};
        QTest::newRow("wrong number of fields")
            << kHeader + row + "2A,x\n" + row << QByteArrayList{"line 3:"};
        // \xc3 opens a two-byte sequence, and \x28 cannot continue it.
        QTest::newRow("invalid UTF-8") << kHeader + row + "2A,\xc3\x28,x,x,x,x,x,x,x\n"
                                       << QByteArrayList{"line 3:"};
        QTest::newRow("empty code") << kHeader + row + row + ",x,x,x,x,x,x,x,x\n"
                                    << QByteArrayList{"line 4:"};
        QTest::newRow("10 MB field") << kHeader + row + "2A,x,x,x,x,x,x,x," + QByteArray(10 << 20, 's') + "\n"
                                     << QByteArrayList{"line 3:"};
        // Rows are stored as they are read: good ones before, between and after are rolled back, and
        // every bad line is still named.
        QTest::newRow("bad lines among good ones")
            << kHeader + row + ",x,x,x,x,x,x,x,x\n" + row + "5A,x,x,x,x,x,x,x," + QByteArray(300, 's') +
                   "\n" + row
            << QByteArrayList{"line 3:", "line 5:"};
    }
    void badCsvRefusedWholeByLine()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArrayList, says);
        QCOMPARE(mine({"add", "--code", "kept"}).exitCode, 0);
        const QByteArray before = mine({"export"}).out;
        const QString csvPath = dir.filePath("bad.csv");
        writeBytes(csvPath, csv);
        // A dry run must refuse the same text with the same messages as a real import.
        for (const QStringList &form :
             {QStringList{"import", csvPath}, QStringList{"import", csvPath, "--dry-run"}}) {
            const Run run = mine(form);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("nothing imported"), run.err.constData());
            for (const QByteArray &line : says)
                QVERIFY2(run.err.contains(line), run.err.constData());
            // One line break means one line of message, even when several bad lines are named in
            // it.
            QCOMPARE(run.err.count('\n'), 1);
        }
        // The export is compared byte for byte, so a good row left over from a refused import
        // would show, as would a change to the part that was there.
        QCOMPARE(mine({"export"}).out, before);
    }

    void exportImportKeepsEveryField()
    {
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += QByteArray(200 * 1024, '\x07');
        // The first row has quotes, a comma, a line break and markup inside its fields, and its
        // own dates. The second has a code and 13 empty fields, making up the 14 columns.
        const QByteArray csv =
            kHeader.trimmed() + ",Note,Origin,Added,Changed,Photo\n" +
            "\"1AM\",\"BC846A\",\"NPN三极管\",\"a \"\"b\"\",\nc\",\"SOT-23\",\"\",\"1A\",\"-\",\"_\","
            "\"<b>plain</b>\",\"photo\",\"2025-01-02T03:04:05.678Z\",\"2025-02-03T04:05:06.789Z\",\"" +
            png.toBase64() + "\"\n" + "2B,,,,,,,,,,,,,\n";
        writeBytes(dir.filePath("in.csv"), csv);
        Run run = mine({"import", dir.filePath("in.csv"), "--dry-run"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("2 parts would be added"), run.out.constData());
        // The dry run reports what it would add, but the store must still be empty.
        QVERIFY(listedRows(file).isEmpty());
        run = mine({"import", dir.filePath("in.csv")});
        QVERIFY2(run.out.contains("2 parts added, 0 identical"), run.out.constData());

        QCOMPARE(mine({"export", dir.filePath("out.csv")}).exitCode, 0);
        const QByteArray exported = readBytes(dir.filePath("out.csv"));
        // Everything before the dates must come out exactly as it went in, including the header
        // and the quoting. The dates, origin and photo are checked next.
        QVERIFY(exported.startsWith(csv.left(csv.indexOf(",\"2025-01-02"))));
        QVERIFY(exported.contains(",\"photo\",\"2025-01-02T03:04:05.678Z\",\"2025-02-03T04:05:06.789Z\",\"" +
                                  png.toBase64() + "\"\n"));

        const QString second = dir.filePath("second.sqlite");
        run = runTool({"mine", "import", dir.filePath("out.csv"), "--file", second});
        QVERIFY2(run.out.contains("2 parts added"), run.out.constData());
        // The second store was filled from the first one's export and must give the same bytes
        // again, dates included.
        QCOMPARE(runTool({"mine", "export", "--file", second}).out, exported);
        run = runTool({"mine", "import", dir.filePath("out.csv"), "--file", second});
        // Importing the same export again recognises both parts as identical and adds nothing.
        QVERIFY2(run.out.contains("0 parts added, 2 identical"), run.out.constData());
    }

    void twoWritersAtOnceBothKept()
    {
        QCOMPARE(mine({"add", "--code", "first"}).exitCode, 0);
        constexpr int writers = 3;
        constexpr int rows = 3000;
        // QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            const QString csv = dir.filePath(QStringLiteral("writer%1.csv").arg(w));
            writeBytes(csv, generatedCsv(rows, "W" + QByteArray::number(w) + "-"));
            // An import and a single add are started for each writer, and none is waited for
            // inside the loop, so all six processes compete for the same file.
            for (const QStringList &arguments :
                 {QStringList{"mine", "import", csv, "--file", file},
                  QStringList{"mine", "add", "--code", QStringLiteral("single%1").arg(w), "--file", file}}) {
                auto process = std::make_unique<QProcess>();
                process->setProcessEnvironment(toolEnvironment());
                process->start(QStringLiteral(QUORVEL_DB_EXE), arguments);
                processes.push_back(std::move(process));
            }
        }
        for (auto &process : processes) {
            QVERIFY(process->waitForFinished(-1));
            const QByteArray err = process->readAllStandardError();
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     err.constData());
            // A writer that finds the file busy must wait its turn without telling the user, even
            // when it succeeds in the end.
            QVERIFY(!err.contains("locked"));
        }
        // The first part, then 3000 imported rows and one single part from each of three writers:
        // 1 + 3 × 3001 = 9004.
        QCOMPARE(listedRows(file).size(), 1 + writers * (rows + 1));
    }

    void changeMadeMeanwhileReported()
    {
        const QByteArray id = mine({"add", "--code", "7X"}).out.trimmed();
        // --version states which version the caller has seen. It matches here, so the edit goes
        // through and the part becomes version 2.
        QCOMPARE(mine({"edit", id, "--version", "1", "--type", "theirs"}).exitCode, 0);
        // Both commands still believe in version 1. Each must fail and name the current version,
        // and the part must keep the other writer's type.
        for (const QStringList &late : {QStringList{"edit", id, "--version", "1", "--type", "mine"},
                                        QStringList{"remove", id, "--version", "1"}}) {
            const Run run = mine(late);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("changed meanwhile (now version 2)"), run.err.constData());
        }
        const QList<QByteArray> rows = listedRows(file);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(id + ",2,\"7X\",\"theirs\","), rows[0].constData());
    }

    // SIGKILL while an import of 10,000 rows is being written: the next open finds every row or none,
    // and what was there before.
    void killedImportLeavesAllOrNone()
    {
        QCOMPARE(mine({"add", "--code", "before"}).exitCode, 0);
        constexpr int rows = 10000;
        const QString csv = dir.filePath("big.csv");
        // Wide rows: the transaction outgrows SQLite's page cache and reaches the WAL long before its end.
        writeBytes(csv, generatedCsv(rows, "K", 3000));
        // runTool() would wait for the end, but this child has to be killed while it is working.
        QProcess child;
        child.setProcessEnvironment(toolEnvironment());
        child.start(QStringLiteral(QUORVEL_DB_EXE), {"mine", "import", csv, "--file", file});
        QVERIFY(child.waitForStarted());
        const QString wal = file + "-wal";
        const QDateTime giveUp = QDateTime::currentDateTimeUtc().addSecs(300);
        // Waits for 4 MB in the WAL, which shows that the import is writing. A missing file has
        // size 0, so the loop may start before the WAL exists. A new QFileInfo on each pass avoids
        // a remembered size. The loop also ends when the child does, or after 300 seconds.
        while (QFileInfo(wal).size() < (4 << 20) && child.state() == QProcess::Running &&
               QDateTime::currentDateTimeUtc() < giveUp)
            QTest::qWait(5);
        QVERIFY2(child.state() == QProcess::Running, "the import ended before it could be killed");
        child.kill();
        QVERIFY(child.waitForFinished(-1));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> listed = listedRows(file);
        // Either result is correct, since the kill can land before or after the commit. Any number
        // in between would mean that part of a transaction survived.
        QVERIFY2(listed.size() == 1 || listed.size() == 1 + rows, qPrintable(QString::number(listed.size())));
        qInfo("killed mid-import: %s of the rows kept", listed.size() == 1 ? "none" : "all");
        QVERIFY(listed[0].contains("\"before\""));
        sqlite3 *db = nullptr;
        // Opens the file with SQLite directly, without the tool, for a check that does not rely on
        // the code under test. integrity_check answers with the single row "ok" when it finds no
        // damage.
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))), QByteArray("ok"));
        sqlite3_finalize(check);
        sqlite3_close(db);
        // And the import can simply be run again.
        const Run again = mine({"import", csv});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(listedRows(file).size(), 1 + rows);
    }

    // A place the store may not write: a clear message naming the file, which is left as it was.
    void unwritablePlacesReported_data()
    {
        QTest::addColumn<QString>("place"); // what stands at the file's path
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("folder in place") << "folder" << QByteArray("a folder stands there");
        QTest::newRow("another program's SQLite file")
            << "foreign" << QByteArray("not a file of this program");
        QTest::newRow("read-only file") << "read-only file" << QByteArray("read-only");
        QTest::newRow("read-only folder") << "read-only folder" << QByteArray("read-only");
        QTest::newRow("disk full") << "full" << QByteArray("the disk is full");
    }
    void unwritablePlacesReported()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, says);
        // A folder of its own, which another user may enter.
        const QString folder = dir.filePath(place).replace(' ', '-');
        QVERIFY(QDir().mkpath(folder));
        // In Qt's hexadecimal permission flags this is rwxr-xr-x. QTemporaryDir makes its folder
        // for the owner alone, so another user could not reach the store inside without it.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        file = folder + "/my-parts.sqlite";
        QStringList wrapper;
        if (place == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (place == "foreign") {
            // A valid SQLite database with somebody else's table: the tool has to tell it from its
            // own by more than the file format.
            sqlite3 *db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            QCOMPARE(
                sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else {
            // The remaining cases begin with a real store holding one part, which must still be
            // there at the end.
            QCOMPARE(mine({"add", "--code", "kept"}).exitCode, 0);
        }
        // A read-only folder keeps its execute bits, because without them the file inside could
        // not be reached at all and a different error would be tested.
        if (place.startsWith("read-only")) {
            const QString target = place == "read-only file" ? file : folder;
            QFile::setPermissions(
                target,
                QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                    (target == folder ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                      : QFileDevice::Permissions()));
            // Permission bits do not bind root: the tool runs as nobody then.
            if (runningAsRoot())
                wrapper = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        // Going past a file-size limit normally kills the process with SIGXFSZ. The trap ignores
        // that signal, which stays ignored across exec, so the write fails with an error instead.
        // After -c and its script, sh takes the next argument as $0, here the tool, and the rest
        // as $@.
        if (place == "full") {
            // A file-size limit refuses the writes as a full disk would, past what is there now.
            wrapper = QStringList{"sh", "-c", "trap '' XFSZ; ulimit -f 256; exec \"$0\" \"$@\""};
            // 2000 rows with notes of 2000 characters come to more than 4 MB, well past the limit
            // of 256 blocks.
            writeBytes(dir.filePath("big.csv"), generatedCsv(2000, "Z", 2000));
        }
        const QByteArray before = QFileInfo(file).isFile() ? readBytes(file) : QByteArray();
        const QStringList change = place == "full" ? QStringList{"import", dir.filePath("big.csv")}
                                                   : QStringList{"add", "--code", "new"};
        // Calls runTool() directly, since mine() has no way to pass the wrapper.
        const Run run = runTool(QStringList{"mine"} << change << "--file" << file, wrapper);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(file.toUtf8()) && run.err.contains(says), run.err.constData());
        if (place == "folder") {
            QVERIFY(QFileInfo(file).isDir());
        } else if (place == "foreign" || place.startsWith("read-only")) {
            // Byte for byte the same as before the refused change. The disk-full case is judged by
            // its rows further down.
            QCOMPARE(readBytes(file), before);
        }
        if (place != "folder" && place != "foreign") {
            // The write permissions must be back before the store is listed again, and the folder
            // needs them so that the temporary directory can be deleted.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            const QList<QByteArray> rows = listedRows(file);
            // Only the part added at the start remains: neither the new part nor a share of the
            // large import got in.
            QCOMPARE(rows.size(), 1);
            QVERIFY(rows[0].contains("\"kept\""));
        }
    }
};

QTEST_GUILESS_MAIN(TestMineTool)
#include "tst_mine_tool.moc"
