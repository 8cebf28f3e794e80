#include "WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#if QUORVEL_HAVE_XCB
#include <xcb/xproto.h>
#endif

#include <algorithm>

QMargins Window_frame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize Outer_size(const QWidget *window)
{
    return window->size().grownBy(Window_frame(window));
}

void Centre_in(QWidget *window, const QRect &area)
{
    const QSize outer = Outer_size(window);
    // move() places the frame's top-left corner.
    const int left = area.left() + (area.width() - outer.width()) / 2;
    const int top = area.top() + (area.height() - outer.height()) / 2;
    window->move(std::max(left, area.left()), std::max(top, area.top()));
}

void Centre_until_framed(QWidget *window, std::function<QRect()> area)
{
    Centre_in(window, area());
    auto *watch = new Frame_watch(window);
    QObject::connect(watch, &Frame_watch::frameChanged, window, [window, watch, area = std::move(area)] {
        if (Window_frame(window).isNull())
            return;
        Centre_in(window, area());
        watch->deleteLater();
    });
}

Frame_watch::Frame_watch(QWidget *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool Frame_watch::eventFilter(QObject *watched, QEvent *event)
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

bool Frame_watch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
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
void Frame_watch::checkSoon()
{
    if (checkPending_)
        return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &Frame_watch::check, Qt::QueuedConnection);
}

void Frame_watch::check()
{
    checkPending_ = false;
    const QMargins now = Window_frame(window_);
    if (now == frame_)
        return;
    frame_ = now;
    Q_EMIT frameChanged();
}
