// Our reader against mdb-export on every table of every real file that mdbtools can read.
#include "../SharedTestFiles.h"
#include "access/reader/AccessFile.h"
#include "access/reader/CsvExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

struct CsvField
{
    std::string text;
    bool quoted = false;
};
using CsvRecord = std::vector<CsvField>;

// Just enough CSV for mdb-export's output: "," between fields, "\n" between records, quotes doubled.
std::vector<CsvRecord> parseCsv(const std::string &csv)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    CsvField field;
    size_t i = 0;
    bool atFieldStart = true;
    while (i < csv.size()) {
        char c = csv[i];
        if (atFieldStart && c == '"') {
            field.quoted = true;
            ++i;
            while (i < csv.size()) {
                if (csv[i] == '"') {
                    if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        field.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text += csv[i++];
            }
            atFieldStart = false;
            continue;
        }
        if (c == ',' || c == '\n') {
            record.push_back(std::move(field));
            field = CsvField{};
            if (c == '\n') {
                records.push_back(std::move(record));
                record.clear();
            }
            atFieldStart = true;
            ++i;
            continue;
        }
        field.text += c;
        atFieldStart = false;
        ++i;
    }
    if (!atFieldStart || !record.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

// mdb-export converts UCS-2 units one by one, so each half of a surrogate pair prints as '?'.
std::string asMdbExportPrintsIt(const std::string &utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xF8) == 0xF0) {
            out += "??";
            i += 4;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

// A cell agrees when it is the same value, or when mdb-export's empty field stands for our NULL or
// our empty text (mdb-export prints both the same way). Both sides are normalised first.
bool sameCell(const CsvField &ours, const CsvField &theirs)
{
    if (!theirs.quoted && theirs.text.empty())
        return ours.text.empty();
    return ours.quoted == theirs.quoted && ours.text == theirs.text;
}

std::string recordText(const CsvRecord &record)
{
    std::string out;
    for (const CsvField &f : record) {
        if (!out.empty())
            out += ',';
        out += f.quoted ? "\"" + f.text + "\"" : f.text;
    }
    return out;
}

QString testdata(const QString &name)
{
    return QStringLiteral(QUORVEL_SHARED_TESTDATA "/") + name;
}

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// Files mdbtools cannot read (Office encryption) are left out.
using ConformanceFile = testfiles::SharedFile;
constexpr const auto &conformanceFiles = testfiles::readableFiles;

uint32_t get32(const QByteArray &b, qsizetype at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Whether some row of the table was moved to another page, leaving a pointer (row flag 0x4000 without
// the deleted flag 0x8000) where it stood. Looked up in the file's bytes; pages of encoded files read
// as noise, so those count as having none.
bool hasOverflowRows(const QString &path, adb::Database &db, const QString &table)
{
    adb::Error error;
    auto objects = db.readTable("MSysObjects", &error);
    if (!objects)
        return false;
    const int id = objects->columnIndex("Id"), name = objects->columnIndex("Name");
    uint32_t definition = 0;
    for (size_t r = 0; r < objects->rowCount(); ++r) {
        if (objects->column(size_t(name)).value(r) == table.toStdString())
            definition = uint32_t(std::stoll(std::string(objects->column(size_t(id)).value(r)))) & 0xFFFFFF;
    }
    QFile file(path);
    if (definition == 0 || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const qsizetype pageSize = bytes[0x14] == 0 ? 2048 : 4096;
    const qsizetype rowCountAt = pageSize == 2048 ? 8 : 12;
    for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes[page] != 0x01 || get32(bytes, page + 4) != definition)
            continue;
        const int rows = uint8_t(bytes[page + rowCountAt]) | uint8_t(bytes[page + rowCountAt + 1]) << 8;
        for (int r = 0; r < rows && rowCountAt + 3 + 2 * r < pageSize; ++r) {
            if ((uint8_t(bytes[page + rowCountAt + 3 + 2 * r]) & 0xC0) == 0x40)
                return true;
        }
    }
    return false;
}

} // namespace

class TestConformance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mdbExport_ = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        mdbTables_ = QStandardPaths::findExecutable(QStringLiteral("mdb-tables"));
    }

    void tablesAsMdbTablesListsThem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        for (const ConformanceFile &f : conformanceFiles)
            QTest::newRow(f.name) << QString::fromUtf8(f.name) << QString::fromUtf8(f.password);
    }

    void tablesAsMdbTablesListsThem()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        if (mdbTables_.isEmpty())
            QSKIP("mdb-tables (Debian package mdbtools) is not installed");
        adb::Error error;
        auto db = adb::Database::open(testdata(file).toStdString(), password.toStdString(), &error);
        QVERIFY2(db, error.message.c_str());
        std::string ours;
        for (const std::string &name : db->tableNames())
            ours += name + "\n";
        QByteArray theirs = run(mdbTables_, {QStringLiteral("-1"), testdata(file)});
        QCOMPARE(QString::fromStdString(ours), QString::fromUtf8(theirs));
    }

    // Every table mdbtools lists, system tables included: they hold the types user tables here lack
    // (GUIDs, OLE values in long-value chains, binary columns, dates).
    void exportEqualsMdbExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("table");
        int tables = 0;
        for (const ConformanceFile &f : conformanceFiles) {
            QStringList names;
            if (!mdbTables_.isEmpty()) {
                names = QString::fromUtf8(
                            run(mdbTables_, {QStringLiteral("-1"), QStringLiteral("-S"), testdata(f.name)}))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
            for (const QString &table : names) {
                QTest::newRow(qPrintable(QString::fromUtf8(f.name) + QLatin1Char(' ') + table))
                    << QString::fromUtf8(f.name) << QString::fromUtf8(f.password) << table;
                ++tables;
            }
        }
        if (tables == 0)
            QTest::newRow("mdbtools missing") << QString() << QString() << QString();
    }

    // Normalised, each for one reason that mdb-export has:
    // - GUIDs: mdb-export leaves out the dash before the last twelve digits; compared without dashes.
    // - Text holding a U+0000 character and binary values holding a zero byte: mdb-export's value ends
    //   there; ours is compared up to it.
    // - Types mdb-export does not know print as nothing there; those cells are not compared.
    // - Row order: mdb-export lists a row that moved to another page (an overflow row) where its data
    //   now lies, we list it where the row stands; for tables with such rows the rows are compared
    //   sorted.
    // Dates, floats, doubles and money need nothing: they are rendered in mdb-export's own forms.
    void exportEqualsMdbExport()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(QString, table);
        if (mdbExport_.isEmpty() || table.isEmpty())
            QSKIP("mdb-export (Debian package mdbtools) is not installed");

        adb::Error error;
        auto db = adb::Database::open(testdata(file).toStdString(), password.toStdString(), &error);
        QVERIFY2(db, error.message.c_str());
        auto data = db->readTable(table.toStdString(), &error);
        QVERIFY2(data, error.message.c_str());
        std::vector<CsvRecord> ours = parseCsv(adb::exportCsv(*data));
        QByteArray output = run(mdbExport_, {testdata(file), table});
        QVERIFY(!output.isEmpty());
        std::vector<CsvRecord> theirs = parseCsv(output.toStdString());
        QCOMPARE(ours.size(), theirs.size());
        QCOMPARE(recordText(ours[0]), recordText(theirs[0]));

        for (CsvRecord &record : ours) {
            for (size_t c = 0; c < record.size() && c < data->columns.size(); ++c) {
                const adb::ColumnType type = data->columns[c].type;
                std::string &text = record[c].text;
                if (type == adb::ColumnType::Guid)
                    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
                if (type == adb::ColumnType::Text || type == adb::ColumnType::Memo)
                    text = asMdbExportPrintsIt(text.substr(0, text.find('\0')));
                if (type == adb::ColumnType::Binary)
                    text.resize(std::min(text.size(), text.find('\0')));
            }
        }
        for (CsvRecord &record : theirs) {
            for (size_t c = 0; c < record.size() && c < data->columns.size(); ++c) {
                if (data->columns[c].type == adb::ColumnType::Guid)
                    record[c].text.erase(std::remove(record[c].text.begin(), record[c].text.end(), '-'),
                                         record[c].text.end());
            }
        }
        auto known = [&](size_t c) {
            const uint8_t type = uint8_t(data->columns[c].type);
            return (type >= 0x01 && type <= 0x0C) || type == 0x0F || type == 0x10 || type == 0x12;
        };
        auto sameRecord = [&](const CsvRecord &a, const CsvRecord &b) {
            if (a.size() != b.size())
                return false;
            for (size_t c = 0; c < a.size(); ++c) {
                if (known(c) && !sameCell(a[c], b[c]))
                    return false;
            }
            return true;
        };
        auto firstDifference = [&]() -> size_t {
            for (size_t r = 1; r < ours.size(); ++r) {
                if (!sameRecord(ours[r], theirs[r]))
                    return r;
            }
            return 0;
        };
        size_t differs = firstDifference();
        if (differs && hasOverflowRows(testdata(file), *db, table)) {
            auto byText = [](const CsvRecord &a, const CsvRecord &b) {
                return recordText(a) < recordText(b);
            };
            std::sort(ours.begin() + 1, ours.end(), byText);
            std::sort(theirs.begin() + 1, theirs.end(), byText);
            differs = firstDifference();
        }
        if (differs) {
            size_t c = 0;
            while (c < ours[differs].size() && c < theirs[differs].size() &&
                   (!known(c) || sameCell(ours[differs][c], theirs[differs][c])))
                ++c;
            auto show = [&](const CsvRecord &record) {
                if (c >= record.size())
                    return QStringLiteral("(no field)");
                return QString::fromLatin1(QByteArray::fromStdString(record[c].text).toHex().left(200)) +
                       (record[c].quoted ? QStringLiteral(" quoted") : QString());
            };
            QFAIL(qPrintable(
                QStringLiteral("line %1 field %2 (%3): ours %4 / mdb-export %5")
                    .arg(differs + 1)
                    .arg(c + 1)
                    .arg(c < data->columns.size() ? QString::fromStdString(data->columns[c].name) : QString())
                    .arg(show(ours[differs]), show(theirs[differs]))));
        }
    }

    // The partial reads the search and the export use give what the whole read gives, on every table of
    // every shared file: the chunks, joined, and the rows kept by a filter on any column.
    void partialReadsEqualTheWholeRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        for (const ConformanceFile &f : conformanceFiles)
            QTest::newRow(f.name) << QString::fromUtf8(f.name) << QString::fromUtf8(f.password);
    }

    void partialReadsEqualTheWholeRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        adb::Error error;
        auto db = adb::Database::open(testdata(file).toStdString(), password.toStdString(), &error);
        QVERIFY2(db, error.message.c_str());
        std::vector<std::string> tables = db->tableNames();
        tables.push_back("MSysObjects");
        for (const std::string &name : tables) {
            auto whole = db->readTable(name, &error);
            QVERIFY2(whole, error.message.c_str());
            const std::string expected = adb::exportCsv(*whole);
            for (size_t chunkRows : {size_t(1), size_t(7), size_t(100000)}) {
                std::string joined;
                size_t chunks = 0;
                QVERIFY2(db->readTableInChunks(
                             name, chunkRows,
                             [&](const adb::TableData &chunk) {
                                 if (chunks++ == 0)
                                     adb::appendCsvHeader(chunk.columns, joined);
                                 adb::appendCsvRows(chunk, joined);
                                 return true;
                             },
                             &error),
                         error.message.c_str());
                QVERIFY2(joined == expected, (name + " in chunks of " + std::to_string(chunkRows)).c_str());
            }
            auto columns = db->tableColumns(name, &error);
            QVERIFY2(columns, error.message.c_str());
            QCOMPARE(columns->size(), whole->columns.size());
            for (size_t c = 0; c < whole->columns.size(); ++c) {
                QCOMPARE((*columns)[c].name, whole->columns[c].name);
                // Keeps NULLs and values of odd length: both kinds of row, kept and dropped, in most columns.
                auto keep = [](std::string_view value, bool isNull) {
                    return isNull || value.size() % 2 == 1;
                };
                adb::TableData filtered;
                filtered.name = whole->name;
                filtered.columns = whole->columns;
                filtered.data.resize(whole->data.size());
                const adb::ColumnData &probe = whole->column(c);
                for (size_t r = 0; r < whole->rowCount(); ++r) {
                    if (!keep(probe.value(r), probe.isNull(r)))
                        continue;
                    for (size_t k = 0; k < whole->data.size(); ++k) {
                        if (whole->column(k).isNull(r))
                            filtered.data[k].appendNull();
                        else
                            filtered.data[k].append(whole->column(k).value(r));
                    }
                }
                auto matching = db->readMatchingRows(name, whole->columns[c].name, keep, &error);
                QVERIFY2(matching, error.message.c_str());
                QVERIFY2(adb::exportCsv(*matching) == adb::exportCsv(filtered),
                         (name + " filtered on " + whole->columns[c].name).c_str());
            }
        }
        QVERIFY(!db->readMatchingRows(tables.front(), "no such column", {}, &error));
        QCOMPARE(error.kind, adb::ErrorKind::ColumnNotFound);
        // A sink that stops ends the read without an error.
        error = adb::Error{};
        QVERIFY(!db->readTableInChunks(
            tables.front(), 1, [](const adb::TableData &) { return false; }, &error));
        QVERIFY(!error);
    }

    void userTablesAreCovered()
    {
        // The files' 17 user tables all took part above (a guard against the list shrinking unseen).
        int tables = 0;
        for (const ConformanceFile &f : conformanceFiles) {
            adb::Error error;
            auto db = adb::Database::open(testdata(f.name).toStdString(), f.password, &error);
            QVERIFY2(db, error.message.c_str());
            tables += int(db->tableNames().size());
        }
        QCOMPARE(tables, 17);
    }

    // Where mdb-export prints NULL and the empty text alike, our export keeps them apart.
    void nullAndEmptyTextStayApart()
    {
        adb::TableData table;
        table.name = "t";
        table.columns = {{"A", adb::ColumnType::Text, 20}, {"B", adb::ColumnType::Int32, 4}};
        table.data.resize(2);
        table.data[0].appendNull();
        table.data[1].appendNull();
        table.data[0].append("");
        table.data[1].append("0");
        table.data[0].append("say \"hi\", twice\n");
        table.data[1].append("-7");
        QCOMPARE(QString::fromStdString(adb::exportCsv(table)),
                 QStringLiteral("A,B\n,\n\"\",0\n\"say \"\"hi\"\", twice\n\",-7\n"));
    }

    void overflowRowsReadInTheirPlace()
    {
        adb::Error error;
        auto db = adb::Database::open(testdata("jackcess__overflowTestV2000.mdb").toStdString(), "", &error);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("table1", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->rowCount(), size_t(7));
        for (size_t r = 0; r < 7; ++r) {
            // Each row names itself in one of its columns: "row<N>col<M>".
            std::string prefix = "row" + std::to_string(r + 1) + "col";
            bool found = false;
            for (size_t c = 0; c < table->columns.size(); ++c)
                found = found || (!table->column(c).isNull(r) &&
                                  table->column(c).value(r).substr(0, prefix.size()) == prefix);
            QVERIFY2(found, prefix.c_str());
        }
    }

private:
    QString mdbExport_;
    QString mdbTables_;
};

QTEST_GUILESS_MAIN(TestConformance)
#include "tst_conformance.moc"
