// Rules of the camera choice, free of the media library so they are tested on their own.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

// More pixels than this only slow the reading down: a marking needs a few dozen pixels a character.
inline constexpr qint64 kDefaultCameraPixels = 2'000'000;

// The resolution to open a camera at: the remembered one while the camera offers it, else the largest of at
// most kDefaultCameraPixels, else (every one larger) the smallest.
//   {640x480, 1600x1200, 1920x1080, 2592x1944}, none     -> 1600x1200 (1.92 MP; 1920x1080 is 2.07 MP)
//   {640x480, 1920x1080}, remembered 1920x1080           -> 1920x1080
QSize chooseResolution(const QList<QSize> &offered, const QSize &remembered);

// A video device node as the camera search sees it.
struct VideoDeviceNode
{
    QString path;  // "/dev/video0"
    bool readable; // by this user
    QString group; // the node's group, which gives access to it
};

// The group to join when a video device cannot be opened for want of permission: that of the first node
// this user cannot read, or empty when every node is readable (or there is none).
//   {/dev/video0 unreadable, group video}  -> "video"
QString missingVideoGroup(const QList<VideoDeviceNode> &nodes);

// The /dev/video* nodes of this machine (none where there is no such folder).
QList<VideoDeviceNode> videoDeviceNodes(const QString &deviceFolder = QStringLiteral("/dev"));
