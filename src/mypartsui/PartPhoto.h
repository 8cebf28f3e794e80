// The picture kept with a part read from a photo: the marked box of the picture, or all of it, as PNG,
// scaled down until it fits the store's limit.
#pragma once

#include <QByteArray>
#include <QRect>

class QImage;

// `box` in image pixels; a null box keeps the whole picture. Empty for a null image.
QByteArray partPhotoPng(const QImage &image, const QRect &box);
