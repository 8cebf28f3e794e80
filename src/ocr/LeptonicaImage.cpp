#include "LeptonicaImage.h"

#include <algorithm>
#include <cmath>

namespace ocr {

PixPtr greyPix(const QImage &image, const Stop &stop)
{
    PixPtr pix(pixCreate(image.width(), image.height(), 8));
    if (!pix)
        return {};
    l_uint32 *data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    // A band of rows at a time keeps the copy small, and a large photo can be stopped between bands.
    const int band = std::max(1, 1'000'000 / std::max(1, image.width()));
    const bool grey = image.format() == QImage::Format_Grayscale8;
    for (int top = 0; top < image.height(); top += band) {
        if (stop && stop())
            return {};
        const int rows = std::min(band, image.height() - top);
        if (image.hasAlphaChannel()) {
            // Grey ignores alpha, and what a transparent pixel hides is mostly black: print on a transparent
            // background is laid on white, as a viewer shows it.
            const QImage part =
                image.copy(0, top, image.width(), rows).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < rows; ++y) {
                const auto *source = reinterpret_cast<const QRgb *>(part.constScanLine(y));
                l_uint32 *line = data + ptrdiff_t(top + y) * wpl;
                for (int x = 0; x < part.width(); ++x) {
                    const int alpha = qAlpha(source[x]);
                    SET_DATA_BYTE(line, x, (qGray(source[x]) * alpha + 255 * (255 - alpha) + 127) / 255);
                }
            }
            continue;
        }
        const QImage part =
            grey ? image : image.copy(0, top, image.width(), rows).convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < rows; ++y) {
            l_uint32 *line = data + ptrdiff_t(top + y) * wpl;
            const uchar *source = part.constScanLine(grey ? top + y : y);
            for (int x = 0; x < image.width(); ++x)
                SET_DATA_BYTE(line, x, source[x]);
        }
    }
    return pix;
}

PixPtr clipPix(Pix *pix, const QRect &rect)
{
    Box *box = boxCreate(rect.x(), rect.y(), rect.width(), rect.height());
    PixPtr part(box ? pixClipRectangle(pix, box, nullptr) : nullptr);
    boxDestroy(&box);
    return part;
}

PixPtr otsuBinary(Pix *grey)
{
    Pix *binary = nullptr;
    if (pixOtsuAdaptiveThreshold(grey, pixGetWidth(grey), pixGetHeight(grey), 0, 0, 0.1f, nullptr, &binary) !=
        0)
        pixDestroy(&binary);
    return PixPtr(binary);
}

double withinPixelBudget(double scale, int width, int height, double budget)
{
    const double pixels = double(width) * height;
    return pixels > 0 ? std::min(scale, std::sqrt(budget / pixels)) : scale;
}

} // namespace ocr
