// Where a picture of a given size is drawn in a view, fitted whole and centred (scaled up or down, its
// proportions kept), and which image pixels a box drawn on the view covers.
//
//   PhotoFrame({400, 200}, {200, 200}).target()            -> (0, 50, 200 x 100): half size
//   PhotoFrame({400, 200}, {200, 200}).toImage({0,50,100,50}) -> (0, 0, 200 x 100)
//   a box partly beside the picture keeps the part on it; one wholly beside it is empty.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

class PhotoFrame
{
public:
    PhotoFrame(QSize image, QSize view);

    QRectF target() const { return target_; }
    // The image pixels under a box in view coordinates, clipped to the image; empty when none.
    QRect toImage(const QRect &viewBox) const;
    // The reverse, for drawing a box kept in image pixels.
    QRectF toView(const QRect &imageBox) const;

private:
    QSize image_;
    QRectF target_;
    double scale_ = 0;
};
