// The application directory: where the executable lives, with a trailing '/'.
// Every file the program reads is named relative to it. The files it writes (the info file and its backup)
// go to the writable directory:
//
//   installed layout (the package's marker file is in the application directory, whoever runs it, root
//   included), or an application directory this user cannot write  -> $XDG_DATA_HOME/quorvel/,
//                                                                       else ~/.local/share/quorvel/
//   otherwise (the portable layout)                                 -> the application directory
#pragma once

#include <QString>

#include <functional>

// The file a package installs into the application directory: a package's files belong to the package
// manager, so nothing is written beside them even where the user may write (root).
inline constexpr char kInstalledLayoutMarker[] = "package-installed";

QString applicationDirectory();
// Tests point the program at a fixture directory; an empty text restores the executable's directory.
void setApplicationDirectory(const QString &dir);

// Where the program writes, with a trailing '/'. Only names it: the writer creates it on first use.
QString writableDirectory();
// The same rule for another application directory (quorvel-db works on one named on its command line).
QString writableDirectoryOf(const QString &applicationDir);

// Whether `dir` is an existing directory in which this process may not create files, as access(2)
// answers: for root, permission bits do not count, only a read-only file system does. Anything else (a
// missing directory, a plain file) is not read-only: writes there fail and are reported as before.
bool isReadOnlyDirectory(const QString &dir);

// Tests decide what counts as read-only (as root nothing is); an empty function restores
// isReadOnlyDirectory.
void setReadOnlyCheck(std::function<bool(const QString &dir)> check);
