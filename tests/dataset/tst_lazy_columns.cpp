// A table read a column at a time: each column read when first asked for, and rows read by where they
// lie, give exactly what reading the whole table at once gives; they go through the one file opened for the
// first read, from any thread; a replaced file is read again; a damaged column read late reports the error
// reading the whole table reports.
#include "../SharedTestFiles.h"
#include "dataset/CachedTable.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetError.h"
#include "dataset/DataSetModel.h"
#include "dataset/TableCache.h"

#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

using Row = std::vector<std::optional<std::string>>;

// The semicolon, the blank and the Cyrillic letter send characters with a meaning in connection
// strings, and text outside ASCII, through each path that takes the password.
const QString kPassword = QStringLiteral("Pw;1 ж");

// The macro has to expand to a string literal, since it is joined with "/" at compile time. The
// name is taken as Latin-1, so a UTF-8 name outside ASCII would come out wrong.
QString sharedFile(const char *name)
{
    return QStringLiteral(QUORVEL_SHARED_TESTDATA "/") + QLatin1String(name);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // qFatal() ends the whole run. QVERIFY is no choice here: it fails a test by a plain return,
    // which a function returning a value cannot take.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate drops the tail of a longer file written before under the same name, and a short
    // write counts as a failure, so a test does not start from half a file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Writes one table, protected with kPassword, over whatever lies at the path. With encodePages
// left false the pages stay readable as they are, which rowPages() and the tests that patch bytes
// depend on.
void writeTable(const QString &path, const adb::WriteTable &table, bool encodePages = false)
{
    adb::WriteOptions options;
    options.password = kPassword.toStdString();
    options.encodePages = encodePages;
    adb::Error error;
    if (!adb::writeFile(path.toStdString(), {table}, options, &error))
        qFatal("cannot write %s: %s", qPrintable(path), error.message.c_str());
}

// Little-endian: the bytes 2C 01 give 0x012C, that is 300. Each byte goes through uint8_t first,
// because a signed char above 0x7F would be widened with its sign bits set and spoil the result.
// The caller makes sure that at + 1 is inside the array.
uint16_t get16(const QByteArray &b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Pages of a plain Jet4 file (4096 bytes) that hold rows: the table's own, or long values ("LVAL").
std::vector<qsizetype> rowPages(const QByteArray &file, bool longValues)
{
    std::vector<qsizetype> pages;
    // The walk starts at the second page, as the first one holds the file header, and a tail
    // shorter than a page is left out.
    for (qsizetype at = 4096; at + 4096 <= file.size(); at += 4096) {
        // Byte 0 is the page type, 1 for pages that hold rows. Bytes 4 to 7 name the owner, or
        // read "LVAL" on pages of long values; comparing that test with longValues picks one kind
        // or the other.
        if (file[at] == 0x01 && (file.mid(at + 4, 4) == "LVAL") == longValues)
            pages.push_back(at);
    }
    return pages;
}

// Long values on their own pages, NULLs, empty values, text that compresses and text that does not.
adb::WriteTable mixedTable(size_t rows)
{
    // The columns repeat with periods 10, 4, 3 and 5, so NULLs, empty and long values meet in
    // changing combinations. Row 0 is C0, an empty Type, 3000 letters and a NULL mnf; row 1 has
    // text in all four columns; row 2 has NULL Notes.
    adb::WriteTable table{"data", {"SMD_code", "Type", "Notes", "mnf"}, {}};
    for (size_t r = 0; r < rows; ++r) {
        const std::string n = std::to_string(r);
        std::optional<std::string> notes;
        // The length runs from 3000 to 9000 letters in steps of 1000: row 3 gets 6000 times "d",
        // then " #3". The row number at the end shows up a value cut short or taken from another
        // row.
        if (r % 3 == 0)
            notes =
                std::string(3000 + r % 7 * 1000, char('a' + r % 26)) + " #" + n; // inline, one page, a chain
        else if (r % 3 == 1)
            notes = "Примечание " + n;
        // Type is empty, not NULL, in rows divisible by 4, while mnf is NULL in rows divisible by
        // 5, so a reader that mixes up the two is caught. Tests below count on this: of 1000 rows,
        // 750 have a Type starting with T.
        table.rows.push_back(Row{"C" + std::to_string(r % 10), r % 4 ? "T" + n : "", notes,
                                 r % 5 ? std::optional<std::string>("М" + n) : std::nullopt});
    }
    return table;
}

// A failed check returns from this helper only; the test is marked failed but its caller runs on
// to the next column.
void compareColumns(const adb::ColumnData &actual, const adb::ColumnData &expected, const char *what)
{
    // The sizes come first, so that the loop, which is bounded by expected, stays within actual.
    QVERIFY2(actual.size() == expected.size(), what);
    for (size_t r = 0; r < expected.size(); ++r) {
        // The NULL flags are compared apart from the values, so that a NULL that turned into an
        // empty string does not pass as equal.
        QVERIFY2(actual.isNull(r) == expected.isNull(r),
                 qPrintable(QStringLiteral("%1, row %2").arg(what).arg(r)));
        QVERIFY2(actual.value(r) == expected.value(r),
                 qPrintable(QStringLiteral("%1, row %2").arg(what).arg(r)));
    }
}

} // namespace

// Each data row works in a directory of its own, made by init(). What the tests share is the
// process-wide TableCache; files named data.kzx in different directories have different paths,
// which keeps the tables of one test apart from those of another.
class TestLazyColumns : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void columnsReadLaterEqualTheWholeRead_data();
    void columnsReadLaterEqualTheWholeRead();

    void searchShowsWhatTheWholeReadShows_data();
    void searchShowsWhatTheWholeReadShows();

    void searchesScanTheValuesAsTheFoldedCopy_data();
    void searchesScanTheValuesAsTheFoldedCopy();

    void replacedFileIsReadAgain_data();
    void replacedFileIsReadAgain();
    void replacedFileIsNotMixedIntoAnOldTable_data();
    void replacedFileIsNotMixedIntoAnOldTable();

    void laterReadsUseTheFileOpenedFirst();
    void laterReadsFromSeveralThreads();

    void damagedLaterColumnGivesTheWholeReadError_data();
    void damagedLaterColumnGivesTheWholeReadError();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    // The folder, with its closing slash, and the file name are handed over separately, and the
    // password goes in raw: making it fit the syntax is left to Make_connection_string().
    QString connection(const QString &name) const
    {
        return Make_connection_string(dir_->path() + u'/', name, kPassword);
    }

    std::optional<QTemporaryDir> dir_;
};

