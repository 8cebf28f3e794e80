#include "Banner.h"

#include "common/Settings.h"
#include "common/Varall.h"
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
            m_timer->start();
            break;
        default:
            break;
        }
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
    if (state.left < -state.width) {
        step.left = startLeft(state.windowWidth);
        step.restarted = true;
    } else {
        step.left = state.left - 1;
    }
    step.ticks = state.ticks == std::numeric_limits<int32_t>::max() ? state.ticks : state.ticks + 1;
    if (step.ticks == state.openUrlTicks && state.haveUrl) {
        step.ticks = 1;
        step.openPage = true;
    }
    return step;
}

void placeBanner(QLabel *lbl15, QWidget *mainWindow)
{
    lbl15->setAutoFillBackground(false);
    lbl15->move(Banner::startLeft(outerSize(mainWindow).width()), lbl15->y());
}

void bannerTick(QLabel *lbl15, QWidget *mainWindow)
{
    const Banner::Step step =
        Banner::next({lbl15->x(), lbl15->width(), outerSize(mainWindow).width(), varall::Banner_ticks,
                      varall::Open_url_ticks, !varall::Open_now_url.isEmpty()});
    lbl15->move(step.left, lbl15->y());
    if (!step.restarted)
        lbl15->repaint();
    varall::Banner_ticks = step.ticks;
    if (step.openPage) {
        openAddress(mainWindow, varall::Open_now_url);
        varall::Open_now_url.clear();
    }
}

void connectBanner(QLabel *lbl15, QTimer *tmr1, QWidget *mainWindow)
{
    lbl15->setCursor(Qt::ArrowCursor);
    lbl15->installEventFilter(new BannerMouse(lbl15, tmr1));
    connectLeftClick(lbl15, [mainWindow] { openAddress(mainWindow, appSettings().makerHomePage); });
}
