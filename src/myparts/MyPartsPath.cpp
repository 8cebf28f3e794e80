/*
 * Joins directory and file name directly, adding no separator between them.
 */
#include "MyPartsPath.h"

namespace myparts {

QString myPartsPath(const QString &applicationDir)
{
    return writableDirectoryOf(applicationDir) + QLatin1String(kMyPartsFileName);
}

} // namespace myparts