void TestLazyColumns::init()
{
    // emplace() destroys the directory of the previous data row, and its files with it, before it
    // makes the new one. The optional is there because a QTemporaryDir cannot be assigned.
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestLazyColumns::columnsReadLaterEqualTheWholeRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("table");

    for (const auto &f : testfiles::readableFiles) {
        adb::Error error;
        const auto db = adb::Database::open(sharedFile(f.name).toStdString(), f.password, &error);
        QVERIFY2(db, error.message.c_str());
        // Each table of each shared file becomes a data row of its own, so a failure names the
        // file and the table.
        for (const std::string &table : db->tableNames()) {
            QTest::addRow("%s: %s", f.name, table.c_str())
                << sharedFile(f.name) << QString::fromUtf8(f.password) << QString::fromStdString(table);
        }
    }

    // Files made here are written once per run, into the test's first directory.
    static QTemporaryDir made;
    // The rows store paths, not contents, so the directory has to outlive this function, hence the
    // static. dir_ would not do: Qt Test calls init() after the data function and replaces the
    // directory for each row.
    const QString plain = made.filePath(QStringLiteral("plain.kzx"));
    writeTable(plain, mixedTable(300));
    QTest::newRow("writer: text, memo, long values, NULLs") << plain << kPassword << QStringLiteral("data");

    const QString encoded = made.filePath(QStringLiteral("encoded.kzx"));
    writeTable(encoded, mixedTable(120), true);
    QTest::newRow("writer: RC4-encoded pages") << encoded << kPassword << QStringLiteral("data");

    // Rows marked deleted in the row tables of two pages (the first and the last row of each).
    QByteArray bytes = readBytes(plain);
    const std::vector<qsizetype> pages = rowPages(bytes, false);
    // Pages 1 and 2 are patched below. With more than three pages, an untouched one stays before
    // them and another after them, so the reader has to go on correctly past the deleted rows.
    QVERIFY(pages.size() > 3);
    for (const qsizetype page : {pages[1], pages[2]}) {
        // The row count is at offset 12 and the row table starts at 14 with two bytes an entry, so
        // in a page of 5 rows the last entry is at 14 + 2 * 4 = 22. The deleted flag is bit
        // 0x8000, found in the second byte of an entry: 0x0F20 becomes 0x8F20.
        const uint16_t rows = get16(bytes, page + 12);
        for (const qsizetype entry : {page + 14, page + 14 + 2 * (rows - 1)})
            bytes[entry + 1] = char(uint8_t(bytes[entry + 1]) | 0x80);
    }
    const QString deleted = made.filePath(QStringLiteral("deleted.kzx"));
    writeBytes(deleted, bytes);
    QTest::newRow("writer: deleted rows") << deleted << kPassword << QStringLiteral("data");
}

