#include "WindowFrame.h"

#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if QUORVEL_HAVE_XCB
#include <xcb/xproto.h>
#endif

#include <algorithm>

QMargins windowFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize outerSize(const QWidget *window)
{
    return window->size().grownBy(windowFrame(window));
}

void centreIn(QWidget *window, const QRect &area)
{
    const QSize outer = outerSize(window);
    // move() places the frame's top-left corner.
    const int left = area.left() + (area.width() - outer.width()) / 2;
    const int top = area.top() + (area.height() - outer.height()) / 2;
    window->move(std::max(left, area.left()), std::max(top, area.top()));
}

void placeBesideWindow(QWidget *window, const QWidget *anchor)
{
    const QScreen *screen = anchor->screen();
    if (screen == nullptr)
        return;
    QMargins frame = windowFrame(window);
    if (frame.isNull())
        frame = windowFrame(anchor);
    window->move(
        placeBeside(anchor->frameGeometry(), window->size().grownBy(frame), screen->availableGeometry()));
}

void centreUntilFramed(QWidget *window, std::function<QRect()> area)
{
    centreIn(window, area());
    auto *watch = new FrameWatch(window);
    QObject::connect(watch, &FrameWatch::frameChanged, window, [window, watch, area = std::move(area)] {
        if (windowFrame(window).isNull())
            return;
        centreIn(window, area());
        watch->deleteLater();
    });
}

FrameWatch::FrameWatch(QWidget *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::WinIdChange:
            checkSoon();
            break;
        default:
            break;
        }
    }
    return false;
}

bool FrameWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#if QUORVEL_HAVE_XCB
    // Any property of the window, not only _NET_FRAME_EXTENTS: telling them apart would cost more than the
    // check itself.
    if (eventType == "xcb_generic_event_t") {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t *>(event)->window == window_->internalWinId())
            checkSoon();
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

// Later, not now: Qt marks its copy of the frame extents out of date only after the event has passed
// every filter.
void FrameWatch::checkSoon()
{
    if (checkPending_)
        return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &FrameWatch::check, Qt::QueuedConnection);
}

void FrameWatch::check()
{
    checkPending_ = false;
    const QMargins now = windowFrame(window_);
    if (now == frame_)
        return;
    frame_ = now;
    Q_EMIT frameChanged();
}
