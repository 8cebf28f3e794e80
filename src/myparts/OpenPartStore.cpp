/*
 * Turns one settings text into an open store: the local file, the shared server, or an error for
 * anything else.
 */
#include "OpenPartStore.h"

#include "MyPartsPath.h"
#include "PgPartStore.h"
#include "ServerAddress.h"
#include "SqlitePartStore.h"

#include <QCoreApplication>

namespace myparts {

bool usesServer(const QString &database)
{
    // Blanks alone count as empty.
    return !database.trimmed().isEmpty();
}

std::unique_ptr<PartStore> openPartStore(const QString &database, const QString &applicationDir)
{
    if (!usesServer(database))
        return std::make_unique<SqlitePartStore>(myPartsPath(applicationDir));
    // Blank text has returned above, so a mistyped address fails here instead of quietly opening
    // the local file.
    if (!isServerAddress(database))
        throw MyPartsError(QCoreApplication::translate("MyParts",
                                                       "MyPartsDatabase 的值 %1 不是 PostgreSQL 地址（应为 "
                                                       "postgresql://…、postgres://… 或 service=…）")
                               .arg(withoutPassword(database)));
    return std::make_unique<PgPartStore>(database);
}

} // namespace myparts
