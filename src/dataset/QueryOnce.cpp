#include "QueryOnce.h"

#include "CaseFold.h"
#include "Like.h"
#include "TableCache.h"

namespace dataset {

adb::TableData queryOnce(const QString &path, const QString &password, const QString &table,
                         const QString &column, const QString &pattern)
{
    const auto database = openDataFile(path, password);
    const QByteArray tableUtf8 = table.toUtf8();
    const std::string_view tableName(tableUtf8.constData(), size_t(tableUtf8.size()));
    adb::Error error;
    const auto columns = database->tableColumns(tableName, &error);
    if (!columns)
        throwReadError(error, path, table);
    // Column names match as CachedTable::columnIndex matches them: Unicode case folding.
    const QString wanted = column.toCaseFolded();
    const adb::ColumnInfo *found = nullptr;
    for (const adb::ColumnInfo &info : *columns) {
        if (!found && QString::fromStdString(info.name).toCaseFolded() == wanted)
            found = &info;
    }
    if (!found)
        throwMissingColumn(path, table, column);

    const QByteArray patternUtf8 = pattern.toUtf8();
    const LikePattern like(std::string_view(patternUtf8.constData(), size_t(patternUtf8.size())));
    const std::string &needle = like.needle();
    std::string folded;
    auto keep = [&](std::string_view value, bool isNull) {
        if (isNull)
            return false;
        if (like.shape() == LikePattern::Shape::AnyNonNull)
            return true;
        folded.clear();
        appendFolded(value, folded);
        const std::string_view f(folded);
        switch (like.shape()) {
        case LikePattern::Shape::Exact:
            return f == needle;
        case LikePattern::Shape::Prefix:
            return f.starts_with(needle);
        case LikePattern::Shape::Suffix:
            return f.ends_with(needle);
        case LikePattern::Shape::Contains:
            return f.find(needle) != std::string_view::npos;
        default:
            return like.matchesFolded(f);
        }
    };
    auto rows = database->readMatchingRows(tableName, found->name, keep, &error);
    if (!rows)
        throwReadError(error, path, table);
    return std::move(*rows);
}

} // namespace dataset