void TestLazyColumns::columnsReadLaterEqualTheWholeRead()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, table);
    const std::string tableName = table.toStdString();

    adb::Error error;
    const auto db = adb::Database::open(file.toStdString(), password.toStdString(), &error);
    QVERIFY2(db, error.message.c_str());
    // This whole read is the yardstick for the three ways that follow: single columns by name,
    // rows by location, and the cache.
    const auto whole = db->readTable(tableName, &error);
    QVERIFY2(whole, error.message.c_str());

    // The reader: one column at a time, then every column of chosen rows by where they lie.
    std::vector<uint32_t> locations;
    for (size_t c = 0; c < whole->columns.size(); ++c) {
        // Emptied for each column, so that each read has to deliver one location per live row by
        // itself. Those of the last column stay in place and are used below to choose rows.
        locations.clear();
        const auto one = db->readColumns(tableName, {whole->columns[c].name}, &locations, &error);
        QVERIFY2(one, error.message.c_str());
        QCOMPARE(one->columns.size(), size_t(1));
        QCOMPARE(locations.size(), whole->rowCount());
        compareColumns(one->column(0), whole->column(c), whole->columns[c].name.c_str());
    }
    // Last row first, every other row: the rows come back in the order asked.
    std::vector<uint32_t> chosen;
    std::vector<size_t> chosenRows;
    // Counting down with r-- > 0 works for an unsigned index and does nothing for an empty table,
    // where readRowsAt() is then asked for no rows and still has to return the full set of
    // columns.
    for (size_t r = whole->rowCount(); r-- > 0;) {
        // Even rows and the last one: for 6 rows the order is 5, 4, 2, 0. Both ends of the table
        // are covered, and the order differs from the one in the file.
        if (r % 2 == 0 || r + 1 == whole->rowCount()) {
            chosen.push_back(locations[r]);
            chosenRows.push_back(r);
        }
    }
    const auto rows = db->readRowsAt(tableName, chosen, &error);
    QVERIFY2(rows, error.message.c_str());
    QCOMPARE(rows->columns.size(), whole->columns.size());
    for (size_t c = 0; c < whole->columns.size(); ++c) {
        // Rebuilt from the whole read in the order of chosenRows, so rows returned in file order
        // would fail the comparison.
        adb::ColumnData expected;
        for (const size_t r : chosenRows) {
            if (whole->column(c).isNull(r))
                expected.appendNull();
            else
                expected.append(whole->column(c).value(r));
        }
        compareColumns(rows->column(c), expected, whole->columns[c].name.c_str());
    }

    // The cache: read with its first column only, every other column when asked.
    if (whole->columns.empty())
        return;
    // Starting from an empty cache makes the next call a first read. Otherwise a table kept with
    // more of its columns read could be handed back, and the allRead() check would say nothing
    // about reading one column.
    dataset::TableCache::instance().clear();
    const auto cached = dataset::TableCache::instance().table(file, password, table,
                                                              QString::fromStdString(whole->columns[0].name));
    QCOMPARE(cached->rowCount(), whole->rowCount());
    QCOMPARE(cached->allRead(), whole->columns.size() == 1);
    // The columns are asked for from the last to the first, so a later read cannot lean on the
    // columns before it having been read already. Column 0 comes from the first read.
    for (int c = int(whole->columns.size()); c-- > 0;)
        compareColumns(cached->column(c), whole->column(size_t(c)), whole->columns[size_t(c)].name.c_str());
    QVERIFY(cached->allRead());
}

