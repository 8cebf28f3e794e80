// The running program's version: four decimal numbers joined by full stops, compiled in from the build.
//
//   Get_version()                 -> "1.1.0.11" for this release
//   formatVersion("1.1.0.11")    -> "1.1.0.11"      formatVersion("2.01")  -> "2.1.0.0"
//   formatVersion("")            -> "0.0.0.0"       formatVersion("1.x")   -> "0.0.0.0"
#pragma once

#include <QString>

QString Get_version();

// One to four numbers of 0 to 65535, written without leading zeros and padded with zeros to four;
// "0.0.0.0" for anything else.
QString formatVersion(const QString &buildVersion);
