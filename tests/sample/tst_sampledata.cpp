// The sample deployment: CSV sources, settings, info-file backup, generated pictures and packed files.
// Nothing here prints the sample's password: checks on it report only what is wrong with it.
#include "CsvFile.h"
#include "access/reader/AccessFile.h"
#include "lookup/MakerRules.h"
#include "package/Pinout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>

namespace {

const QString SampleDir = QStringLiteral(QUORVEL_SOURCE_DIR "/data/sample/");

struct SamplePinout
{
    bool slash = false;
    QString first, second, code;
};

SamplePinout splitPinout(const QString &value)
{
    SamplePinout parts;
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        parts.slash = true;
        parts.first = value.left(slash);
        parts.second = value.mid(slash + 1);
        return parts;
    }
    qsizetype n = 0;
    while (n < value.size() && value[n] >= QLatin1Char('0') && value[n] <= QLatin1Char('9'))
        ++n;
    parts.first = value.left(n);
    parts.code = value.mid(n);
    return parts;
}

// [section] -> key (lower case) -> value, blanks around values dropped.
using Ini = QHash<QString, QHash<QString, QString>>;

Ini readIni(const QString &path)
{
    Ini ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    QString section;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).toLower();
            ini[section];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !section.isEmpty())
            ini[section][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
    }
    return ini;
}

QSize expectedSize(const QString &folder)
{
    if (folder == QLatin1String("Sch"))
        return {420, 300};
    if (folder == QLatin1String("mnf"))
        return {300, 100};
    return {350, 290};
}

} // namespace

class tst_SampleData : public QObject
{
    Q_OBJECT

    CsvTable data, makers, pins;
    QTemporaryDir artDir;
    QString generatorOutput;
    QSet<QString> documentedMissing; // "Folder/name.jpg" as listed in the README
    std::map<QString, int> wanted;   // every picture the data names, by the program's rules

