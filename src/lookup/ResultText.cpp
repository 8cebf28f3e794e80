/*
 * Formats result rows as tab-separated text or CSV, fills a type into a search address, and writes
 * bytes to a file. The functions share no state, and saveWhole takes bytes that are already
 * encoded, such as those csvRows returns.
 */
#include "ResultText.h"

#include "access/reader/CsvExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

QString tabSeparatedRows(const QStringList &titles, const QList<QStringList> &rows)
{
    const auto line = [](const QStringList &cells) {
        QStringList clean;
        // The cell is a copy, so the caller's rows stay as they are. Each character is replaced
        // singly: "\r\n" becomes two blanks.
        for (QString cell : cells) {
            for (QChar &c : cell) {
                if (c == u'\t' || c == u'\n' || c == u'\r')
                    c = u' ';
            }
            clean.push_back(cell);
        }
        return clean.join(u'\t') + u'\n';
    };
    QString out = line(titles);
    for (const QStringList &row : rows)
        out += line(row);
    return out;
}

QByteArray csvRows(const QStringList &titles, const QList<QStringList> &rows)
{
    adb::TableData table;
    for (const QString &title : titles)
        table.columns.push_back({title.toStdString(), adb::ColumnType::Text, 0});
    table.data.resize(table.columns.size());
    for (const QStringList &row : rows) {
        // The table is held by column, so each row is spread over the columns. A row shorter than
        // the titles is filled with empty text, and cells beyond the last title are left out.
        for (size_t column = 0; column < table.columns.size(); ++column)
            table.data[column].append(row.value(qsizetype(column)).toStdString());
    }
    const std::string csv = adb::exportCsv(table);
    return QByteArray(csv.data(), qsizetype(csv.size()));
}

QString datasheetSearchAddress(const QString &pattern, const QString &type)
{
    QString address = pattern;
    return address.replace(QStringLiteral("%1"), QString::fromLatin1(QUrl::toPercentEncoding(type)));
}

bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // A short write counts as a failure too. Without commit, QSaveFile discards its temporary file
    // and the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QCoreApplication::translate("ResultText", "无法写入 %1：%2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}
