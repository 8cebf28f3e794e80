#include "Pictures.h"

#include "BoundedImage.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

std::optional<QString> dataFilePath(const QString &appDir, const QString &folder, const QString &name,
                                    const QString &suffix)
{
    if (name.contains(QChar(0)))
        return std::nullopt;
    const QString folderPath = QDir::cleanPath(appDir + folder);
    const QString path = QDir::cleanPath(folderPath + QLatin1Char('/') + name + suffix);
    if (!path.startsWith(folderPath + QLatin1Char('/')))
        return std::nullopt;

    const QFileInfo exact(path);
    if (exact.isFile())
        return path;

    const QDir parent = exact.absoluteDir();
    if (!parent.exists())
        return std::nullopt;
    const QString wanted = exact.fileName();
    std::optional<QString> found;
    const QStringList entries = parent.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (found) // two files that differ only in case: no way to tell which one the data means
            return std::nullopt;
        found = parent.filePath(entry);
    }
    return found;
}

QImage loadPicture(const QString &path)
{
    // The files come with the data: only the JPEG decoder may parse them, whatever else is installed.
    QImageReader reader(path, QByteArrayLiteral("jpeg"));
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    return readBoundedImage(reader, kDataPicturePixelLimit);
}

QImage loadDataPicture(const QString &appDir, const QString &folder, const QString &name)
{
    const std::optional<QString> path = dataFilePath(appDir, folder, name, QStringLiteral(".jpg"));
    return path ? loadPicture(*path) : QImage();
}
