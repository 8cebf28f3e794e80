// What the quorvel-db and writer tests share: tables as plain data, the CSV form the tool reads and writes,
// and the three readers every written file must satisfy (our own through quorvel-db or the library,
// mdb-export, and mdb-reader under node).
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace tooltest {

using Cell = std::optional<std::string>; // UTF-8; nullopt is NULL
using Rows = std::vector<std::vector<Cell>>;

struct Table
{
    std::string name;
    std::vector<std::string> columns;
    Rows rows;
};

struct Run
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (one that has not ended after four minutes is killed and counts as crashed,
// `err` saying so). `environment` replaces the whole environment when given.
Run runProgram(const QString &program, const QStringList &arguments,
               const std::optional<QProcessEnvironment> &environment = std::nullopt);

// quorvel-db with QUORVEL_DB_PASSWORD set to `passwordInEnvironment` (removed when nullopt).
Run runTool(const QStringList &arguments, const std::optional<QString> &passwordInEnvironment = std::nullopt);

// mdb-export's default CSV, with NULL an empty field and the empty text "" (what `quorvel-db export`
// prints and `pack` reads).
QByteArray exportForm(const Table &table);

// A minimal RFC 4180 reader for checking outputs: "" is the empty text, an empty field NULL, lines end in
// LF. Returns header and rows, or an error text in `error`.
std::optional<Table> readCsv(const QByteArray &csv, QString *error);

// What mdb-export prints for these rows: the empty text like NULL, characters beyond U+FFFF as "??".
Rows asMdbExportShows(const Rows &rows);

// The table as mdb-export reads it from `file`, parsed; error text in `error` on failure.
std::optional<Table> readWithMdbExport(const QString &file, const std::string &table, QString *error);
// User table names as mdb-tables lists them (-1: one per line).
std::optional<std::vector<std::string>> tablesWithMdbTables(const QString &file, QString *error);

// The table as the npm package mdb-reader reads it, with its list of user tables in `tables`. With
// `endsOnly`, only the first and last rows come back, and `name` says "N rows".
std::optional<Table> readWithMdbReader(const QString &file, const std::string &table, const QString &password,
                                       std::vector<std::string> *tables, QString *error,
                                       bool endsOnly = false);

// First difference between two row sets, described for a failure message; empty when equal.
QString firstDifference(const Rows &actual, const Rows &expected);
QString firstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected);

// Names of the entries of a directory, sorted.
QStringList entriesOf(const QString &directory);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace tooltest
