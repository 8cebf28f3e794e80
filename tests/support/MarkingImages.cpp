#include "MarkingImages.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace markings {

namespace {

struct FontFile
{
    const char *name;
    const char *path;
};

constexpr std::array<FontFile, 8> fontFiles{{
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"Liberation Mono Bold", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf"},
    {"OCR-A", "/usr/share/fonts/truetype/ocr-a/OCRA.ttf"},
    {"B612", "/usr/share/fonts/opentype/b612/B612-Regular.otf"},
    {"B612 Mono", "/usr/share/fonts/opentype/b612/B612Mono-Regular.otf"},
}};
constexpr int dotMatrix = int(fontFiles.size()); // the extra "font": dots

// Loaded from the files themselves, so that no substitute font stands in when one is missing.
QFont fontAt(int index, double pixelSize)
{
    static const std::array<QString, fontFiles.size()> families = [] {
        std::array<QString, fontFiles.size()> out;
        for (size_t i = 0; i < fontFiles.size(); ++i) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontFiles[i].path));
            const QStringList names = QFontDatabase::applicationFontFamilies(id);
            if (names.isEmpty()) // scripts/install-deps.sh installs them all
                qFatal("cannot load the font %s", fontFiles[i].path);
            out[i] = names.first();
        }
        return out;
    }();
    QFont font(families[size_t(index)]);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(QString::fromLatin1(fontFiles[size_t(index)].name).endsWith(QLatin1String("Bold")));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

class Dice
{
public:
    explicit Dice(uint32_t seed) : rng_(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    double normal(double sigma) { return std::normal_distribution<double>(0, sigma)(rng_); }

private:
    std::mt19937 rng_;
};

QString randomCode(Dice &dice, int length, bool digitsFirst)
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("0123456789");
    QString code;
    for (int i = 0; i < length; ++i) {
        const bool digit = (i == 0 && digitsFirst) || dice.chance(0.45);
        const QString &pool = digit ? digits : letters;
        code += pool[dice.between(0, int(pool.size()) - 1)];
    }
    return code;
}

// One character as a 5 x 7 grid of dots, sampled from a monospaced glyph.
void drawDotCharacter(QPainter &p, QChar c, QRectF cell, const QColor &ink)
{
    QImage glyph(50, 70, QImage::Format_Grayscale8);
    glyph.fill(0);
    {
        QPainter g(&glyph);
        QFont font = fontAt(2, 0);
        font.setPixelSize(88);
        font.setBold(true);
        g.setFont(font);
        g.setPen(Qt::white);
        const QFontMetricsF fm(font);
        const QRectF tight = fm.tightBoundingRect(QString(c));
        const double sy = 70.0 / tight.height(), sx = std::min(sy, 50.0 / tight.width());
        g.translate((50 - tight.width() * sx) / 2, 0);
        g.scale(sx, sy);
        g.translate(-tight.left(), -tight.top());
        g.drawText(QPointF(0, 0), QString(c));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double dx = cell.width() / 5, dy = cell.height() / 7;
    const double r = std::min(dx, dy) * 0.42;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            int sum = 0;
            for (int y = row * 10 + 2; y < row * 10 + 8; ++y)
                for (int x = col * 10 + 2; x < col * 10 + 8; ++x)
                    sum += glyph.constScanLine(y)[x];
            if (sum > 36 * 255 * 0.35)
                p.drawEllipse(QPointF(cell.left() + (col + 0.5) * dx, cell.top() + (row + 0.5) * dy), r, r);
        }
    }
}

// A line of text whose capitals are capHeight high, its top left at origin; returns its width.
// The font at a pixel size that makes its capitals capHeight tall.
QFont capFont(int font, double capHeight)
{
    QFont f = fontAt(font, capHeight);
    const double cap = QFontMetricsF(f).capHeight();
    f.setPixelSize(std::max(1, int(std::lround(capHeight * capHeight / std::max(1.0, cap)))));
    return f;
}

double lineWidth(const QString &text, int font, double capHeight)
{
    if (font == dotMatrix) {
        const double w = capHeight * 5 / 7, gap = capHeight * 2 / 7;
        return text.size() * (w + gap) - gap;
    }
    return QFontMetricsF(capFont(font, capHeight)).horizontalAdvance(text);
}

void drawLine(QPainter &p, const QString &text, int font, double capHeight, QPointF origin, const QColor &ink)
{
    if (font == dotMatrix) {
        const double w = capHeight * 5 / 7, gap = capHeight * 2 / 7;
        for (int i = 0; i < text.size(); ++i)
            drawDotCharacter(p, text[i], QRectF(origin.x() + i * (w + gap), origin.y(), w, capHeight), ink);
        return;
    }
    const QFont f = capFont(font, capHeight);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QPointF(origin.x(), origin.y() + QFontMetricsF(f).capHeight()), text);
}

