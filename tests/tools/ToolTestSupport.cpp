/*
 * Runs the database tool and independent readers as child processes and turns their output into
 * tables that tests can compare. All runs go through runProgram; the reader functions check its
 * Run, then parse the output as CSV, lines or JSON. A Cell without a value stands for NULL and
 * stays distinct from empty text, except where asMdbExportShows merges them on purpose. Functions
 * returning an optional put the reason into *error when they return nothing, and firstDifference
 * answers an empty string when both sides agree.
 */
#include "ToolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace tooltest {

// Without an environment the child inherits this process's. When the program cannot be started
// only err is filled, and the other fields of Run keep their initial values.
Run runProgram(const QString &program, const QStringList &arguments,
               const std::optional<QProcessEnvironment> &environment)
{
    QProcess process;
    if (environment)
        process.setProcessEnvironment(*environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted(30000)) {
        run.err = "cannot start " + program.toUtf8() + ": " + process.errorString().toUtf8();
        return run;
    }
    // A program that reads its standard input meets the end at once instead of waiting for the
    // time limit.
    process.closeWriteChannel();
    // Far beyond any run under emulation: a program that hangs fails its test, saying so, instead of
    // holding the test until ctest's own time-out.
    constexpr int kLongestRunMs = 240'000;
    if (!process.waitForFinished(kLongestRunMs)) {
        // The second wait lets the killed process end, so what it printed until then can still be
        // collected. A time-out is reported as crashed, so callers need no separate test for it.
        process.kill();
        process.waitForFinished(10'000);
        run.crashed = true;
        run.out = process.readAllStandardOutput();
        run.err = program.toUtf8() + " did not end within " + QByteArray::number(kLongestRunMs / 1000) +
                  " s\n" + process.readAllStandardError();
        return run;
    }
    // The exit code means nothing after a crash, so callers look at crashed first.
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The variable is removed from the inherited environment first, so a password set in the
// developer's shell cannot change a result. No value runs the tool without the variable; an empty
// string still sets it.
Run runTool(const QStringList &arguments, const std::optional<QString> &passwordInEnvironment)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QUORVEL_DB_PASSWORD");
    if (passwordInEnvironment)
        environment.insert("QUORVEL_DB_PASSWORD", *passwordInEnvironment);
    return runProgram(QStringLiteral(QUORVEL_DB_EXE), arguments, environment);
}

// Writes each value in quotes, even an empty one, and NULL as nothing between the commas: the
// cells a"b, NULL and empty text become "a""b",,"". Column names go out unquoted, so they must
// hold no comma, quote or line break. The table's name is not written.
QByteArray exportForm(const Table &table)
{
    std::string csv;
    for (size_t c = 0; c < table.columns.size(); ++c)
        csv += (c ? "," : "") + table.columns[c];
    csv += '\n';
    for (const auto &row : table.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c)
                csv += ',';
            // The comma is already out, so a NULL still takes its place in the row.
            if (!row[c])
                continue;
            csv += '"';
            for (char ch : *row[c]) {
                csv += ch;
                if (ch == '"')
                    csv += '"';
            }
            csv += '"';
        }
        csv += '\n';
    }
    return QByteArray::fromStdString(csv);
}

