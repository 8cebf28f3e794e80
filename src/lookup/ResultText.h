// The search result as text for other programs: tab-separated for the clipboard (a spreadsheet pastes it
// as a table), CSV for a file, and the address of a datasheet search for a type. Values are text: markup
// stays literal.
//
//   tabSeparatedRows({"代码", "类型"}, {{"1A", "BC846"}})  -> "代码\t类型\n1A\tBC846\n"
//   csvRows({"代码", "类型"}, {{"1A", "a \"b\""}})         -> "代码,类型\n\"1A\",\"a \"\"b\"\"\"\n"
//   datasheetSearchAddress("https://s.example/?q=%1", "BC846 A&B") -> "https://s.example/?q=BC846%20A%26B"
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A tab or line break inside a value becomes a blank, so that each row stays one line of cells.
QString tabSeparatedRows(const QStringList &titles, const QList<QStringList> &rows);
// In the CSV form of quorvel-db export (titles bare, values quoted), UTF-8.
QByteArray csvRows(const QStringList &titles, const QList<QStringList> &rows);
// Every %1 in the pattern replaced by the type, URL-encoded.
QString datasheetSearchAddress(const QString &pattern, const QString &type);

// Writes the file whole or not at all: into a temporary file beside it, renamed over it at the end.
// False, with the reason in `error`, when that cannot be done (a folder that cannot be written).
bool saveWhole(const QString &path, const QByteArray &bytes, QString *error);