void boxBlur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    // Two passes of a separable box approximate a Gaussian.
    for (int pass = 0; pass < 2; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            const QImage src = image.copy();
            const int w = image.width(), h = image.height();
            const int lines = axis == 0 ? h : w, len = axis == 0 ? w : h;
            for (int l = 0; l < lines; ++l) {
                for (int ch = 0; ch < 3; ++ch) {
                    auto at = [&](const QImage &img, int i) -> const uchar & {
                        const int x = axis == 0 ? i : l, y = axis == 0 ? l : i;
                        return img.constScanLine(y)[x * 4 + ch];
                    };
                    int sum = 0;
                    for (int i = -radius; i <= radius; ++i)
                        sum += at(src, std::clamp(i, 0, len - 1));
                    for (int i = 0; i < len; ++i) {
                        const int x = axis == 0 ? i : l, y = axis == 0 ? l : i;
                        image.scanLine(y)[x * 4 + ch] = uchar(sum / (2 * radius + 1));
                        sum += at(src, std::min(i + radius + 1, len - 1)) - at(src, std::max(i - radius, 0));
                    }
                }
            }
        }
    }
}

} // namespace

Marking generate(uint32_t seed, Difficulty difficulty)
{
    Dice dice(seed * 2654435761u + (difficulty == Difficulty::Hard ? 1 : 0));
    const bool hard = difficulty == Difficulty::Hard;
    Marking m;
    const int font = dice.between(0, dotMatrix);
    m.font =
        font == dotMatrix ? QStringLiteral("dot matrix") : QString::fromLatin1(fontFiles[size_t(font)].name);
    // Every throw in a statement of its own: the order of a call's arguments is the compiler's choice, and
    // each build must draw the same pictures. The order kept is the one g++ chose.
    const bool digitsFirst = dice.chance(0.5);
    const int length = dice.between(2, 5);
    m.code = randomCode(dice, length, digitsFirst);
    if (dice.chance(0.35))
        m.dateCode = randomCode(dice, 4, true);

    // Light on dark (laser marks on black epoxy) or dark on light (print on a pale body).
    const bool lightText = dice.chance(0.6);
    const int contrast = hard ? dice.between(55, 160) : dice.between(110, 190);
    const int body = lightText ? dice.between(15, 70) : dice.between(150, 225);
    const int inkLevel = std::clamp(lightText ? body + contrast : body - contrast, 0, 255);
    const QColor bodyColor(body, body, std::min(255, body + dice.between(0, 12)));
    const QColor ink(inkLevel, inkLevel, inkLevel);

    const double capHeight = hard ? dice.uniform(12, 40) : dice.uniform(16, 42);
    const double dateHeight = capHeight * dice.uniform(0.75, 1.0);
    const double lineGap = capHeight * dice.uniform(0.4, 0.9);

    // Measure the text, then size the chip around it.
    const double codeWidth = lineWidth(m.code, font, capHeight);
    const double dateWidth = m.dateCode.isEmpty() ? 0 : lineWidth(m.dateCode, font, dateHeight);
    const double textWidth = std::max(codeWidth, dateWidth);
    const double textHeight = capHeight + (m.dateCode.isEmpty() ? 0 : lineGap + dateHeight);
    const double chipW = textWidth + capHeight * dice.uniform(1.2, 3.0);
    const double chipH = textHeight + capHeight * dice.uniform(1.0, 2.5);
    const double margin = hard ? capHeight * dice.uniform(1.5, 5) : capHeight * dice.uniform(0.2, 0.8);
    const int width = int(chipW + 2 * margin), height = int(chipH + 2 * margin);

    QImage canvas(width, height, QImage::Format_RGB32);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (hard) { // a board with pads around the chip
            const int blue = dice.between(30, 80);
            const int green = dice.between(70, 130);
            const int red = dice.between(10, 60);
            canvas.fill(QColor(red, green, blue));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 190, 160));
            const int pads = dice.between(2, 4);
            for (int i = 0; i < pads; ++i) {
                const double x = margin + chipW * (i + 0.5) / pads - capHeight * 0.4;
                p.drawRect(QRectF(x, margin - capHeight * 0.8, capHeight * 0.8, capHeight * 0.8));
                p.drawRect(QRectF(x, margin + chipH, capHeight * 0.8, capHeight * 0.8));
            }
        } else {
            canvas.fill(bodyColor);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(bodyColor);
        p.drawRoundedRect(QRectF(margin, margin, chipW, chipH), capHeight * 0.2, capHeight * 0.2);
        const double top = margin + (chipH - textHeight) / 2;
        drawLine(p, m.code, font, capHeight, {margin + (chipW - codeWidth) / 2, top}, ink);
        if (!m.dateCode.isEmpty())
            drawLine(p, m.dateCode, font, dateHeight,
                     {margin + (chipW - dateWidth) / 2, top + capHeight + lineGap}, ink);
    }

    // A small tilt and a quarter turn.
    const double tilt = hard ? dice.uniform(-8, 8) : dice.uniform(-4, 4);
    m.turn = 90 * dice.between(0, 3);
    QTransform t;
    t.rotate(m.turn + tilt);
    QImage turned = canvas.transformed(t, Qt::SmoothTransformation);
    QImage framed(turned.size(), QImage::Format_RGB32);
    framed.fill(hard ? QColor(20, 90, 50) : bodyColor);
    {
        QPainter p(&framed);
        p.drawImage(0, 0, turned);
    }

    // Uneven light: a bright spot and a falling gradient.
    {
        QPainter p(&framed);
        const double radius = std::max(framed.width(), framed.height()) * dice.uniform(0.4, 1.0);
        const double y = dice.uniform(0, framed.height());
        const double x = dice.uniform(0, framed.width());
        QRadialGradient spot(QPointF(x, y), radius);
        const int strength = hard ? dice.between(20, 90) : dice.between(0, 35);
        spot.setColorAt(0, QColor(255, 255, 240, strength));
        spot.setColorAt(1, QColor(255, 255, 240, 0));
        p.fillRect(framed.rect(), spot);
    }

    boxBlur(framed, hard ? dice.between(0, std::max(1, int(capHeight / 12)))
                         : dice.between(0, capHeight > 24 ? 2 : 1));

    const double sigma = hard ? dice.uniform(2, 14) : dice.uniform(0, 7);
    for (int y = 0; y < framed.height(); ++y) {
        uchar *line = framed.scanLine(y);
        for (int x = 0; x < framed.width(); ++x) {
            const double n = dice.normal(sigma);
            for (int ch = 0; ch < 3; ++ch)
                line[x * 4 + ch] = uchar(std::clamp(int(line[x * 4 + ch] + n), 0, 255));
        }
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    framed.save(&buffer, "JPEG", hard ? dice.between(35, 85) : dice.between(60, 92));
    m.image = QImage::fromData(jpeg, "JPEG");
    return m;
}

