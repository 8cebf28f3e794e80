// A top-level window's frame (title bar and borders) as the window system reports it.
//
// Qt learns the frame late and says nothing when it does: a window manager frames a window only after it
// is shown, and may re-decorate it later without touching its client size, so no resize event follows.
//
//   client 789 x 657, not yet framed                 -> outerSize 789 x 657
//   client 789 x 657, framed with left 1, right 1,
//   top 20, bottom 5                                 -> outerSize 791 x 682
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// The frame as the window system reports it now; none while the window has no native window or the
// window manager has not framed it yet.
QMargins windowFrame(const QWidget *window);

// The whole window, title bar and frame included; the client size until a frame is known.
QSize outerSize(const QWidget *window);

// Moves `window` so that the whole window, frame included as far as it is known, is centred in `area`
// (screen coordinates); its top-left corner stays inside `area`, so the title bar can always be reached.
void centreIn(QWidget *window, const QRect &area);

// Places `window` beside `anchor` on the anchor's screen by placeBeside (WindowPlacement.h), frame
// included: a window not framed yet is taken to get a frame like the anchor's.
void placeBesideWindow(QWidget *window, const QWidget *anchor);

// Centres `window` in the area `area` gives now, and once more when its frame first becomes known (a window
// manager frames a window only after it is shown), so that the frame is centred too. The window is placed
// before it is first shown, so a box it owns can already be centred on it.
void centreUntilFramed(QWidget *window, std::function<QRect()> area);

// Signals frameChanged whenever the reported frame of `window` differs from the last one seen (at first:
// none). It looks after every show, move, resize and state change of the window, and on X11 after every
// property change of its native window, which is how a window manager announces new frame extents.
class FrameWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit FrameWatch(QWidget *window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void frameChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkSoon();
    void check();

    QWidget *window_;
    QMargins frame_;
    bool checkPending_ = false;
};
