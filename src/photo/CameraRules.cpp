/*
 * Picks a camera resolution by pixel count, and lists video device nodes to find the group behind
 * an unreadable one.
 */
#include "CameraRules.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QSize chooseResolution(const QList<QSize> &offered, const QSize &remembered)
{
    if (remembered.isValid() && offered.contains(remembered))
        return remembered;
    // Widened to 64 bits before the multiplication, so a huge size cannot overflow int.
    const auto pixels = [](const QSize &size) { return qint64(size.width()) * size.height(); };
    QSize best;
    QSize smallest;
    for (const QSize &size : offered) {
        if (!size.isValid())
            continue;
        if (pixels(size) <= kDefaultCameraPixels && (!best.isValid() || pixels(size) > pixels(best)))
            best = size;
        // The fallback when every size is over the limit. If no valid size is offered, both
        // candidates stay invalid and so does the result.
        if (!smallest.isValid() || pixels(size) < pixels(smallest))
            smallest = size;
    }
    return best.isValid() ? best : smallest;
}

QString missingVideoGroup(const QList<VideoDeviceNode> &nodes)
{
    const auto it =
        std::find_if(nodes.begin(), nodes.end(), [](const VideoDeviceNode &node) { return !node.readable; });
    return it == nodes.end() ? QString() : it->group;
}

QList<VideoDeviceNode> videoDeviceNodes(const QString &deviceFolder)
{
    QList<VideoDeviceNode> nodes;
    // Device nodes are not regular files, so QDir lists them only with QDir::System.
    const QFileInfoList found =
        QDir(deviceFolder).entryInfoList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name);
    for (const QFileInfo &info : found)
        nodes.append({info.absoluteFilePath(), info.isReadable(), info.group()});
    return nodes;
}