const char *worstCaseName(WorstCase which)
{
    switch (which) {
    case WorstCase::DotGrid:
        return "dot grid 13333x300";
    case WorstCase::LongStrip:
        return "long strip 40000x1000";
    case WorstCase::Noise:
        return "noise 6000x6000";
    case WorstCase::TextClutter:
        return "text clutter 6000x4000";
    case WorstCase::LargePhoto:
        return "photo of 40 MP";
    }
    return "";
}

QImage worstCase(WorstCase which)
{
    Dice dice(uint32_t(which) + 77);
    switch (which) {
    case WorstCase::DotGrid: {
        QImage image(13'333, 300, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 2; y + 8 <= image.height(); y += 12) {
            for (int x = 2; x + 4 <= image.width(); x += 8) {
                for (int row = y; row < y + 8; ++row)
                    std::fill_n(image.scanLine(row) + x, 4, uchar(0));
            }
        }
        return image;
    }
    case WorstCase::LongStrip: {
        QImage image(40'000, 1'000, QImage::Format_Grayscale8);
        image.fill(40);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (double x = 50; x < image.width() - 400; x += 420)
            drawLine(p, QStringLiteral("1AM 2315"), 0, 40, {x, 480}, QColor(220, 220, 220));
        return image;
    }
    case WorstCase::Noise: {
        QImage image(6'000, 6'000, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = uchar(dice.between(0, 255));
        }
        return image;
    }
    case WorstCase::TextClutter: {
        QImage image(6'000, 4'000, QImage::Format_RGB32);
        image.fill(QColor(30, 100, 50));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < 3'000; ++i) {
            p.save();
            const double y = dice.uniform(0, image.height());
            const double x = dice.uniform(0, image.width());
            p.translate(x, y);
            p.rotate(90 * dice.between(0, 3));
            const bool digitsFirst = dice.chance(0.5);
            const int length = dice.between(1, 6);
            const QString code = randomCode(dice, length, digitsFirst);
            const double height = dice.uniform(10, 60);
            const int font = dice.between(0, dotMatrix - 1);
            drawLine(p, code, font, height, {0, 0}, QColor(230, 230, 220));
            p.restore();
        }
        return image;
    }
    case WorstCase::LargePhoto: {
        const QImage small = generate(5, Difficulty::Hard).image;
        const double scale = std::sqrt(39'500'000.0 / (double(small.width()) * small.height()));
        return small.scaled(int(small.width() * scale), int(small.height() * scale), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    }
    }
    return {};
}

} // namespace markings
