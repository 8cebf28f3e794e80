// The one place a store of the user's parts is chosen: MyPartsDatabase= in settings.ini (or quorvel-db
// mine --server) empty means the local file of the application directory (MyPartsPath.h), a PostgreSQL
// address (postgresql://..., postgres://... or service=...) the workshop's shared book.
#pragma once

#include "PartStore.h"

#include "common/AppDir.h"

#include <QString>

#include <memory>

namespace myparts {

// True when `database` names a server rather than the local file.
bool usesServer(const QString &database);

// Opens the store `database` names. Throws MyPartsError (an address that is neither empty nor a
// PostgreSQL one is refused, shown without any password).
std::unique_ptr<PartStore> openPartStore(const QString &database,
                                         const QString &applicationDir = applicationDirectory());

} // namespace myparts
