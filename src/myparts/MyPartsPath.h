// Where the user's parts live: my-parts.sqlite in the writable directory of an application directory, the
// rule the info files follow (see common/AppDir.h): the user's data folder for an installed or unwritable
// application directory, beside the program in a writable portable one.
#pragma once

#include "common/AppDir.h"

#include <QString>

namespace myparts {

inline constexpr char kMyPartsFileName[] = "my-parts.sqlite";

QString myPartsPath(const QString &applicationDir = applicationDirectory());

} // namespace myparts
