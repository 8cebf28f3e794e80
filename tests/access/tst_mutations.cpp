// Thousands of randomly damaged copies of the real files (fixed seed): each must read or report an
// error, never crash, hang or read out of bounds. Only the sanitizer build (build-asan) sees an
// out-of-bounds read; the plain build still proves every copy ends with a result.
#include "../support/Jet3CodePageFixture.h"
#include "access/reader/AccessFile.h"
#include "access/reader/CsvExport.h"
#include "access/writer/AccessWriter.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <map>
#include <random>

namespace {

struct Seed
{
    QString name;
    std::vector<uint8_t> bytes;
    size_t pageSize = 4096;
    std::vector<uint32_t> structuralPages;             // header, definition, data and usage-map pages
    std::vector<std::pair<size_t, size_t>> textRanges; // double-byte text: offset and length
};

std::vector<Seed> loadSeeds()
{
    std::vector<Seed> seeds;
    auto add = [&](const QString &name, std::vector<uint8_t> bytes) {
        Seed seed;
        seed.name = name;
        seed.bytes = std::move(bytes);
        if (seed.bytes.size() < 0x20)
            return;
        seed.pageSize = seed.bytes[0x14] == 0 ? 2048 : 4096;
        // Damage where the reader looks: pages whose type byte says header, rows, definition or map.
        // (Encoded pages look random; for those every page counts.)
        for (uint32_t p = 0; p < seed.bytes.size() / seed.pageSize; ++p) {
            uint8_t type = seed.bytes[p * seed.pageSize];
            if (p == 0 || type == 0x01 || type == 0x02 || type == 0x05 ||
                name.contains(QStringLiteral("enc")))
                seed.structuralPages.push_back(p);
        }
        seeds.push_back(std::move(seed));
    };
    // The shared files, and ours (calculated columns).
    for (const char *folder : {QUORVEL_SHARED_TESTDATA, QUORVEL_SOURCE_DIR "/tests/data/access"}) {
        QDir dir(QString::fromUtf8(folder));
        for (const QString &name :
             dir.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray data = file.readAll();
            add(name, std::vector<uint8_t>(data.begin(), data.end()));
        }
    }
    // Our writer's calculated columns, of every result type it writes.
    adb::WriteTable calculated{"calculated",
                               {"Code", "Text", "Number", "Ratio", "Made", "Ok"},
                               {{"1AM", "1AM-x", "12", "2.5", "2024-02-29 13:05:09", "1"},
                                {"2B", std::nullopt, "-3", "-0.25", "1981-12-12", "0"}},
                               {{"Text", adb::ColumnType::Text, "[Code] & \"-x\""},
                                {"Number", adb::ColumnType::Int32, "Len([Code])"},
                                {"Ratio", adb::ColumnType::Double, "1/4"},
                                {"Made", adb::ColumnType::DateTime, "Now()"},
                                {"Ok", adb::ColumnType::Bool, "True"}}};
    adb::Error error;
    auto written = adb::writeBytes({calculated}, {}, &error);
    if (!written)
        qFatal("cannot write the calculated columns: %s", error.message.c_str());
    add(QStringLiteral("written calculated columns"), std::move(*written));
    // The Jet3 file in the double-byte code pages, with text the code-page converters decode.
    for (size_t i = 0, count = seeds.size(); i < count; ++i) {
        if (seeds[i].name != QStringLiteral("mdbreader__V1997_test.mdb"))
            continue;
        for (const jet3fixture::Sample &sample : jet3fixture::samples) {
            Seed seed = seeds[i];
            seed.name += QStringLiteral(" in code page %1").arg(sample.codePage);
            seed.bytes = jet3fixture::derive(seeds[i].bytes, sample, &seed.textRanges);
            if (seed.bytes.empty())
                qFatal("cannot make %s", qPrintable(seed.name));
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}

std::vector<uint8_t> mutate(const Seed &seed, std::mt19937 &random, QString *how)
{
    std::vector<uint8_t> b = seed.bytes;
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    const size_t pages = b.size() / seed.pageSize;
    auto pageStart = [&]() {
        return seed.structuralPages[pick(seed.structuralPages.size())] * seed.pageSize;
    };
    if (seed.name.contains(QStringLiteral("office")) && pick(4) == 0) {
        // The Office encryption descriptor in the header page, which random page damage seldom reaches.
        size_t count = 1 + pick(4);
        for (size_t i = 0; i < count; ++i)
            b[0x299 + pick(0x200)] = uint8_t(random());
        *how = QStringLiteral("encryption descriptor");
        return b;
    }
    if (!seed.textRanges.empty() && pick(3) == 0) {
        // Bytes of double-byte text, mostly first bytes of a character, as a damaged value holds them.
        const auto [at, length] = seed.textRanges[pick(seed.textRanges.size())];
        size_t count = 1 + pick(3);
        for (size_t i = 0; i < count; ++i)
            b[at + pick(length)] = uint8_t(pick(4) ? 0x80 | random() : random());
        *how = QStringLiteral("text damage");
        return b;
    }
    switch (pick(6)) {
    case 0: { // a few random bytes in pages the reader visits
        size_t count = 1 + pick(8);
        for (size_t i = 0; i < count; ++i)
            b[pageStart() + pick(seed.pageSize)] = uint8_t(random());
        *how = QStringLiteral("byte flips");
        break;
    }
    case 1: { // an extreme 16- or 32-bit value in a page header, row table or definition field
        static const uint32_t extremes[] = {0,      1,      0xFF,       0x7FFF,     0x8000,    0xFFFF,
                                            0x1FFF, 0x4000, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000};
        size_t at = pageStart() + pick(std::min<size_t>(seed.pageSize - 4, 160));
        uint32_t value = extremes[pick(std::size(extremes))];
        size_t width = pick(2) ? 4 : 2;
        for (size_t k = 0; k < width; ++k)
            b[at + k] = uint8_t(value >> (8 * k));
        *how = QStringLiteral("extreme field");
        break;
    }
    case 2: { // cut short, anywhere
        b.resize(pick(b.size()));
        *how = QStringLiteral("truncation");
        break;
    }
    case 3: { // cut at a page boundary
        b.resize(seed.pageSize * pick(pages + 1));
        *how = QStringLiteral("page truncation");
        break;
    }
    case 4: { // two pages swapped
        size_t a = pageStart(), c = pick(pages) * seed.pageSize;
        std::swap_ranges(b.begin() + a, b.begin() + a + seed.pageSize, b.begin() + c);
        *how = QStringLiteral("page swap");
        break;
    }
    default: { // a page copied over another (duplicate rows, self-referring pointers)
        size_t from = pick(pages) * seed.pageSize, to = pageStart();
        std::copy(seed.bytes.begin() + from, seed.bytes.begin() + from + seed.pageSize, b.begin() + to);
        *how = QStringLiteral("page copy");
        break;
    }
    }
    return b;
}

} // namespace

class TestMutations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        seeds_ = loadSeeds();
        if (seeds_.size() < 5)
            QSKIP("the conformance files are not there");
    }

