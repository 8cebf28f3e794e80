// The sample's CSV sources as Qt text, read by the tools' one CSV reader (csv/Csv.h): UTF-8, a header line,
// an empty unquoted field is NULL, "" is the empty text.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct CsvTable
{
    QStringList header;
    std::vector<std::vector<std::optional<QString>>> rows;

    // The value of `column` in `row`, NULL read as empty text; -1 when the column is absent.
    int columnIndex(const QString &column) const;
    QString text(size_t row, int column) const;
};

// Reads `path`; on failure returns std::nullopt and sets `error` (a sentence naming the file and line).
std::optional<CsvTable> readCsv(const QString &path, QString *error);