void TestLazyColumns::searchShowsWhatTheWholeReadShows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("pattern");

    // The lower-case pattern finds 30 of the 300 rows, those with r % 10 == 7.
    QTest::newRow("exact code, a few rows") << 300 << QStringLiteral("SMD_code") << QStringLiteral("c7");
    QTest::newRow("contains, more rows than are read ahead")
        << 3000 << QStringLiteral("Type") << QStringLiteral("%1%");
    QTest::newRow("whole table") << 300 << QString() << QString();
}

void TestLazyColumns::searchShowsWhatTheWholeReadShows()
{
    QFETCH(int, rows);
    QFETCH(QString, statement);
    QFETCH(QString, pattern);
    writeTable(path(QStringLiteral("data.kzx")), mixedTable(size_t(rows)));
    // The same bytes under another name: that copy is read whole, as the cache read every table before.
    QFile::copy(path(QStringLiteral("data.kzx")), path(QStringLiteral("whole.kzx")));
    // Without a column name every column is read at once. The returned pointer is dropped, as the
    // cache is meant to keep the table for the data set that opens whole.kzx below.
    dataset::TableCache::instance().table(path(QStringLiteral("whole.kzx")), kPassword,
                                          QStringLiteral("data"));

    // The column name is put into the text of the statement because a parameter stands for a
    // value, not a name. An empty statement means the listing without a condition.
    auto openBoth = [&](DataSet &set, const QString &file) {
        set.setConnectionString(connection(file));
        if (statement.isEmpty()) {
            set.setSql(QStringLiteral("select * from data"));
        } else {
            set.setSql(QStringLiteral("select * from data where %1 like :p").arg(statement));
            set.setParameter(QStringLiteral("p"), pattern);
        }
        set.Open();
    };
    DataSet lazy;
    DataSet whole;
    openBoth(lazy, QStringLiteral("data.kzx"));
    openBoth(whole, QStringLiteral("whole.kzx"));
    // Without this, two empty results would pass as equal.
    QVERIFY(lazy.RecordCount() > 0);
    QCOMPARE(lazy.RecordCount(), whole.RecordCount());
    // Rows shown first, then rows past those read ahead (their columns read whole on the way).
    for (int row = 0; row < lazy.RecordCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(lazy.isNull(row, column), whole.isNull(row, column));
            QCOMPARE(lazy.value(row, column), whole.value(row, column));
        }
    }
    // After the cell by cell comparison, the result taken as one table has to agree as well, now
    // that the cells have been read in blocks.
    const adb::TableData lazyResult = lazy.resultTable();
    const adb::TableData wholeResult = whole.resultTable();
    for (size_t c = 0; c < wholeResult.columns.size(); ++c)
        compareColumns(lazyResult.column(c), wholeResult.column(c), wholeResult.columns[c].name.c_str());
}

