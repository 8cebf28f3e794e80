/*
 * Paints a picture fitted to the widget and turns mouse gestures into boxes or points in image
 * pixels. A press starts a drag kept in view coordinates, moves stretch it, and the release
 * converts it through PhotoFrame, so a marked box stays on the same pixels when the widget is
 * resized. The scaled pixmap is a cache: whatever changes the picture or the widget's size must
 * clear it, or the old one is painted.
 */
#include "PhotoView.h"

#include "PhotoFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A shorter drag is a click.
constexpr int kSmallestBox = 4;

} // namespace

PhotoView::PhotoView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(200, 150);
    setCursor(Qt::CrossCursor);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    setPalette(palette);
}

void PhotoView::setImage(const QImage &image)
{
    image_ = image;
    box_ = QRect();
    dragging_ = QRect();
    fitted_ = QPixmap();
    update();
}

// Emits no boxChanged, so a caller that starts a reading on that signal can set a box from a
// reading's result without starting another.
void PhotoView::setBox(const QRect &box)
{
    box_ = box;
    update();
}

void PhotoView::setFrame(const QImage &image)
{
    if (image.size() != image_.size())
        return setImage(image);
    // The box and a drag in progress survive a frame of equal size, so the user can mark a box on
    // moving pictures.
    image_ = image;
    fitted_ = QPixmap();
    update();
}

QRectF PhotoView::pictureRect() const
{
    return PhotoFrame(image_.size(), size()).target();
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    fitted_ = QPixmap();
    QWidget::resizeEvent(event);
}

void PhotoView::paintEvent(QPaintEvent *)
{
    if (image_.isNull())
        return;
    const PhotoFrame frame(image_.size(), size());
    const QRect target = frame.target().toAlignedRect();
    if (fitted_.size() != target.size())
        fitted_ =
            QPixmap::fromImage(image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), fitted_);
    // A drag under way is drawn in place of the stored box, which stays unchanged until the
    // release.
    const QRectF shown = dragging_.isNull() ? frame.toView(box_) : QRectF(dragging_);
    if (!box_.isNull() || !dragging_.isNull()) {
        painter.setPen(QPen(QColor(0xff, 0x30, 0x30), 2, Qt::DashLine));
        painter.drawRect(shown);
    }
}

void PhotoView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || image_.isNull())
        return QWidget::mousePressEvent(event);
    dragStart_ = event->position().toPoint();
    dragging_ = QRect(dragStart_, QSize(1, 1));
    update();
}

void PhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_.isNull())
        return QWidget::mouseMoveEvent(event);
    dragging_ = QRect(dragStart_, event->position().toPoint()).normalized();
    update();
}

void PhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging_.isNull() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QRect drawn = QRect(dragStart_, event->position().toPoint()).normalized();
    dragging_ = QRect();
    // Both corners count, so dragging from x = 10 to 13 is 4 wide and can be a box, while 10 to 12
    // is 3 wide and a click. One short side is enough to make it a click.
    const bool click = drawn.width() < kSmallestBox || drawn.height() < kSmallestBox;
    const PhotoFrame frame(image_.size(), size());
    update();
    if (click) {
        const QRect under = frame.toImage(QRect(dragStart_, QSize(1, 1)));
        if (under.isEmpty()) // beside the picture: the box goes, the whole picture is read
            return setBoxAndSay(QRect());
        // Cleared without boxChanged: the click asks for its own reading, and the signal would
        // start one of the whole picture too.
        box_ = QRect();
        Q_EMIT clicked(under.topLeft());
        return;
    }
    setBoxAndSay(frame.toImage(drawn));
}

void PhotoView::setBoxAndSay(const QRect &box)
{
    if (box == box_)
        return;
    box_ = box;
    Q_EMIT boxChanged(box_);
}
