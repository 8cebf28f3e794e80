// A real X session for end-to-end tests: Xvfb with openbox, and the real program started in a copy of an
// application directory. Windows are found and screenshots taken with the usual X tools.
#pragma once

#include <QList>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class XSession
{
public:
    XSession();
    ~XSession();

    bool start(QString *error);
    QString display() const { return display_; }
    QProcessEnvironment environment() const;

    // Visible top-level windows whose title contains `name`.
    QStringList windows(const QString &name) const;
    // Waits until such a window is visible; empty when none came in time.
    QString waitForWindow(const QString &name, int timeoutMs) const;
    bool screenshot(const QString &path, const QString &window = QString()) const;
    QString run(const QString &program, const QStringList &arguments) const;

    // What the X server holds about a window (ids as xdotool or xwininfo print them). Geometry is relative
    // to the parent; a managed top-level window's parent is the window manager's frame.
    QRect geometry(const QString &window) const;
    QString parent(const QString &window) const;
    struct Child
    {
        QString id;
        QRect geometry;
    };
    QList<Child> children(const QString &window) const;
    // _NET_FRAME_EXTENTS as the window manager set it; null when unset.
    QMargins frameExtents(const QString &window) const;
    // Asks the window manager, as the window's own program would, to add or remove a _NET_WM_STATE state.
    bool requestWindowState(const QString &window, bool add, const QByteArray &state) const;

private:
    QString display_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> wm_;
};

// Copies the ready sample application directory (the executable included: the program finds its data
// beside itself) into `target`.
bool Copy_sample_app(const QString &target, QString *error);

// Closes the program's tip window as a user would (Escape, else its own close button); false if it stays.
bool Close_tip_window(const XSession &x, const QString &tip);

// Where the test run keeps its screenshots.
QString Screenshot_dir();
