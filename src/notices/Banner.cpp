/*
 * Scrolls a label across the main window and opens a timed page when its tick comes.
 * Banner::next() works out one step from plain numbers and touches no widget; bannerTick() gathers
 * those numbers, applies the step to the label and stores the count in the program's state.
 * BannerMouse pauses the same timer while the pointer is over the label.
 */
#include "Banner.h"

#include "common/ProgramState.h"
#include "common/Settings.h"
#include "platform/LeftClick.h"
#include "platform/OpenAddress.h"
#include "platform/WindowFrame.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <limits>

namespace {

class BannerMouse : public QObject
{
public:
    BannerMouse(QLabel *label, QTimer *timer) : QObject(label), m_label(label), m_timer(timer) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_label)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            m_timer->stop();
            break;
        case QEvent::Leave:
            // Leaving starts the timer whether or not it was running when the pointer entered.
            m_timer->start();
            break;
        default:
            break;
        }
        // The events are only watched; returning false lets the label handle them as usual.
        return false;
    }

private:
    QLabel *m_label;
    QTimer *m_timer;
};

} // namespace

Banner::Step Banner::next(const State &state)
{
    Step step;
    // With an 800 wide window and a 757 wide label, the label goes from 810 to -758 in 1568 ticks,
    // and one more puts it back.
    if (state.left < -state.width) {
        step.left = startLeft(state.windowWidth);
        step.restarted = true;
    } else {
        step.left = state.left - 1;
    }
    // Held at the maximum because adding one to it would overflow a signed integer.
    step.ticks = state.ticks == std::numeric_limits<int32_t>::max() ? state.ticks : state.ticks + 1;
    if (step.ticks == state.openUrlTicks && state.haveUrl) {
        step.ticks = 1;
        step.openPage = true;
    }
    return step;
}

void placeBanner(QLabel *banner, QWidget *mainWindow)
{
    banner->setAutoFillBackground(false);
    banner->move(Banner::startLeft(outerSize(mainWindow).width()), banner->y());
}

void bannerTick(QLabel *banner, QWidget *mainWindow, ProgramState &state)
{
    const Banner::Step step =
        Banner::next({banner->x(), banner->width(), outerSize(mainWindow).width(), state.bannerTicks,
                      state.timedPageTicks, !state.timedPage.isEmpty()});
    banner->move(step.left, banner->y());
    if (!step.restarted)
        banner->repaint();
    state.bannerTicks = step.ticks;
    if (step.openPage) {
        openAddress(mainWindow, state.timedPage);
        // An emptied address makes haveUrl false on later ticks, which is what limits the opening
        // to once.
        state.timedPage.clear();
    }
}

void connectBanner(QLabel *banner, QTimer *timer, QWidget *mainWindow)
{
    banner->setCursor(Qt::ArrowCursor);
    // The filter is the label's child and is deleted with it.
    banner->installEventFilter(new BannerMouse(banner, timer));
    // The address is looked up at each click, not when the handler is connected.
    connectLeftClick(banner, [mainWindow] { openAddress(mainWindow, appSettings().makerHomePage); });
}