// A first exact, prefix or contains search scans the values themselves, folding only those outside ASCII;
// once the column's folded copy exists, it scans that. Both find the same rows.
void TestLazyColumns::searchesScanTheValuesAsTheFoldedCopy_data()
{
    QTest::addColumn<QString>("pattern");
    const QStringList needles = {"1k",   "1K", "k", "1a", "1am", "ss",      "straße", "σς", "ab",
                                 "ａｂ", "ж1", "Ж", "1",  "1aм", "x\u00e9", "é",      "ſ"};
    for (const QString &needle : needles) {
        // The names are printf formats, so "%%" gives one percent sign in them; the patterns are
        // joined from the needle and need no such doubling.
        QTest::addRow("exact \"%s\"", qPrintable(needle)) << needle;
        QTest::addRow("prefix \"%s%%\"", qPrintable(needle)) << needle + u'%';
        QTest::addRow("contains \"%%%s%%\"", qPrintable(needle)) << u'%' + needle + u'%';
    }
    // A match that would run from one value into the next, and one at a value's very end.
    QTest::newRow("contains across values") << QStringLiteral("%k1%");
    QTest::newRow("contains at the end") << QStringLiteral("%m %");
}

void TestLazyColumns::searchesScanTheValuesAsTheFoldedCopy()
{
    QFETCH(QString, pattern);
    // NULL, the empty value and values ending in \xC3, the first byte of an unfinished UTF-8
    // sequence, are here so that both ways of searching have to treat them alike.
    const std::vector<std::optional<std::string>> values = {
        "1K", "1\u212A", "1\u212Aa", "1k", "\u212A", std::nullopt, "",     "1AM",   "1am",  "1Am ",
        "1A", "STRASSE", "straße",   "ſ",  "S",      "ΣΣ",         "σς",   "ＡＢ",  "ａｂ", "AB",
        "Ж1", "ж1x",     "1AМ",      "xÉ", "é",      "É",          "\xC3", "1A\xC3"};
    // Builds a new table at each call. The test needs two with equal content, because building the
    // folded copy changes how a table searches from then on.
    auto tableOf = [&] {
        adb::TableData data;
        data.name = "data";
        data.columns.push_back({"v", adb::ColumnType::Text, 510});
        data.data.emplace_back();
        for (const auto &value : values) {
            if (value)
                data.data.back().append(*value);
            else
                data.data.back().appendNull();
        }
        return std::make_shared<dataset::CachedTable>(std::move(data));
    };
    // Kept in a variable of its own, so that the bytes the view points to live as long as the
    // pattern does.
    const QByteArray utf8 = pattern.toUtf8();
    const dataset::LikePattern like(std::string_view(utf8.constData(), size_t(utf8.size())));
    // A needle that gave a pattern of another shape would not go through the two scans compared
    // here, and the test would prove nothing.
    QVERIFY(like.shape() == dataset::LikePattern::Shape::Exact ||
            like.shape() == dataset::LikePattern::Shape::Prefix ||
            like.shape() == dataset::LikePattern::Shape::Contains);
    const auto scanned = tableOf();
    const auto folded = tableOf();
    // Called for its effect: it builds the folded copy of column 0, so the filter() call on this
    // table scans the copy while the other table scans its values.
    folded->folded(0);
    const auto fromValues = scanned->filter(0, like);
    const auto fromFolded = folded->filter(0, like);
    // filter() may return no list at all, meaning that every row matches. None of these patterns
    // matches a NULL, so a list has to come back from both.
    QVERIFY(fromValues && fromFolded);
    QCOMPARE(*fromValues, *fromFolded);
}

void TestLazyColumns::replacedFileIsReadAgain_data()
{
    QTest::addColumn<QString>("secondStatement");
    QTest::addColumn<QString>("changedColumn");

    QTest::newRow("searched column differs") << QStringLiteral("SMD_code") << QStringLiteral("SMD_code");
    QTest::newRow("only a column read later differs") << QStringLiteral("SMD_code") << QStringLiteral("Type");
    QTest::newRow("only a column read later differs, whole-table listing")
        << QString() << QStringLiteral("Type");
}

