#include "AppDir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &overriddenDirectory()
{
    static QString dir;
    return dir;
}

std::function<bool(const QString &)> &readOnlyCheck()
{
    static std::function<bool(const QString &)> check;
    return check;
}

QString withTrailingSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString applicationDirectory()
{
    if (!overriddenDirectory().isEmpty())
        return overriddenDirectory();
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void setApplicationDirectory(const QString &dir)
{
    overriddenDirectory() = dir.isEmpty() ? QString() : withTrailingSlash(dir);
}

bool isReadOnlyDirectory(const QString &dir)
{
    // QFileInfo asks access(2) for the effective user's rights: ownership, ACLs and read-only mounts count.
    const QFileInfo info(dir);
    return info.isDir() && !info.isWritable();
}

QString writableDirectory()
{
    return writableDirectoryOf(applicationDirectory());
}

QString writableDirectoryOf(const QString &applicationDir)
{
    const QString appDir = withTrailingSlash(applicationDir);
    const bool installed = QFileInfo::exists(appDir + QLatin1String(kInstalledLayoutMarker));
    const bool readOnly = readOnlyCheck() ? readOnlyCheck()(appDir) : isReadOnlyDirectory(appDir);
    if (!installed && !readOnly)
        return appDir;
    // On Linux this is $XDG_DATA_HOME, else ~/.local/share; elsewhere the platform's own place.
    return withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("quorvel/");
}

void setReadOnlyCheck(std::function<bool(const QString &dir)> check)
{
    readOnlyCheck() = std::move(check);
}
