/*
 * Paints the tip window's circuit board picture and its icon with QPainter. Two helpers do the
 * drawing: one for a trace with a pad at both ends, one for a chip with pins on its four sides.
 * Order matters, since later shapes cover earlier ones: background, grid, traces, then chips. Both
 * helpers set the painter's pen and brush themselves and leave them changed.
 */
#include "TipArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBoardDark(8, 36, 102);
const QColor kBoardLight(24, 84, 176);
const QColor Trace(96, 170, 255);
const QColor Pad(210, 232, 255);
const QColor Chip(20, 24, 38);

// Needs at least one point: the first and last are read without a check.
void drawTrace(QPainter &p, std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    p.setPen(QPen(Trace, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, the brush left by an earlier call would fill the area the bent path encloses.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(Trace, 1.5));
    p.setBrush(Pad);
    // Drawn after the line so that the pads cover its ends.
    p.drawEllipse(*points.begin(), 3.0, 3.0);
    p.drawEllipse(*(points.end() - 1), 3.0, 3.0);
}

void drawChip(QPainter &p, const QRectF &body, int pinsPerSide)
{
    p.setPen(QPen(Pad, 1.0));
    // Dividing by one more than the pin count keeps pins off the corners. For a body 70 wide
    // starting at 36 with 5 pins, the step is about 11.67 and the first pin sits near 47.67; a
    // single pin lands in the middle.
    const qreal stepX = body.width() / (pinsPerSide + 1);
    const qreal stepY = body.height() / (pinsPerSide + 1);
    for (int i = 1; i <= pinsPerSide; ++i) {
        const qreal x = body.left() + i * stepX;
        const qreal y = body.top() + i * stepY;
        p.drawLine(QPointF(x, body.top() - 4), QPointF(x, body.top()));
        p.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 4));
        p.drawLine(QPointF(body.left() - 4, y), QPointF(body.left(), y));
        p.drawLine(QPointF(body.right(), y), QPointF(body.right() + 4, y));
    }
    p.setPen(QPen(Trace, 1.0));
    p.setBrush(Chip);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(Pad);
    p.setPen(Qt::NoPen);
    // The small dot near the top left corner marks the chip's orientation.
    p.drawEllipse(body.topLeft() + QPointF(5, 5), 2.0, 2.0);
}

} // namespace

QPixmap circuitBoardArtwork()
{
    QPixmap pixmap(139, 225);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient board(0, 0, 139, 225);
    board.setColorAt(0, kBoardLight);
    board.setColorAt(1, kBoardDark);
    // Covers the whole pixmap, whose contents are undefined until painted.
    p.fillRect(pixmap.rect(), board);

    // A faint grid, as on a board's silk screen.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int x = 8; x < 139; x += 16)
        p.drawLine(x, 0, x, 225);
    for (int y = 8; y < 225; y += 16)
        p.drawLine(0, y, 139, y);

    drawTrace(p, {{12, 12}, {12, 60}, {40, 88}, {40, 120}});
    drawTrace(p, {{28, 10}, {28, 40}, {52, 64}, {52, 90}});
    drawTrace(p, {{126, 18}, {100, 18}, {86, 32}, {86, 88}});
    drawTrace(p, {{126, 40}, {112, 40}, {100, 52}, {100, 90}});
    drawTrace(p, {{10, 150}, {30, 150}, {44, 136}});
    drawTrace(p, {{10, 170}, {40, 170}, {60, 150}, {60, 136}});
    drawTrace(p, {{128, 150}, {112, 150}, {96, 136}});
    drawTrace(p, {{128, 214}, {100, 214}, {80, 194}, {80, 160}});
    drawTrace(p, {{14, 212}, {40, 212}, {56, 196}, {56, 166}});
    drawTrace(p, {{70, 8}, {70, 92}});
    drawTrace(p, {{110, 120}, {128, 120}, {128, 96}});

    // Chips go over the traces: the one ending at (40, 120) runs under this body, which hides its
    // pad.
    drawChip(p, QRectF(36, 94, 70, 42), 5);
    drawChip(p, QRectF(30, 176, 20, 12), 1);
    drawChip(p, QRectF(94, 170, 24, 14), 1);
    // Painting must end before the pixmap is handed over, as the painter is still active on it.
    p.end();
    return pixmap;
}

QPixmap tipWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(kBoardLight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The step is 4, so pins sit at 12, 16 and 20 and reach from 4 to 28, inside the 32 pixel
    // icon.
    drawChip(p, QRectF(8, 8, 16, 16), 3);
    p.end();
    return pixmap;
}
