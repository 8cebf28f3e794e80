/*
 * Runs the seventh search mode on a data set: it closes the set, ranks the rows of the cached
 * table and the companion, and reopens the set on the result. The ranking itself is in
 * smartRankWithCompanion; here the hits are split into the row numbers and "how" texts that
 * openRows takes.
 */
#include "SmartSearch.h"
#include "SmartCompanion.h"

#include "dataset/CachedTable.h"
#include "dataset/DataSet.h"
#include "dataset/TableCache.h"

#include <QCoreApplication>

QString smartSearchCaption()
{
    return QCoreApplication::translate("SmartSearch", "7、按代号智能查找");
}

QString smartMatchColumn()
{
    return QCoreApplication::translate("SmartSearch", "匹配方式");
}

QString smartLongTextNote()
{
    return QCoreApplication::translate("SmartSearch", "超过%1个字符：智能查找只找完全一致和开头相同的代号")
        .arg(kSmartCodeLimit);
}

std::vector<SmartHit> smartSearch(DataSet &qry1, const QString &typed, const SmartRowFilter &keep)
{
    static_assert(kSmartCodeLimit + 1 <= qsizetype(dataset::NeighbourIndex::kMaxLength),
                  "rank 7 finds codes one character longer than the longest text it takes");
    const QString tableName = QStringLiteral("data");
    const QString columnName = QStringLiteral("SMD_code");
    qry1.Close();
    auto table = qry1.cachedTable(tableName, columnName);
    const int column = table->columnIndex(columnName);
    // The data set is already closed here, so it stays closed when this throws.
    if (column < 0)
        dataset::throwMissingColumn(qry1.dataSource(), tableName, columnName);
    const SmartText text(typed);
    // The user's parts beside the file's rows, first within their rank.
    auto companion = qry1.companionTable();
    std::vector<SmartHit> hits =
        smartRankWithCompanion(*table, column, companion.get(), text, kSmartRowLimit, keep);

    std::vector<uint32_t> rows;
    QStringList hows;
    rows.reserve(hits.size());
    hows.reserve(qsizetype(hits.size()));
    // Both lists are filled in step, so entry i of each belongs to hit i.
    for (const SmartHit &hit : hits) {
        rows.push_back(hit.row);
        hows.push_back(hit.how);
    }
    // The companion goes along because row numbers from the table's row count on are its rows. The
    // table is moved away last, after the ranking that refers to it has ended.
    qry1.openRows(std::move(table), std::move(rows), smartMatchColumn(), std::move(hows),
                  std::move(companion));
    return hits;
}
