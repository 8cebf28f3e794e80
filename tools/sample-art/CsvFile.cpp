#include "CsvFile.h"

#include "csv/Csv.h"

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
    const QByteArray bytes = file.readAll();
    std::string message;
    const auto parsed = csv::parseCsv(std::string_view(bytes.constData(), size_t(bytes.size())), &message);
    if (!parsed) {
        *error = path + QStringLiteral(": ") + QString::fromStdString(message);
        return std::nullopt;
    }
    const auto toText = [](const std::string &value) {
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    };
    CsvTable table;
    for (const std::string &name : parsed->header)
        table.header << toText(name);
    table.rows.reserve(parsed->rows.size());
    for (const auto &record : parsed->rows) {
        std::vector<std::optional<QString>> row;
        row.reserve(record.size());
        for (const auto &field : record)
            row.push_back(field ? std::optional<QString>(toText(*field)) : std::nullopt);
        table.rows.push_back(std::move(row));
    }
    return table;
}