void TestLazyColumns::replacedFileIsReadAgain()
{
    QFETCH(QString, secondStatement);
    QFETCH(QString, changedColumn);
    const QString file = path(QStringLiteral("data.kzx"));
    adb::WriteTable before{"data", {"SMD_code", "Type"}, {{"1A", "OLD-1"}, {"2B", "OLD-2"}}};
    writeTable(file, before);

    DataSet set;
    set.setConnectionString(connection(QStringLiteral("data.kzx")));
    set.setSql(QStringLiteral("select * from data where SMD_code like :p"));
    set.setParameter(QStringLiteral("p"), QStringLiteral("1A"));
    set.Open();
    // Reading Type here brings in a column the search did not need, so the old contents of both
    // columns have been used before the file changes.
    QCOMPARE(set.FieldByName(QStringLiteral("Type")).AsString(), QStringLiteral("OLD-1"));
    set.Close();

    adb::WriteTable after = before;
    // The new texts are as long as the old ones, so the change cannot be told by longer values. In
    // the first case the second row turns from 2B to 1A, and a search in the old values would show
    // one row where two are expected.
    if (changedColumn == QLatin1String("SMD_code"))
        after.rows = {{"1A", "OLD-1"}, {"1A", "OLD-2"}};
    else
        after.rows = {{"1A", "NEW-1"}, {"2B", "NEW-2"}};
    writeTable(file, after);

    if (secondStatement.isEmpty()) {
        set.setSql(QStringLiteral("select * from data"));
    } else {
        set.setSql(QStringLiteral("select * from data where %1 like :p").arg(secondStatement));
        set.setParameter(QStringLiteral("p"), QStringLiteral("1A"));
    }
    set.Open();
    QStringList shown;
    for (int row = 0; row < set.RecordCount(); ++row)
        shown << set.value(row, 0) + u'|' + set.value(row, 1);
    if (changedColumn == QLatin1String("SMD_code"))
        QCOMPARE(shown, QStringList({"1A|OLD-1", "1A|OLD-2"}));
    else if (secondStatement.isEmpty())
        QCOMPARE(shown, QStringList({"1A|NEW-1", "2B|NEW-2"}));
    else
        QCOMPARE(shown, QStringList({"1A|NEW-1"}));
}

// A table kept from before the file was replaced never reads a column from the new file, nor from the old
// one it still holds open.
void TestLazyColumns::replacedFileIsNotMixedIntoAnOldTable_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("rewritten in place") << QStringLiteral("rewritten");
    QTest::newRow("another file renamed over it") << QStringLiteral("renamed");
    QTest::newRow("removed, then written again") << QStringLiteral("removed");
}

void TestLazyColumns::replacedFileIsNotMixedIntoAnOldTable()
{
    QFETCH(QString, how);
    const QString file = path(QStringLiteral("data.kzx"));
    writeTable(file, adb::WriteTable{"data", {"SMD_code", "Type"}, {{"1A", "OLD"}}});
    // Type is not read yet, so asking this table for it below has to go to the file. The local
    // pointer keeps the old table alive even when the cache has moved on to the new file.
    const auto old = dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"),
                                                           QStringLiteral("SMD_code"));
    const adb::WriteTable fresh{"data", {"SMD_code", "Type"}, {{"1A", "NEW"}}};
    if (how == QLatin1String("renamed")) {
        const QString other = path(QStringLiteral("other.kzx"));
        writeTable(other, fresh);
        // QFile::rename() refuses to replace an existing file, so the C function is used, with
        // names in the encoding of the file system. The old file stays readable through a handle
        // that is already open.
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
    } else {
        if (how == QLatin1String("removed"))
            QVERIFY(QFile::remove(file));
        writeTable(file, fresh);
    }
    // Both ways of reading later are tried, a whole column and chosen rows. QFAIL leaves the test
    // by a return, so the handler below does not catch it.
    for (const auto &read :
         std::initializer_list<std::function<void()>>{[&] { old->column(1); }, [&] { old->readRows({0}); }}) {
        try {
            read();
            QFAIL("a column of the replaced file was read into the old table");
        } catch (const DataSetError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("已被替换")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(file)), qPrintable(error.message()));
        }
    }
    // The cache, asked by the same path, must now open the new file instead of handing back the
    // old table; Type, again read later, then gives NEW.
    const auto again = dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"),
                                                             QStringLiteral("SMD_code"));
    QCOMPARE(again->column(1).value(0), std::string_view("NEW"));
}

