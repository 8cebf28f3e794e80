// The shared book's address: a libpq connection URI (postgresql://user@host:port/dbname?sslmode=...) or a
// key=value string (service=workshop). A password never stands in it: libpq finds one in ~/.pgpass (or
// PGPASSFILE) or in the service file, and an address shown in a message is shown without any.
//
//   isServerAddress("postgresql://bench@db/parts") -> true; isServerAddress("service=workshop") -> true
//   isServerAddress("") -> false (the local file)
//   hasPassword("postgres://bench:secret@db/parts") -> true; hasPassword("host=db password=x") -> true
//   withoutPassword("postgres://bench:secret@db/parts?password=x&sslmode=require")
//       -> "postgres://bench@db/parts?sslmode=require"
//   withoutPassword("host=db password='a b' user=bench") -> "host=db user=bench"
#pragma once

#include <QString>

namespace myparts {

// True for a text that names a server rather than the local file.
bool isServerAddress(const QString &text);
// True when the address itself carries a password (in the URI's user part or as a parameter).
bool hasPassword(const QString &address);
// The address with every password left out, for messages.
QString withoutPassword(const QString &address);

} // namespace myparts
