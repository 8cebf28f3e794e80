// Drawings and logos named by values from the data files.
//
//   dataFilePath("/app/", "mnf/", "NXP", ".jpg")     -> "/app/mnf/NXP.jpg" (or "/app/mnf/nxp.jpg" if only
//                                                         that exists: the data came from a case-blind disk)
//   dataFilePath("/app/", "mnf/", "../settings", ".ini") -> nothing: the path would leave "mnf/"
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// The existing file appDir + folder + name + suffix, exact letter case first, otherwise the one entry of
// its directory whose name matches without regard to case. Nothing when the path would leave the folder or
// no such file exists.
std::optional<QString> dataFilePath(const QString &appDir, const QString &folder, const QString &name,
                                    const QString &suffix);

// Logos and drawings are small: one above this (64 MB decoded) is refused before it is decoded.
inline constexpr int64_t kDataPicturePixelLimit = 16'000'000;

// Decodes a JPEG file; a null image when it is missing, unreadable, not a JPEG (a PNG named .jpg too), or
// above kDataPicturePixelLimit pixels.
QImage loadPicture(const QString &path);

// Both steps: the picture named by a data value, or a null image.
QImage loadDataPicture(const QString &appDir, const QString &folder, const QString &name);
