#include "Csv.h"

#include <QFile>

int CsvTable::columnIndex(const QString &column) const
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header[i].compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString CsvTable::text(size_t row, int column) const
{
    if (column < 0 || row >= rows.size() || size_t(column) >= rows[row].size())
        return {};
    return rows[row][size_t(column)].value_or(QString());
}

std::optional<CsvTable> readCsv(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<std::vector<std::optional<QString>>> records;
    std::vector<std::optional<QString>> record;
    QString field;
    bool quoted = false;   // the current field began with a quote
    bool inQuotes = false; // inside the quoted part
    bool fieldStarted = false;
    int line = 1;

    const auto endField = [&] {
        if (quoted)
            record.emplace_back(field);
        else if (field.isEmpty())
            record.emplace_back(std::nullopt);
        else
            record.emplace_back(field);
        field.clear();
        quoted = false;
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record.clear();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (fieldStarted) {
                *error = QStringLiteral("%1:%2: quote inside an unquoted field").arg(path).arg(line);
                return std::nullopt;
            }
            quoted = inQuotes = fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
        } else {
            if (quoted) {
                *error = QStringLiteral("%1:%2: text after a closing quote").arg(path).arg(line);
                return std::nullopt;
            }
            field += c;
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        *error = QStringLiteral("%1: unterminated quoted field").arg(path);
        return std::nullopt;
    }
    if (fieldStarted || quoted || !record.empty())
        endRecord();

    if (records.empty()) {
        *error = QStringLiteral("%1: no header line").arg(path);
        return std::nullopt;
    }
    CsvTable table;
    for (const auto &name : records.front())
        table.header << name.value_or(QString());
    for (size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != size_t(table.header.size())) {
            *error = QStringLiteral("%1: record %2 has %3 fields, the header %4")
                         .arg(path)
                         .arg(r + 1)
                         .arg(records[r].size())
                         .arg(table.header.size());
            return std::nullopt;
        }
        table.rows.push_back(std::move(records[r]));
    }
    return table;
}
