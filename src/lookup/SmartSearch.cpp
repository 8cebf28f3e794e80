#include "SmartSearch.h"
#include "SmartCompanion.h"

#include "dataset/CachedTable.h"
#include "dataset/CaseFold.h"
#include "dataset/DataSet.h"
#include "dataset/TableCache.h"

#include <QCoreApplication>

namespace {

std::string foldedCode(const QString &code)
{
    const QByteArray utf8 = code.toUtf8();
    return dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace

std::vector<SmartHit> smartRankTable(const dataset::CachedTable &table, int column, const SmartText &text,
                                     size_t limit, const SmartRowFilter &keep)
{
    const dataset::ExactIndex &exact = table.exactIndex(column);
    const dataset::NeighbourIndex *near = nullptr;
    if (!text.isLong && smartCharacterCount(text.normal, 3) >= 3)
        near = &table.neighbourIndex(column);
    return smartRank(
        text,
        [&](const QString &code) {
            std::vector<uint32_t> rows;
            exact.lookup(foldedCode(code), rows);
            return rows;
        },
        [&](const QString &prefix) {
            std::vector<uint32_t> rows;
            table.sortedIndex(column).lookupPrefix(foldedCode(prefix), rows);
            return rows;
        },
        near, limit, keep ? SmartKeep([&](uint32_t row) { return keep(table, row); }) : SmartKeep());
}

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
    if (column < 0)
        dataset::throwMissingColumn(qry1.dataSource(), tableName, columnName);
    const SmartText text(typed);
    std::vector<SmartHit> hits = smartRankTable(*table, column, text, kSmartRowLimit, keep);
    // The user's parts beside the file's rows, first within their rank.
    auto companion = qry1.companionTable();
    hits = withCompanionHits(std::move(hits), text, companion, table->rowCount(), kSmartRowLimit, keep);

    std::vector<uint32_t> rows;
    QStringList hows;
    rows.reserve(hits.size());
    hows.reserve(qsizetype(hits.size()));
    for (const SmartHit &hit : hits) {
        rows.push_back(hit.row);
        hows.push_back(hit.how);
    }
    qry1.openRows(std::move(table), std::move(rows), smartMatchColumn(), std::move(hows),
                  std::move(companion));
    return hits;
}
