// Drawings and logos named by values from the data files.
//
//   Data_file_path("/app/", "mnf/", "NXP", ".jpg")     -> "/app/mnf/NXP.jpg" (or "/app/mnf/nxp.jpg" if only
//                                                         that exists: the data came from a case-blind disk)
//   Data_file_path("/app/", "mnf/", "../settings", ".ini") -> nothing: the path would leave "mnf/"
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// The existing file appDir + folder + name + suffix, exact letter case first, otherwise the one entry of
// its directory whose name matches without regard to case. Nothing when the path would leave the folder or
// no such file exists.
std::optional<QString> Data_file_path(const QString &appDir, const QString &folder, const QString &name,
                                      const QString &suffix);

// Logos and drawings are small: one above this (64 MB decoded) is refused before it is decoded.
inline constexpr int64_t Data_picture_pixel_limit = 16'000'000;

// Decodes a JPEG file; a null image when it is missing, unreadable, not a JPEG (a PNG named .jpg too), or
// above Data_picture_pixel_limit pixels.
QImage Load_picture(const QString &path);

// Both steps: the picture named by a data value, or a null image.
QImage Load_data_picture(const QString &appDir, const QString &folder, const QString &name);
