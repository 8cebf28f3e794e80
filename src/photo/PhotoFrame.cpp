/*
 * Computes one scale and one centred rectangle at construction, then converts boxes between view
 * and image by shifting by that rectangle's corner and dividing or multiplying by the scale. An
 * empty image or view leaves the scale at 0, and toImage then returns an empty box instead of
 * dividing by it.
 */
#include "PhotoFrame.h"

#include <algorithm>
#include <cmath>

PhotoFrame::PhotoFrame(QSize image, QSize view) : image_(image)
{
    if (image.isEmpty() || view.isEmpty())
        return;
    scale_ = std::min(double(view.width()) / image.width(), double(view.height()) / image.height());
    const QSizeF drawn(image.width() * scale_, image.height() * scale_);
    target_ =
        QRectF(QPointF((view.width() - drawn.width()) / 2, (view.height() - drawn.height()) / 2), drawn);
}

QRect PhotoFrame::toImage(const QRect &viewBox) const
{
    if (scale_ <= 0 || viewBox.isEmpty())
        return {};
    const QRectF box = QRectF(viewBox).intersected(target_);
    if (box.isEmpty())
        return {};
    // Rounds outward so that partly covered pixels count: at scale 2, offsets 3 to 5 give 1 and 3,
    // hence columns 1 and 2.
    const int left = int(std::floor((box.left() - target_.left()) / scale_));
    const int top = int(std::floor((box.top() - target_.top()) / scale_));
    const int right = int(std::ceil((box.right() - target_.left()) / scale_));
    const int bottom = int(std::ceil((box.bottom() - target_.top()) / scale_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(), image_));
}

QRectF PhotoFrame::toView(const QRect &imageBox) const
{
    return {target_.left() + imageBox.x() * scale_, target_.top() + imageBox.y() * scale_,
            imageBox.width() * scale_, imageBox.height() * scale_};
}