    QString cell(const CsvTable &t, size_t row, const char *column) const
    {
        return t.text(row, t.columnIndex(QString::fromLatin1(column)));
    }
    bool isNull(const CsvTable &t, size_t row, const char *column) const
    {
        return !t.rows[row][size_t(t.columnIndex(QString::fromLatin1(column)))].has_value();
    }
    QStringList column(const CsvTable &t, const char *name) const
    {
        QStringList values;
        for (size_t r = 0; r < t.rows.size(); ++r)
            values << cell(t, r, name);
        return values;
    }

private slots:
    void initTestCase()
    {
        QString error;
        for (auto [table, file] :
             {std::pair{&data, "data.csv"}, {&makers, "mnf.csv"}, {&pins, "pinout.csv"}}) {
            auto read = readCsv(SampleDir + QString::fromLatin1(file), &error);
            QVERIFY2(read, qPrintable(error));
            *table = std::move(*read);
        }

        QFile readme(SampleDir + QStringLiteral("README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype from = text.indexOf(QStringLiteral("<!-- missing-pictures -->"));
        const qsizetype to = text.indexOf(QStringLiteral("<!-- /missing-pictures -->"));
        QVERIFY2(from >= 0 && to > from, "README.md has no missing-pictures block");
        static const QRegularExpression item(QStringLiteral("^- `([^`]*)`"),
                                             QRegularExpression::MultilineOption);
        for (const auto &m : item.globalMatch(text.mid(from, to - from)))
            documentedMissing.insert(m.captured(1));

        for (size_t r = 0; r < data.rows.size(); ++r) {
            if (namesADrawing(cell(data, r, "SCH")))
                ++wanted[QStringLiteral("Sch/") + cell(data, r, "SCH") + QStringLiteral(".jpg")];
            if (namesADrawing(cell(data, r, "st")))
                ++wanted[QStringLiteral("St/") + cell(data, r, "st") + QStringLiteral(".jpg")];
            const QString pinout = cell(data, r, "Pinout");
            if (namesADrawing(pinout)) {
                const SamplePinout parts = splitPinout(pinout);
                if (namesADrawing(parts.first))
                    ++wanted[QStringLiteral("Pinout/") + parts.first + QStringLiteral(".jpg")];
                if (parts.slash)
                    ++wanted[QStringLiteral("Pinout/") + parts.second + QStringLiteral(".jpg")];
            }
            const QString mnf = cell(data, r, "mnf");
            if (!mnf.isEmpty())
                ++wanted[QStringLiteral("mnf/") + Maker_abbreviation(mnf) + QStringLiteral(".jpg")];
        }

        QVERIFY(artDir.isValid());
        QProcess generator;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        generator.setProcessEnvironment(env);
        generator.start(QStringLiteral(QUORVEL_SAMPLE_ART),
                        {QStringLiteral("--data"), SampleDir + QStringLiteral("data.csv"),
                         QStringLiteral("--mnf"), SampleDir + QStringLiteral("mnf.csv"),
                         QStringLiteral("--out"), artDir.path()});
        QVERIFY(generator.waitForFinished(120000));
        generatorOutput = QString::fromUtf8(generator.readAllStandardOutput());
        QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0,
                 qPrintable(QString::fromUtf8(generator.readAllStandardError())));
    }

    void tableShapes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("minimumRows");
        QTest::newRow("component table has the nine columns and at least 150 rows")
            << "data.csv" << QStringList{"SMD_code", "Type", "Function", "Short_description", "Case", "mnf",
                                         "Pinout",   "SCH",  "st"}
            << 150;
        QTest::newRow("manufacturer table has abb, cont, url_name")
            << "mnf.csv" << QStringList{"abb", "cont", "url_name"} << 10;
        QTest::newRow("pin table has CODE and eight pins")
            << "pinout.csv"
            << QStringList{"CODE", "PIN1", "PIN2", "PIN3", "PIN4", "PIN5", "PIN6", "PIN7", "PIN8"} << 10;
    }
    void tableShapes()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, header);
        QFETCH(int, minimumRows);
        QString error;
        const auto table = readCsv(SampleDir + file, &error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(table->header, header);
        QVERIFY2(table->rows.size() >= size_t(minimumRows), qPrintable(QString::number(table->rows.size())));
    }

    // What the sample must contain so that a user (and the end-to-end test) meets every case.
    void componentVariety_data()
    {
        QTest::addColumn<int>("check");
        const char *names[] = {
            "at least ten codes occur more than once",
            "a maker that is NULL and one that is empty text",
            "makers with surrounding blanks, short and with a comma",
            "a maker in the ABBR,Full name form",
            "a long maker without a comma",
            "slash-form and digit-form pin-outs",
            "pin-outs that are -, _ and NULL",
            "drawing names - and _",
            "descriptions with %, a quote and a bracket",
            "every value is valid text: no blanks-only codes or types",
        };
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }
    void componentVariety()
    {
        QFETCH(int, check);
        const QStringList codes = column(data, "SMD_code"), mnf = column(data, "mnf"),
                          pinout = column(data, "Pinout");
        const QStringList desc = column(data, "Short_description");
        const auto any = [](const QStringList &values, const std::function<bool(const QString &)> &f) {
            return std::any_of(values.begin(), values.end(), f);
        };
        const auto anyRow = [this](const std::function<bool(size_t)> &f) {
            for (size_t r = 0; r < data.rows.size(); ++r) {
                if (f(r))
                    return true;
            }
            return false;
        };
        switch (check) {
        case 0: {
            QHash<QString, int> seen;
            for (const QString &c : codes)
                ++seen[c];
            QVERIFY(std::count_if(seen.begin(), seen.end(), [](int n) { return n > 1; }) >= 10);
            break;
        }
        case 1:
            QVERIFY(anyRow([this](size_t r) { return isNull(data, r, "mnf"); }));
            QVERIFY(anyRow(
                [this](size_t r) { return !isNull(data, r, "mnf") && cell(data, r, "mnf").isEmpty(); }));
            break;
        case 2:
            QVERIFY(
                any(mnf, [](const QString &v) { return v.size() < 4 && !v.isEmpty() && v != v.trimmed(); }));
            QVERIFY(
                any(mnf, [](const QString &v) { return v.contains(QLatin1Char(',')) && v != v.trimmed(); }));
            break;
        case 3:
            QVERIFY(
                any(mnf, [](const QString &v) { return v.contains(QLatin1Char(',')) && v == v.trimmed(); }));
            break;
        case 4:
            QVERIFY(
                any(mnf, [](const QString &v) { return v.size() >= 4 && !v.contains(QLatin1Char(',')); }));
            break;
        case 5:
            QVERIFY(any(pinout, [](const QString &v) { return v.contains(QLatin1Char('/')); }));
            QVERIFY(any(pinout, [](const QString &v) {
                const SamplePinout p = splitPinout(v);
                return !p.slash && !p.first.isEmpty() && p.code.size() > 1;
            }));
            break;
        case 6:
            QVERIFY(pinout.contains(QStringLiteral("-")));
            QVERIFY(pinout.contains(QStringLiteral("_")));
            QVERIFY(anyRow([this](size_t r) { return isNull(data, r, "Pinout"); }));
            break;
        case 7: {
            const QStringList sch = column(data, "SCH"), st = column(data, "st");
            QVERIFY(sch.contains(QStringLiteral("-")) || st.contains(QStringLiteral("-")));
            QVERIFY(sch.contains(QStringLiteral("_")) || st.contains(QStringLiteral("_")));
            break;
        }
        case 8:
            QVERIFY(any(desc, [](const QString &v) { return v.contains(QLatin1Char('%')); }));
            QVERIFY(any(desc, [](const QString &v) { return v.contains(QLatin1Char('"')); }));
            QVERIFY(any(desc, [](const QString &v) { return v.contains(QLatin1Char('\'')); }));
            QVERIFY(any(desc, [](const QString &v) { return v.contains(QLatin1Char('[')); }));
            break;
        case 9:
            for (size_t r = 0; r < data.rows.size(); ++r) {
                QVERIFY2(!cell(data, r, "SMD_code").trimmed().isEmpty(), qPrintable(QString::number(r + 2)));
                QVERIFY2(!cell(data, r, "Type").trimmed().isEmpty(), qPrintable(QString::number(r + 2)));
            }
            break;
        }
    }

    // The detail panel finds a maker row by LIKE on abb with the whole trimmed maker value.
    void everyMakerValueHasOneManufacturerRow()
    {
        QHash<QString, int> abbs; // folded, as LIKE ignores letter case
        for (const QString &abb : column(makers, "abb"))
            ++abbs[abb.toCaseFolded()];
        QSet<QString> used;
        for (size_t r = 0; r < data.rows.size(); ++r) {
            const QString key = cell(data, r, "mnf").trimmed();
            if (key.isEmpty())
                continue;
            QVERIFY2(!key.contains(QLatin1Char('%')) && !key.contains(QLatin1Char('_')) &&
                         !key.contains(QLatin1Char('[')),
                     qPrintable(key + " would be a pattern"));
            QVERIFY2(abbs.value(key.toCaseFolded()) == 1,
                     qPrintable(key + " has no single manufacturer row"));
            QVERIFY2(column(makers, "abb").contains(key),
                     qPrintable(key + " differs from its abb in letter case"));
            used.insert(key);
        }
        for (const QString &abb : column(makers, "abb"))
            QVERIFY2(used.contains(abb), qPrintable(abb + " is used by no component"));
    }

    void manufacturerTexts()
    {
        int blankOnly = 0, padded = 0;
        for (size_t r = 0; r < makers.rows.size(); ++r) {
            QVERIFY2(!cell(makers, r, "cont").trimmed().isEmpty(), qPrintable(cell(makers, r, "abb")));
            const QString url = cell(makers, r, "url_name");
            if (url.trimmed().isEmpty()) {
                blankOnly += url.isEmpty() ? 0 : 1;
                continue;
            }
            padded += url != url.trimmed() ? 1 : 0;
            const QUrl parsed(url.trimmed(), QUrl::StrictMode);
            QVERIFY2(parsed.isValid() && parsed.scheme() == QLatin1String("https") &&
                         !parsed.host().isEmpty(),
                     qPrintable(url));
        }
        QCOMPARE(blankOnly, 1);
        QVERIFY(padded >= 2);
    }

    // The package window queries the pin table by LIKE with the code part of a digit-form pin-out.
    void everyPinCodeHasOnePinRow()
    {
        QHash<QString, int> codes;
        for (const QString &code : column(pins, "CODE")) {
            QVERIFY2(!code.contains(QLatin1Char('%')) && !code.contains(QLatin1Char('_')), qPrintable(code));
            ++codes[code.toCaseFolded()];
        }
        QSet<QString> used;
        for (const QString &pinout : column(data, "Pinout")) {
            if (!namesADrawing(pinout))
                continue;
            const SamplePinout parts = splitPinout(pinout);
            if (parts.slash)
                continue;
            QVERIFY2(codes.value(parts.code.toCaseFolded()) == 1,
                     qPrintable(pinout + " has no single pin row"));
            used.insert(parts.code.toCaseFolded());
        }
        for (const QString &code : column(pins, "CODE"))
            QVERIFY2(used.contains(code.toCaseFolded()), qPrintable(code + " is used by no component"));
        for (size_t r = 0; r < pins.rows.size(); ++r)
            QVERIFY2(!cell(pins, r, "PIN1").isEmpty() && !cell(pins, r, "PIN2").isEmpty(),
                     qPrintable(cell(pins, r, "CODE")));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("documentedAsMissing");
        for (const auto &[path, rows] : wanted)
            QTest::newRow(qPrintable(path)) << path << documentedMissing.contains(path);
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(bool, documentedAsMissing);
        const QFileInfo wantedFile(QDir(artDir.path()).filePath(path));
        // The program finds a name in any letter case; the generator draws each picture once.
        const QStringList present = wantedFile.dir().entryList({wantedFile.fileName()}, QDir::Files);
        if (documentedAsMissing) {
            QVERIFY2(present.isEmpty(), "listed as missing in README.md, but drawn");
            QVERIFY2(generatorOutput.contains(QStringLiteral("missing: ") + path),
                     "not reported by the generator");
            return;
        }
        QVERIFY2(!present.isEmpty(), "named by the data, neither drawn nor listed as missing in README.md");
        QImage image;
        QVERIFY(image.load(wantedFile.dir().filePath(present.first()), "JPG"));
        QCOMPARE(image.size(), expectedSize(path.section(QLatin1Char('/'), 0, 0)));
    }

    void documentedGapsAreNamedByTheData()
    {
        QVERIFY(!documentedMissing.isEmpty());
        for (const QString &path : documentedMissing)
            QVERIFY2(wanted.count(path),
                     qPrintable(path + " is listed in README.md but named by no component"));
    }

    void generatorIsDeterministic()
    {
        QTemporaryDir again;
        QProcess generator;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        generator.setProcessEnvironment(env);
        generator.start(QStringLiteral(QUORVEL_SAMPLE_ART),
                        {QStringLiteral("--data"), SampleDir + QStringLiteral("data.csv"),
                         QStringLiteral("--mnf"), SampleDir + QStringLiteral("mnf.csv"),
                         QStringLiteral("--out"), again.path()});
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        int compared = 0;
        QDirIterator it(artDir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString first = it.next();
            const QString relative = QDir(artDir.path()).relativeFilePath(first);
            QFile a(first), b(QDir(again.path()).filePath(relative));
            QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(relative));
            QVERIFY(a.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(relative + " differs between two runs"));
            ++compared;
        }
        QVERIFY(compared > 50);
    }

    void settingsFile()
    {
        const Ini ini = readIni(SampleDir + QStringLiteral("settings.ini"));
        QVERIFY(ini.contains(QStringLiteral("settings")));
        const auto settings = ini.value(QStringLiteral("settings"));
        const QString password = settings.value(QStringLiteral("databasepassword"));
        QVERIFY2(password.size() == 17, "the password is not 17 UTF-16 units long");
        const auto has = [&password](const std::function<bool(QChar)> &f) {
            return std::any_of(password.begin(), password.end(), f);
        };
        QVERIFY2(has([](QChar c) { return c.script() == QChar::Script_Cyrillic && c.isLower(); }),
                 "no Cyrillic");
        QVERIFY2(has([](QChar c) { return c.script() == QChar::Script_Greek && c.isLower(); }), "no Greek");
        QVERIFY2(has([](QChar c) { return c.unicode() >= 0xC0 && c.unicode() <= 0x17F && c.isLower(); }),
                 "no accented Latin letter");
        QVERIFY2(has([](QChar c) { return c.unicode() < 128 && c.isLetter(); }), "no ASCII letter");
        QVERIFY2(has([](QChar c) { return c.unicode() < 128 && c.isPunct(); }), "no punctuation");
        QVERIFY2(has([](QChar c) { return c.unicode() < 128 && c.isDigit(); }), "no digit");
        QVERIFY2(password == password.trimmed() && !password.startsWith(QLatin1Char('"')) &&
                     !password.startsWith(QLatin1Char('\'')),
                 "the password would be changed by reading it");

        const QUrl info(settings.value(QStringLiteral("infofileurl")));
        QCOMPARE(info.scheme(), QStringLiteral("http"));
        QCOMPARE(info.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(info.path(), QStringLiteral("/soft/Freeinfo.ini"));
        QVERIFY(settings.value(QStringLiteral("supportaddress")).endsWith(QStringLiteral("@example.com")));
        QVERIFY(settings.value(QStringLiteral("makerhomepage")).startsWith(QStringLiteral("https://")));
        QVERIFY(!settings.value(QStringLiteral("bannertext")).isEmpty());
    }

    void infoFileBackup()
    {
        const Ini ini = readIni(SampleDir + QStringLiteral("Freeinfo_bak.ini"));
        QCOMPARE(ini.value(QStringLiteral("exefile")).value(QStringLiteral("free_ver")),
                 QStringLiteral("1.1.0.11"));
        QVERIFY(ini.value(QStringLiteral("exefile"))
                    .value(QStringLiteral("free_filepath"))
                    .startsWith("https://"));
        QVERIFY(ini.value(QStringLiteral("dbfile")).contains(QStringLiteral("db_ver")));
        QVERIFY(ini.value(QStringLiteral("dbfile")).contains(QStringLiteral("db_filepath")));
        const auto others = ini.value(QStringLiteral("others"));
        for (const QString suffix : {"", "1", "2", "3", "4"}) {
            QVERIFY2(!others.value(QStringLiteral("ad_string") + suffix).isEmpty(), qPrintable(suffix));
            QVERIFY2(
                others.value(QStringLiteral("url_string") + suffix).startsWith(QStringLiteral("https://")),
                qPrintable(suffix));
        }
        QVERIFY(others.contains(QStringLiteral("open_now")));
        const QString openNow = others.value(QStringLiteral("open_now"));
        QVERIFY(openNow.isEmpty() || openNow.startsWith(QStringLiteral("https://")));
        QCOMPARE(others.value(QStringLiteral("open_url_time")), QStringLiteral("30"));
    }

    // The build packs the CSVs; mdb-export (a reader of its own) must read back exactly the CSV text.
    void packedTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("data.kzx reads back as data.csv") << "data";
        QTest::newRow("mnf.kzx reads back as mnf.csv") << "mnf";
        QTest::newRow("pinout.kzx reads back as pinout.csv") << "pinout";
    }
    void packedTables()
    {
        QFETCH(QString, table);
        const QString packed = QStringLiteral(QUORVEL_SAMPLE_APP_DIR "/") + table + QStringLiteral(".kzx");
        if (!QFile::exists(packed))
            QSKIP("this build packs no data files");
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
            QSKIP("mdb-export is not installed");
        QProcess exporter;
        exporter.start(QStringLiteral("mdb-export"), {packed, QStringLiteral("data")});
        QVERIFY(exporter.waitForFinished(60000));
        QCOMPARE(exporter.exitCode(), 0);
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("export.csv"));
        QFile out(exported);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(exporter.readAllStandardOutput());
        out.close();
        QString error;
        const auto read = readCsv(exported, &error);
        QVERIFY2(read, qPrintable(error));
        const auto source = readCsv(SampleDir + table + QStringLiteral(".csv"), &error);
        QVERIFY(source);
        QCOMPARE(read->header, source->header);
        QCOMPARE(read->rows.size(), source->rows.size());
        for (size_t r = 0; r < source->rows.size(); ++r) {
            for (int c = 0; c < int(source->header.size()); ++c) // mdb-export writes NULL and "" alike
                QCOMPARE(read->text(r, c), source->text(r, c));
        }
    }

    // Our reader opens the packed files only with the sample's password and reads every value, NULL kept
    // apart from the empty text, as the CSV has it.
    void packedTablesReadWithThePassword_data() { packedTables_data(); }
    void packedTablesReadWithThePassword()
    {
        QFETCH(QString, table);
        const QString packed = QStringLiteral(QUORVEL_SAMPLE_APP_DIR "/") + table + QStringLiteral(".kzx");
        if (!QFile::exists(packed))
            QSKIP("this build packs no data files");
        const QString password =
            readIni(SampleDir + QStringLiteral("settings.ini")).value("settings").value("databasepassword");
        QVERIFY(!password.isEmpty());
        const std::filesystem::path path = packed.toStdString();

        adb::Error error;
        for (const QString &wrong : {QString(), password.left(password.size() - 1), password.toUpper()}) {
            QVERIFY(!adb::Database::open(path, wrong.toStdString(), &error));
            QVERIFY2(error.kind == adb::ErrorKind::WrongPassword, error.message.c_str());
        }
        const auto db = adb::Database::open(path, password.toStdString(), &error);
        QVERIFY2(db, error.message.c_str());
        QCOMPARE(db->tableNames(), std::vector<std::string>{"data"});
        const auto read = db->readTable("data", &error);
        QVERIFY2(read, error.message.c_str());

        QString csvError;
        const auto source = readCsv(SampleDir + table + QStringLiteral(".csv"), &csvError);
        QVERIFY(source);
        QCOMPARE(read->columns.size(), size_t(source->header.size()));
        QCOMPARE(read->rowCount(), source->rows.size());
        for (size_t c = 0; c < read->columns.size(); ++c) {
            QCOMPARE(QString::fromStdString(read->columns[c].name), source->header[qsizetype(c)]);
            for (size_t r = 0; r < source->rows.size(); ++r) {
                const auto &expected = source->rows[r][c];
                QCOMPARE(read->column(c).isNull(r), !expected.has_value());
                const std::string_view v = read->column(c).value(r);
                QCOMPARE(QString::fromUtf8(v.data(), qsizetype(v.size())), expected.value_or(QString()));
            }
        }
    }

    // The build step that hands the password to the packer reads settings.ini as the program does.
    void passwordExtraction_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("expected"); // empty: the step must fail
        QTest::newRow("plain value") << QByteArray("[Settings]\nDatabasePassword=abc123\n")
                                     << QByteArray("abc123");
        QTest::newRow("blanks and one pair of quotes around the value are dropped")
            << QByteArray("[Settings]\r\nDatabasePassword =  \" a b \"  \r\n") << QByteArray(" a b ");
        QTest::newRow("characters special to CMake lists survive")
            << QByteArray("[Settings]\nBannerText=a [b; c\\\nDatabasePassword=p;a\\[ss]w\\\n")
            << QByteArray("p;a\\[ss]w\\");
        QTest::newRow("section and key in any letter case, other sections ignored")
            << QByteArray("[Other]\nDatabasePassword=wrong\n[settings]\ndatabasepassword=right\n")
            << QByteArray("right");
        QTest::newRow("UTF-8 letters are copied byte for byte")
            << QByteArray("[Settings]\nDatabasePassword=жλé!9\n") << QByteArray("жλé!9");
        QTest::newRow("a repeated key: the first counts")
            << QByteArray("[Settings]\nDatabasePassword=first\nDatabasePassword=second\n")
            << QByteArray("first");
        QTest::newRow("no password is an error") << QByteArray("[Settings]\nInfoFileUrl=x\n") << QByteArray();
        QTest::newRow("a password outside [Settings] is not taken")
            << QByteArray("[Other]\nDatabasePassword=abc\n") << QByteArray();
    }
    void passwordExtraction()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        QFile in(dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(settings);
        in.close();
        const QString out = dir.filePath(QStringLiteral("password"));
        QProcess cmake;
        cmake.start(QStringLiteral(QUORVEL_CMAKE_COMMAND),
                    {QStringLiteral("-DSETTINGS=") + in.fileName(), QStringLiteral("-DOUT=") + out,
                     QStringLiteral("-P"), SampleDir + QStringLiteral("extract-password.cmake")});
        QVERIFY(cmake.waitForFinished(60000));
        if (expected.isEmpty()) {
            QVERIFY(cmake.exitCode() != 0);
            QVERIFY(!QFile::exists(out));
            return;
        }
        QCOMPARE(cmake.exitCode(), 0);
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
        QCOMPARE(written.permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // The password travels from settings.ini to the packer through an owner-only file, never a command line.
    void passwordStaysOutOfBuildCommands()
    {
        const QString password =
            readIni(SampleDir + QStringLiteral("settings.ini")).value("settings").value("databasepassword");
        QVERIFY(!password.isEmpty());
        int scanned = 0;
        QDirIterator it(QStringLiteral(QUORVEL_BINARY_DIR), {"build.ninja", "*.ninja", "build.make"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!QString::fromUtf8(f.readAll()).contains(password),
                     qPrintable(f.fileName() + " holds the password"));
            ++scanned;
        }
        if (scanned == 0)
            QSKIP("no build files to scan");
        const QFileInfo passwordFile(QStringLiteral(QUORVEL_BINARY_DIR "/data/sample/sample-password"));
        if (passwordFile.exists())
            QCOMPARE(passwordFile.permissions() & (QFile::ReadGroup | QFile::ReadOther),
                     QFile::Permissions());
    }
};

QTEST_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