// Reads back what exportForm writes: an unquoted empty field is NULL, a quoted one is empty text.
// The input a,b then "x", on the next line gives the columns a and b and one row of x and NULL.
// Row lengths are not compared with the header. Only a line feed ends a record, so a carriage
// return counts as data, or as an error after a closing quote.
std::optional<Table> readCsv(const QByteArray &csv, QString *error)
{
    Table table;
    std::vector<Cell> record;
    qsizetype i = 0;
    const qsizetype n = csv.size();
    bool header = true;
    while (i < n) {
        record.clear();
        for (;;) {
            if (i < n && csv[i] == '"') {
                std::string value;
                ++i;
                for (;;) {
                    if (i >= n) {
                        *error = "unclosed quote";
                        return std::nullopt;
                    }
                    // Two quotes in a row inside a field stand for one; a single quote closes it.
                    // The field """" therefore reads as one quote character, and "" as empty text.
                    if (csv[i] == '"') {
                        if (i + 1 < n && csv[i + 1] == '"') {
                            value += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += csv[i++];
                }
                record.emplace_back(std::move(value));
            } else {
                std::string value;
                // Only a field's first character can open quoting; a quote further on is kept as
                // ordinary text.
                while (i < n && csv[i] != ',' && csv[i] != '\n')
                    value += csv[i++];
                if (value.empty())
                    record.emplace_back(std::nullopt);
                else
                    record.emplace_back(std::move(value));
            }
            if (i < n && csv[i] == ',') {
                ++i;
                continue;
            }
            // Reached only by text after a closing quote, as in "a"b, since an unquoted field runs
            // up to a comma, a line feed or the end.
            if (i < n && csv[i] != '\n') {
                *error = QString("unexpected character at byte %1").arg(i);
                return std::nullopt;
            }
            // Steps over the line feed. Without one at the end of the data, i becomes n + 1, which
            // ends the outer loop just as well.
            ++i;
            break;
        }
        if (header) {
            for (const Cell &name : record)
                table.columns.push_back(name.value_or(""));
            header = false;
        } else {
            table.rows.push_back(record);
        }
    }
    return table;
}

// Turns expected rows into the form they have after mdb-export, so that its known losses do not
// count as differences. The argument itself is left unchanged.
Rows asMdbExportShows(const Rows &rows)
{
    Rows shown = rows;
    for (auto &row : shown) {
        for (Cell &cell : row) {
            // Empty text and NULL are merged into NULL here, before the text is converted.
            if (cell && cell->empty()) {
                cell.reset();
                continue;
            }
            if (!cell)
                continue;
            std::string text;
            for (size_t k = 0; k < cell->size(); ++k) {
                const unsigned char c = (*cell)[k];
                if (c >= 0xF0) { // four-byte UTF-8: a surrogate pair, two units iconv cannot take
                    text += "??";
                    k += 3;
                } else {
                    text += char(c);
                }
            }
            *cell = text;
        }
    }
    return shown;
}

std::optional<Table> readWithMdbExport(const QString &file, const std::string &table, QString *error)
{
    const Run run = runProgram("mdb-export", {file, QString::fromStdString(table)});
    if (run.crashed || run.exitCode != 0) {
        *error = "mdb-export failed: " + QString::fromUtf8(run.err);
        return std::nullopt;
    }
    return readCsv(run.out, error);
}

std::optional<std::vector<std::string>> tablesWithMdbTables(const QString &file, QString *error)
{
    // With -1 mdb-tables prints one name per line, so names containing blanks stay whole.
    const Run run = runProgram("mdb-tables", {"-1", file});
    if (run.crashed || run.exitCode != 0) {
        *error = "mdb-tables failed: " + QString::fromUtf8(run.err);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // The split leaves an empty piece after the last line feed, which is no table name.
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty())
            names.push_back(line.toStdString());
    }
    return names;
}

// Lets a Node script read the file and print JSON, then builds a Table from it. The password
// travels in the environment, not among the arguments. tables may be null; otherwise its old
// content is replaced by the names the script lists.
std::optional<Table> readWithMdbReader(const QString &file, const std::string &table, const QString &password,
                                       std::vector<std::string> *tables, QString *error, bool endsOnly)
{
    const QString prefix = QStringLiteral(QUORVEL_NPM_PREFIX);
    // Checked first, so that a missing package gives a message about the build and not a Node
    // stack trace.
    if (!QFile::exists(prefix + "/node_modules/mdb-reader/package.json")) {
        *error = "mdb-reader is not installed in " + prefix +
                 ": the build's npm install failed (see the build output; it needs the npm registry)";
        return std::nullopt;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVEL_DB_PASSWORD", password);
    QStringList arguments = {QStringLiteral(QUORVEL_MDB_READER_DUMP), prefix, file,
                             QString::fromStdString(table)};
    if (endsOnly)
        arguments << "ends";
    const Run run = runProgram("node", arguments, environment);
    if (run.crashed || run.exitCode != 0) {
        *error = "mdb-reader failed: " + QString::fromUtf8(run.err);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &parseError);
    if (document.isNull()) {
        *error = "mdb-reader output is not JSON: " + parseError.errorString();
        return std::nullopt;
    }
    // A key missing from the JSON reads as an empty array or 0, so it shows up as an empty table
    // and not as an error here.
    const QJsonObject root = document.object();
    Table result;
    // With endsOnly the name carries the script's rowCount, such as "1200 rows", in place of the
    // table's name.
    result.name = endsOnly ? std::to_string(root["rowCount"].toInteger()) + " rows" : table;
    for (const QJsonValue &name : root["columns"].toArray())
        result.columns.push_back(name.toString().toStdString());
    if (tables) {
        tables->clear();
        for (const QJsonValue &name : root["tables"].toArray())
            tables->push_back(name.toString().toStdString());
    }
    const QJsonArray rows = root["rows"].toArray();
    result.rows.reserve(size_t(rows.size()));
    for (const QJsonValue &row : rows) {
        std::vector<Cell> cells;
        // toString gives an empty string for a JSON number or boolean, so the script has to send
        // every value that is not null as a string.
        for (const QJsonValue &value : row.toArray()) {
            if (value.isNull())
                cells.emplace_back(std::nullopt);
            else
                cells.emplace_back(value.toString().toStdString());
        }
        result.rows.push_back(std::move(cells));
    }
    return result;
}

namespace {

// NULL has no quotes, which tells it from the text "NULL". A text of 75 characters shows its first
// 60, then "... (75 characters)".
QString show(const Cell &cell)
{
    if (!cell)
        return "NULL";
    QString text = QString::fromStdString(*cell);
    if (text.size() > 60)
        text = text.left(60) + QString("... (%1 characters)").arg(text.size());
    return '"' + text + '"';
}

} // namespace

// Compares the shared rows before the row counts, so a row lost in the middle is reported where
// the two sides part. The counts are named only when all shared rows agree. Rows and columns are
// numbered from 1.
QString firstDifference(const Rows &actual, const Rows &expected)
{
    for (size_t r = 0; r < std::min(actual.size(), expected.size()); ++r) {
        // Equal widths are needed before the inner loop, which uses the actual row's size to index
        // both.
        if (actual[r].size() != expected[r].size())
            return QString("row %1: %2 values, expected %3")
                .arg(r + 1)
                .arg(actual[r].size())
                .arg(expected[r].size());
        for (size_t c = 0; c < actual[r].size(); ++c) {
            // Both cells go into one arg call, which fills %3 and %4 together; in chained calls a
            // "%4" inside the first cell's text would be replaced as well.
            if (actual[r][c] != expected[r][c])
                return QString("row %1 column %2: %3, expected %4")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(show(actual[r][c]), show(expected[r][c]));
        }
    }
    if (actual.size() != expected.size())
        return QString("%1 rows, expected %2").arg(actual.size()).arg(expected.size());
    return {};
}

// Each string becomes a row with one column, so messages speak of rows and column 1. Order counts:
// the same names in another order are a difference.
QString firstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected)
{
    Rows a, e;
    for (const std::string &s : actual)
        a.push_back({s});
    for (const std::string &s : expected)
        e.push_back({s});
    return firstDifference(a, e);
}

// Hidden entries are listed too, so a leftover dot file shows up in a test. The extra sort makes
// the order independent of QDir's own.
QStringList entriesOf(const QString &directory)
{
    QStringList names = QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

// A file that cannot be opened reads the same as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncating first leaves no tail of a longer old file behind the new bytes.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace tooltest
