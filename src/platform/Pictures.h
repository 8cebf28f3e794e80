// Drawings and logos named by values from the data files.
//
//   Data_file_path("/app/", "mnf/", "NXP", ".jpg")     -> "/app/mnf/NXP.jpg" (or "/app/mnf/nxp.jpg" if only
//                                                         that exists: the data came from a case-blind disk)
//   Data_file_path("/app/", "mnf/", "../settings", ".ini") -> nothing: the path would leave "mnf/"
#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The existing file appDir + folder + name + suffix, exact letter case first, otherwise the one entry of
// its directory whose name matches without regard to case. Nothing when the path would leave the folder or
// no such file exists.
std::optional<QString> Data_file_path(const QString &appDir, const QString &folder, const QString &name,
                                      const QString &suffix);

// Decodes a JPEG file; a null image when it is missing, unreadable, not a JPEG (a PNG named .jpg too), or
// larger than Picture_pixel_limit (refused before decoding).
QImage Load_picture(const QString &path);

// Both steps: the picture named by a data value, or a null image.
QImage Load_data_picture(const QString &appDir, const QString &folder, const QString &name);