// Each block of rows shown and each column read later goes through the file opened for the table's first
// read (for an encrypted file, its password checked and keys derived once), kept while the table is.
void TestLazyColumns::laterReadsUseTheFileOpenedFirst()
{
    const QString file = path(QStringLiteral("data.kzx"));
    writeTable(file, mixedTable(1000), true);
    // The links in /proc/self/fd show resolved paths, while the temporary directory may be reached
    // through a symbolic link. This has to come after the file is written, since the canonical
    // path of a missing file is empty.
    const QString target = QFileInfo(file).canonicalFilePath();
    const auto descriptorsOnFile = [&] {
        QStringList found;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        // QDir lists links whose target is no existing path, such as those of sockets and pipes,
        // as System entries.
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == target)
                found << fd;
        }
        return found;
    };
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        QSKIP("no /proc/self/fd to see open files in");
    QVERIFY(descriptorsOnFile().isEmpty());
    {
        DataSet set;
        // Declared after the data set it points to, so it is destroyed first.
        DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("代码"), 70},
                                  {QStringLiteral("Notes"), QStringLiteral("备注"), 70}});
        set.setConnectionString(connection(QStringLiteral("data.kzx")));
        set.setSql(QStringLiteral("select * from data where Type like :p"));
        set.setParameter(QStringLiteral("p"), QStringLiteral("t%"));
        set.Open();
        // The lower-case t% finds each row whose Type is not empty: 750 of 1000.
        QCOMPARE(set.RecordCount(), 750);
        // The descriptor numbers are kept, not just how many there are, so a file opened beside
        // the first one or in its place under another number shows up too.
        const QStringList opened = descriptorsOnFile();
        QCOMPARE(opened.size(), 1);
        // Three blocks of rows, then a column read whole.
        for (const int row : {300, 600, set.RecordCount() - 1}) {
            QVERIFY(!model.index(row, 0).data().toString().isEmpty());
            QCOMPARE(descriptorsOnFile(), opened);
        }
        const auto table = dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"));
        // A column of the table has all 1000 rows, not the 750 the search found.
        QCOMPARE(table->column(table->columnIndex(QStringLiteral("Notes"))).size(), size_t(1000));
        QCOMPARE(descriptorsOnFile(), opened);
        // Emptying the cache leaves the data set and the local pointer as holders of the table.
        // Both go at the end of the block, and the check after it expects the file to be closed by
        // then.
        dataset::TableCache::instance().clear();
        QCOMPARE(descriptorsOnFile(), opened); // the data set's table still holds it
    }
    QVERIFY(descriptorsOnFile().isEmpty());
}

// Later reads of one table may run on several threads at once, through its one open file.
void TestLazyColumns::laterReadsFromSeveralThreads()
{
    const QString file = path(QStringLiteral("data.kzx"));
    const adb::WriteTable written = mixedTable(1200);
    writeTable(file, written, true);
    const auto table = dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"),
                                                             QStringLiteral("SMD_code"));
    // One slot per thread, made before the first thread starts, so no lock is needed. Failures are
    // kept as text because a QVERIFY in a thread would return from the lambda, not from the test.
    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t) {
        // t is captured by value, as the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            try {
                // Thread t starts at row 7 * t, so the blocks of different threads overlap without
                // being the same. Thread 1 reads rows 7 to 262, then 263 to 518, and ends with a
                // shorter block from 1031 to 1199.
                for (uint32_t first = uint32_t(t) * 7; first < 1200; first += 256) {
                    std::vector<uint32_t> rows;
                    for (uint32_t r = first; r < std::min<uint32_t>(first + 256, 1200); ++r)
                        rows.push_back(r);
                    const adb::TableData read = table->readRows(rows);
                    for (size_t k = 0; k < rows.size(); ++k) {
                        const auto &expected = written.rows[rows[k]][2];
                        // The first half fails when just one side is NULL; the second compares the
                        // texts only when a value is expected, so an empty optional is not read.
                        if (read.column(2).isNull(k) != !expected ||
                            (expected && read.column(2).value(k) != *expected))
                            failures[t] = "row " + std::to_string(rows[k]) + " differs";
                    }
                }
                // The threads may ask for this column at the same time, while none of them has
                // read it yet.
                if (table->column(3).size() != 1200)
                    failures[t] = "a column read whole lacks rows";
            } catch (const DataSetError &error) {
                // An exception that left the thread's function would end the process, so it is
                // turned into text for the main thread.
                failures[t] = error.message().toStdString();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::string &failure : failures)
        QVERIFY2(failure.empty(), failure.c_str());
}