    void damagedCopiesReadOrReportAnError_data()
    {
        QTest::addColumn<int>("seed");
        for (size_t i = 0; i < seeds_.size(); ++i)
            QTest::newRow(qPrintable(seeds_[i].name)) << int(i);
    }

    void damagedCopiesReadOrReportAnError()
    {
        QFETCH(int, seed);
        const Seed &original = seeds_[size_t(seed)];
        // QUORVEL_MUTATIONS (copies per file) lets a developer run a longer campaign; the test command
        // uses the default.
        int copies = qEnvironmentVariableIsSet("QUORVEL_MUTATIONS")
                         ? qEnvironmentVariableIntValue("QUORVEL_MUTATIONS")
                         : 400;
        // Copying a file of megabytes dominates under the sanitizers; such a file gets fewer copies.
        if (original.bytes.size() > (size_t(1) << 20))
            copies = std::max(1, copies / 4);
        std::mt19937 random(20261215u + unsigned(seed));
        std::map<adb::ErrorKind, int> outcomes;
        int read = 0;
        for (int i = 0; i < copies; ++i) {
            QString how;
            std::vector<uint8_t> bytes = mutate(original, random, &how);
            auto where = [&](const adb::Error &error) {
                return qPrintable(QStringLiteral("copy %1 (%2): %3")
                                      .arg(i)
                                      .arg(how, QString::fromStdString(error.message)));
            };
            adb::Error error;
            auto db = adb::Database::fromBytes(bytes, "", &error);
            if (!db && error.kind == adb::ErrorKind::WrongPassword)
                db = adb::Database::fromBytes(std::move(bytes), "password", &error);
            if (!db) {
                ++outcomes[error.kind];
                const bool expected = error.kind == adb::ErrorKind::Damaged ||
                                      error.kind == adb::ErrorKind::NotAccessFile ||
                                      error.kind == adb::ErrorKind::WrongPassword ||
                                      error.kind == adb::ErrorKind::UnsupportedEncryption;
                QVERIFY2(expected && !error.message.empty(), where(error));
                continue;
            }
            for (const std::string &name : db->tableNames()) {
                auto table = db->readTable(name, &error);
                if (table) {
                    (void)adb::exportCsv(*table);
                    ++read;
                } else {
                    ++outcomes[error.kind];
                    QVERIFY2(error.kind == adb::ErrorKind::Damaged && !error.message.empty(), where(error));
                }
                // The partial reads meet the same damage: the chunks fail where the whole read fails and
                // join up to it otherwise; a filtered read fails only as damaged.
                std::string joined;
                size_t chunks = 0;
                const bool chunked = db->readTableInChunks(
                    name, 3,
                    [&](const adb::TableData &chunk) {
                        if (chunks++ == 0)
                            adb::appendCsvHeader(chunk.columns, joined);
                        adb::appendCsvRows(chunk, joined);
                        return true;
                    },
                    &error);
                QVERIFY2(chunked == bool(table), where(error));
                if (table)
                    QVERIFY(joined == adb::exportCsv(*table));
                auto columns = db->tableColumns(name, &error);
                if (columns && !columns->empty()) {
                    auto kept = db->readMatchingRows(
                        name, columns->front().name,
                        [](std::string_view value, bool isNull) { return isNull || value.size() % 2 == 1; },
                        &error);
                    QVERIFY2(kept || error.kind == adb::ErrorKind::Damaged, where(error));
                }
            }
        }
        qInfo("%d copies: %d tables read, %d damaged, %d not Access files, %d wrong password, %d unsupported "
              "encryption",
              copies, read, outcomes[adb::ErrorKind::Damaged], outcomes[adb::ErrorKind::NotAccessFile],
              outcomes[adb::ErrorKind::WrongPassword], outcomes[adb::ErrorKind::UnsupportedEncryption]);
        // Damage must be noticed, not silently read past, in a good share of the copies.
        QVERIFY(outcomes[adb::ErrorKind::Damaged] + outcomes[adb::ErrorKind::NotAccessFile] > copies / 10);
    }

private:
    std::vector<Seed> seeds_;
};

QTEST_GUILESS_MAIN(TestMutations)
#include "tst_mutations.moc"
