// What both stores write the same way: the origin's stored name, the refusal of a part that cannot be
// stored, the key that makes two parts identical for an import, and the times in milliseconds.
#pragma once

#include "Part.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <vector>

namespace myparts {

QLatin1String originName(Origin origin);
// An unknown name reads as typed.
Origin originOf(const QString &name);
// Throws the MyPartsError of partProblem().
void checkPart(const Part &part);
// The same check for an import: names the part by its place and code.
void checkImport(const std::vector<Part> &parts);
// The data fields, each with its length so that no two rows share a key.
QString identityKey(const Part &part);

int64_t nowMs();
QDateTime timeOf(int64_t ms);

} // namespace myparts