void TestLazyColumns::damagedLaterColumnGivesTheWholeReadError_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("in a row the search shows first: the search fails") << QStringLiteral("shown");
    QTest::newRow("in a row past those: reading it fails, the grid reports it") << QStringLiteral("later");
    QTest::newRow("the whole-table listing fails") << QStringLiteral("listing");
}

void TestLazyColumns::damagedLaterColumnGivesTheWholeReadError()
{
    QFETCH(QString, where);
    // 1100 rows of one code, each with a long value of its own on a long-value page of its own.
    adb::WriteTable table{"data", {"SMD_code", "Notes"}, {}};
    for (int r = 0; r < 1100; ++r)
        table.rows.push_back(Row{"X", std::string(4070, char('a' + r % 26)) + std::to_string(r)});
    const QString file = path(QStringLiteral("data.kzx"));
    writeTable(file, table);
    QByteArray bytes = readBytes(file);
    const std::vector<qsizetype> longValuePages = rowPages(bytes, true);
    QVERIFY(longValuePages.size() > 10);
    // No rows left on one long-value page: the values that point there name a missing row.
    const qsizetype damaged =
        where == QLatin1String("shown") ? longValuePages.front() : longValuePages.back();
    bytes[damaged + 12] = 0;
    bytes[damaged + 13] = 0;
    writeBytes(file, bytes);

    QString expected;
    // The whole read fails first and supplies the text that the later, partial reads are compared
    // with.
    try {
        dataset::TableCache::instance().table(file, kPassword, QStringLiteral("data"));
        QFAIL("the damaged file read whole");
    } catch (const DataSetError &error) {
        expected = error.message();
    }
    // Makes sure the yardstick is the damage report and not some other error, such as a file that
    // could not be opened.
    QVERIFY(expected.contains(QStringLiteral("文件已损坏")));

    DataSet set;
    DataSetModel model(&set, {{QStringLiteral("SMD_code"), QStringLiteral("代码"), 70},
                              {QStringLiteral("Notes"), QStringLiteral("备注"), 70}});
    // Set up before the data set opens, so that no report goes uncounted.
    QSignalSpy reported(&model, &DataSetModel::readFailed);
    set.setConnectionString(connection(QStringLiteral("data.kzx")));
    set.setSql(QStringLiteral("select * from data where SMD_code like :p"));
    set.setParameter(QStringLiteral("p"), QStringLiteral("X"));
    try {
        set.Open();
        // In the "shown" case Open() has to throw, so getting past it is the failure; in the other
        // two cases the search succeeds and its first row can be read.
        QVERIFY2(where != QLatin1String("shown"), "the search showed a damaged value");
        QCOMPARE(set.RecordCount(), 1100);
        QVERIFY(!set.value(0, 1).isEmpty());
        if (where == QLatin1String("listing")) {
            set.Close();
            set.setSql(QStringLiteral("select * from data"));
            set.Open();
            QFAIL("the listing showed a damaged value");
        }
        // The grid shows empty and reports the error once; a read through the data set throws it.
        QCOMPARE(model.index(1099, 1).data().toString(), QString());
        // A second cell from the end of the table, read after the failure: it shows empty too, and
        // the count below must still be 1.
        QCOMPARE(model.index(1098, 1).data().toString(), QString());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toString(), expected);
        set.value(1099, 1);
        QFAIL("a damaged value read as a value");
    } catch (const DataSetError &error) {
        // Each case ends here, with the error thrown by the first Open(), by the Open() of the
        // listing or by value(), and the text has to be the one the whole read gave.
        QCOMPARE(error.message(), expected);
    }
}

QTEST_MAIN(TestLazyColumns)
#include "tst_lazy_columns.moc"
