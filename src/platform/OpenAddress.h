// Hands a web or download address to the desktop's "open" action.
// Only http and https are opened; an address that starts with "www." is taken as http. Anything else
// (file:, a local path, a command, an empty text) is ignored, as silently as a failed open: the result of
// an open is never examined or reported.
//
//   openAddress(w, " https://a.example/x ")  -> opens https://a.example/x
//   openAddress(w, "www.a.example")          -> opens http://www.a.example
//   openAddress(w, "file:///etc/passwd")     -> nothing
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// The address to open, or nothing when it must not be opened. Blanks (code 32 or less) around it are dropped.
std::optional<QUrl> openableAddress(const QString &address);

void openAddress(QWidget *owner, const QString &address);

// Replaces the desktop's open action (tests); an empty function restores it. Returns the previous one.
using OpenHandler = std::function<void(const QUrl &)>;
OpenHandler setOpenHandler(OpenHandler handler);
