/*
 * Runs a private X server with a window manager and lets tests look at and act on the windows
 * shown there. start() must succeed first: it picks display_, which environment() then hands to
 * the tools that run() launches. Most queries read the printed output of those tools, and windows
 * are passed around as the id strings found in it. Requests to change a window's state go to the
 * server directly through xcb. The free functions at the end close the tip window, copy the built
 * application and provide a folder for screenshots.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

XSession::XSession() = default;

// The window manager goes first because it is a client of the server. Either pointer may be null
// when start() failed early or was not called.
XSession::~XSession()
{
    for (auto *process : {wm_.get(), xvfb_.get()}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            // Collects the process after kill(), so that the QProcess is not destroyed while still
            // running. After a normal exit it returns at once.
            process->waitForFinished(1000);
        }
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // An inherited value such as offscreen would keep a Qt program from opening its windows on
    // this display, and WAYLAND_DISPLAY could draw programs to the desktop session.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// On failure the server may already be running; it is left to the destructor. Display numbers
// begin between 200 and 699: process id 12345 gives 200 + 345 = 545, and the loop counts up from
// there past existing lock files.
bool XSession::start(QString *error)
{
    // A display number no other session on this machine holds.
    int number = 200 + int(QCoreApplication::applicationPid() % 500);
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    display_ = QStringLiteral(":%1").arg(number);

    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb_->start(QStringLiteral("Xvfb"),
                 {display_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x900x24"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_->waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // A started process is not yet a server that accepts clients. xdpyinfo prints to standard
    // output only once it can connect, so empty output means try again.
    while (run(QStringLiteral("xdpyinfo"), {}).isEmpty()) {
        if (timer.elapsed() > 10000) {
            *error = QStringLiteral("Xvfb did not accept connections");
            return false;
        }
        QThread::msleep(100);
    }
    wm_ = std::make_unique<QProcess>();
    // Needs display_ to be set, or openbox would attach to the display of the surrounding session.
    wm_->setProcessEnvironment(environment());
    wm_->start(QStringLiteral("openbox"), {});
    if (!wm_->waitForStarted(5000)) {
        *error = QStringLiteral("openbox did not start");
        return false;
    }
    // waitForStarted() only tells that the process exists, so this pause gives openbox time to
    // take over the display.
    QThread::msleep(500);
    return true;
}

// Blocks for up to 15 seconds. A program that cannot start or takes too long gives an empty
// string, and the exit code is not looked at, so callers treat empty output as no result.
QString XSession::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList XSession::windows(const QString &name) const
{
    // xdotool reads the name as a regular expression, hence the escaping. It also matches inside
    // longer titles, so several ids may come back.
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QRegularExpression::escape(name)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString XSession::waitForWindow(const QString &name, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The search runs at least once, even with a timeout of zero. An empty result means that no
    // visible window matched in time.
    do {
        const QStringList found = windows(name);
        if (!found.isEmpty())
            return found.first();
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    return {};
}

bool XSession::screenshot(const QString &path, const QString &window) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("import"),
                  {QStringLiteral("-window"), window.isEmpty() ? QStringLiteral("root") : window, path});
    return process.waitForFinished(15000) && process.exitCode() == 0 && QFile::exists(path);
}

// The position is relative to the parent window, not the screen. A line missing from the output
// yields 0, so an unknown window gives an empty rectangle at the origin.
QRect XSession::geometry(const QString &window) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto field = [&info](const char *name) {
        const QRegularExpression pattern(QStringLiteral("^\\s*%1:\\s*(-?\\d+)\\s*$").arg(QLatin1String(name)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(info).captured(1).toInt();
    };
    return {field("Relative upper-left X"), field("Relative upper-left Y"), field("Width"), field("Height")};
}

// Under a window manager that puts windows into frames, the parent is the frame. The result is a
// hexadecimal id, or empty if the output names no parent.
QString XSession::parent(const QString &window) const
{
    const QString info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window, QStringLiteral("-children")});
    return QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-fA-F]+)")).match(info).captured(1);
}

QList<XSession::Child> XSession::children(const QString &window) const
{
    // e.g. `     0x400059 "name": ("res" "class")  451x462+3+46  +248+175`
    static const QRegularExpression line(
        QStringLiteral(
            "^\\s+(0x[0-9a-fA-F]+)\\s.*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s+\\+-?\\d+\\+-?\\d+\\s*$"),
        QRegularExpression::MultilineOption);
    QList<Child> found;
    const QString info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window, QStringLiteral("-children")});
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        found.append({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(),
                                           m.captured(2).toInt(), m.captured(3).toInt())});
    }
    return found;
}

QMargins XSession::frameExtents(const QString &window) const
{
    // `_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5`: left, right, top, bottom
    const QString text =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(text);
    if (!m.hasMatch())
        return {};
    // QMargins wants left, top, right, bottom, so the middle two values swap places: 1, 1, 20, 5
    // becomes QMargins(1, 20, 1, 5).
    return {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()};
}

// Asks the window manager for the change instead of making it. True means that the request was
// sent, not that it was carried out, so a caller must check the effect itself.
bool XSession::requestWindowState(const QString &window, bool add, const QByteArray &state) const
{
    xcb_connection_t *connection = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(connection)) {
        const auto atom = [connection](const QByteArray &name) -> xcb_atom_t {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, false, uint16_t(name.size()), name.constData()),
                nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            // xcb leaves the reply to the caller to free; free() accepts the null of a failed
            // request.
            std::free(reply);
            return value;
        };
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        // Base 0 takes both the 0x form from xwininfo and decimal ids. Text that is not a number
        // gives 0, which the result below reports as failure.
        request.window = window.toUInt(nullptr, 0);
        request.type = atom("_NET_WM_STATE");
        request.data.data32[0] = add ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        request.data.data32[1] = atom(state);
        request.data.data32[3] = 1; // source: the application (openbox ignores this state from pagers)
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The event goes to the root window with these masks because the window manager is the
        // client listening there for such requests.
        xcb_send_event(connection, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        // xcb buffers requests, so without the flush the event could be lost on disconnecting.
        sent = xcb_flush(connection) > 0 && request.window != 0 && request.data.data32[1] != XCB_ATOM_NONE;
    }
    // Also needed after a failed connection, since xcb_connect() returns an object even then.
    xcb_disconnect(connection);
    return sent;
}

// Succeeds once no visible window carries the tip title, whichever id was passed in. The 30 rounds
// wait about three seconds in total, plus the time the searches take.
bool Close_tip_window(const XSession &x, const QString &tip)
{
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), tip,
                                      QStringLiteral("key"), QStringLiteral("Escape")});
    // Should the key go astray on a busy machine, press the window's own "关闭" button instead.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (x.windows(QStringLiteral("提示窗口")).isEmpty())
            return true;
        // Clicks only once, after ten waits of 100 ms. The point 286, 208 is measured from the
        // window's own corner, so a changed layout of the tip window needs new numbers here.
        if (attempt == 10)
            x.run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"), tip, QStringLiteral("286"),
                   QStringLiteral("208"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(100);
    }
    return x.windows(QStringLiteral("提示窗口")).isEmpty();
}

// QFile::copy() does not overwrite, so a file already present in the target makes this fail. After
// a failure, the files copied so far stay behind.
bool Copy_sample_app(const QString &target, QString *error)
{
    const QString source = QStringLiteral(QUORVEL_BINARY_DIR "/sample-app");
    if (!QFile::exists(source + QStringLiteral("/quorvel"))) {
        *error = QStringLiteral("no built application directory at ") + source;
        return false;
    }
    // Lists files only, hidden ones included, so an empty directory is not recreated in the
    // target.
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target + QLatin1Char('/') + QDir(source).relativeFilePath(file);
        // QFile::copy() does not create directories, so the parent must exist before each copy.
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(file, copy)) {
            *error = QStringLiteral("cannot copy ") + file;
            return false;
        }
    }
    return true;
}

QString Screenshot_dir()
{
    const QString dir = QStringLiteral(QUORVEL_BINARY_DIR "/test-screenshots");
    QDir().mkpath(dir);
    return dir;
}
