// What the benchmarks that drive the real windows share: a copy of an application directory to work in, and
// controls found by name (a missing one ends the run, since its figures would mean nothing).
#pragma once

#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Message boxes are answered Ok, counted in `boxes` and printed; nothing is opened on the desktop.
inline void answerBoxesOpenNothing(int &boxes)
{
    Dialogs::setHandler([&boxes](const Dialogs::Request &request) {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return Dialogs::Answer::Ok;
    });
    setOpenHandler([](const QUrl &) {});
}

inline bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::exit(2);
    }
    return found;
}
