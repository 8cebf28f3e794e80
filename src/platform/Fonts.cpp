#include "Fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace {
QFont makeFont(const QStringList &families, int pixelHeight, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
} // namespace

QFont yaheiFont(int pixelHeight, bool bold)
{
    return makeFont({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"),
                     QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")},
                    pixelHeight, bold, false);
}

QFont tahomaFont(int pixelHeight, bool bold, bool italic)
{
    return makeFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                     QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")},
                    pixelHeight, bold, italic);
}

QFont shrunkToFit(QFont font, const QString &text, int width, int smallestPixelHeight)
{
    while (font.pixelSize() > smallestPixelHeight && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}
