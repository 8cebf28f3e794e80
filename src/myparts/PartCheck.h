// What every store and every way in (the edit dialog, the CSV import) refuses before a part is stored.
//
//   code "" or blanks only          -> "元件代码不能为空"
//   a field past kFieldLimits        -> names the column and its limit
//   a photo past kMaxPhotoBytes      -> names the limit in KB
#pragma once

#include "Part.h"
#include "PartRows.h"

#include <QString>

namespace myparts {

// Why `part` cannot be stored, in the user's words, or an empty text when it can.
QString partProblem(const Part &part);
// The same for a row read by an import.
QString partProblem(const PartBytes &row);

} // namespace myparts
