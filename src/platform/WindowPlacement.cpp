#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// The window's top-left corner moved the least for the whole window to lie on the screen.
QPoint onScreen(QPoint at, const QSize &window, const QRect &screen)
{
    const int right = std::max(screen.left(), screen.left() + screen.width() - window.width());
    const int bottom = std::max(screen.top(), screen.top() + screen.height() - window.height());
    return {std::clamp(at.x(), screen.left(), right), std::clamp(at.y(), screen.top(), bottom)};
}

int64_t coveredArea(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : int64_t(both.width()) * both.height();
}

} // namespace

QPoint placeBeside(const QRect &anchor, const QSize &window, const QRect &screen)
{
    const int screenEnd = screen.left() + screen.width();
    const int rightOf = anchor.left() + anchor.width();
    const int leftOf = anchor.left() - window.width();
    if (rightOf + window.width() <= screenEnd)
        return onScreen({rightOf, anchor.top()}, window, screen);
    if (leftOf >= screen.left())
        return onScreen({leftOf, anchor.top()}, window, screen);

    const QPoint candidates[] = {
        {screenEnd - window.width(), anchor.top()},
        {screen.left(), anchor.top()},
        {anchor.left(), anchor.top() + anchor.height()},
        {anchor.left(), anchor.top() - window.height()},
    };
    QPoint best;
    int64_t bestCovered = -1;
    for (const QPoint &candidate : candidates) {
        const QPoint at = onScreen(candidate, window, screen);
        const int64_t covered = coveredArea(QRect(at, window), anchor);
        if (bestCovered < 0 || covered < bestCovered) {
            best = at;
            bestCovered = covered;
        }
    }
    return best;
}
