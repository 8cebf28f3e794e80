/*
 * Draws synthetic photographs of chip markings together with the text they show, and oversized
 * images meant to be slow to process. A picture comes from one seeded Dice passed through every
 * step, so adding, removing or reordering a throw changes everything drawn after it. Both
 * generate() and varied() choose the text, size the chip around it, paint, turn, light, blur, add
 * noise and finish with JPEG. Text goes through drawLine(), which handles real fonts and dots
 * alike, and its widths come from lineWidth(), which must follow the same layout.
 */
#include "MarkingImages.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace markings {

namespace {

// The name is what a Marking reports as its font, and its ending "Bold" also selects the weight in
// fontAt(); the path is the file that gets loaded.
struct FontFile
{
    const char *name;
    const char *path;
};

// The clean and hard sets draw from the first eight (and dots); the varied set from all of them.
constexpr std::array<FontFile, 12> fontFiles{{
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"Liberation Mono Bold", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf"},
    {"OCR-A", "/usr/share/fonts/truetype/ocr-a/OCRA.ttf"},
    {"B612", "/usr/share/fonts/opentype/b612/B612-Regular.otf"},
    {"B612 Mono", "/usr/share/fonts/opentype/b612/B612Mono-Regular.otf"},
    {"Nimbus Sans Narrow", "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf"},
    {"Nimbus Sans Narrow Bold", "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Bold.otf"},
    {"Nimbus Mono PS", "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"},
    {"URW Gothic", "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf"},
}};
// The order of the table matters: moving an entry across this boundary changes which sets use it.
constexpr int firstSetFonts = 8;
// Not an index into fontFiles. Code that may hold it must test for it before reaching fontAt() or
// capFont(), which index the table unchecked.
constexpr int dotMatrix = -1; // the extra "font": dots

// Loaded from the files themselves, so that no substitute font stands in when one is missing.
QFont fontAt(int index, double pixelSize)
{
    // Runs once, on the first call, and loads all the files whichever index was asked for. Qt's
    // font database needs a QGuiApplication to exist by then.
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
    // QFont accepts only sizes above zero, so a requested 0 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    // Regular and bold files can share one family name, so the family alone does not tell them
    // apart and the weight has to be asked for.
    font.setBold(QString::fromLatin1(fontFiles[size_t(index)].name).endsWith(QLatin1String("Bold")));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The only source of randomness here. Each distribution is made afresh for its call, so nothing
// but the engine's state carries over from one throw to the next. The standard fixes the engine's
// sequence but not that of the distributions, so equal seeds give equal pictures only with the
// same standard library.
class Dice
{
public:
    explicit Dice(uint32_t seed) : rng_(seed) {}
    // Needs lo <= hi; callers whose upper bound is computed raise it with std::max first.
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    // Both ends are included, hence the size - 1 wherever an index is drawn.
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
void drawDotCharacter(QPainter &p, QChar c, QRectF cell, const QColor &ink, double dotSize = 0.42)
{
    // Ten pixels to a dot each way: 5 columns make 50, 7 rows make 70.
    QImage glyph(50, 70, QImage::Format_Grayscale8);
    glyph.fill(0);
    {
        QPainter g(&glyph);
        // Index 2 is the monospaced DejaVu Sans Mono; the size 0 is only a placeholder, replaced
        // on the next line.
        QFont font = fontAt(2, 0);
        font.setPixelSize(88);
        font.setBold(true);
        g.setFont(font);
        g.setPen(Qt::white);
        const QFontMetricsF fm(font);
        const QRectF tight = fm.tightBoundingRect(QString(c));
        // Stretches the glyph's tight box to the full height and limits its width to the grid. A
        // box 50 wide and 64 high gets sy = 1.09 but sx = 1.0; a narrow one such as "1" keeps its
        // proportions and is centred.
        const double sy = 70.0 / tight.height(), sx = std::min(sy, 50.0 / tight.width());
        // Painter transforms apply to the drawing in reverse order: the tight box is moved to the
        // origin, scaled, then centred.
        g.translate((50 - tight.width() * sx) / 2, 0);
        g.scale(sx, sy);
        g.translate(-tight.left(), -tight.top());
        g.drawText(QPointF(0, 0), QString(c));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double dx = cell.width() / 5, dy = cell.height() / 7;
    // A cell of 10 x 10 with dotSize 0.42 gives a radius of 4.2, leaving 1.6 between neighbours.
    // From 0.5 upwards the dots would touch.
    const double r = std::min(dx, dy) * dotSize;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            int sum = 0;
            // Only the inner 6 x 6 of each 10 x 10 block counts, so that a stroke grazing the edge
            // does not light the dot.
            for (int y = row * 10 + 2; y < row * 10 + 8; ++y)
                for (int x = col * 10 + 2; x < col * 10 + 8; ++x)
                    sum += glyph.constScanLine(y)[x];
            // The limit is 3213, so about 13 fully white pixels of the 36 are enough.
            if (sum > 36 * 255 * 0.35)
                p.drawEllipse(QPointF(cell.left() + (col + 0.5) * dx, cell.top() + (row + 0.5) * dy), r, r);
        }
    }
}

// A line of text whose capitals are capHeight high, its top left at origin; returns its width.
// The font at a pixel size that makes its capitals capHeight tall.
QFont capFont(int font, double capHeight)
{
    // Sets the capitals' height in place of the em size, by measuring once and scaling in
    // proportion. For capitals of 20, a font whose capitals measure 14 at 20 pixels is set to 400
    // / 14, rounded to 29. Sizes are whole pixels, so the result is close to capHeight rather than
    // exact.
    QFont f = fontAt(font, capHeight);
    const double cap = QFontMetricsF(f).capHeight();
    f.setPixelSize(std::max(1, int(std::lround(capHeight * capHeight / std::max(1.0, cap)))));
    return f;
}

// A dot character and its gap together are as wide as capHeight, and the last gap is taken off: at
// 14, three characters take 3 * 14 - 4 = 38. The proportions must stay equal to those in
// drawLine(), or centred text would drift.
double lineWidth(const QString &text, int font, double capHeight)
{
    if (font == dotMatrix) {
        const double w = capHeight * 5 / 7, gap = capHeight * 2 / 7;
        return text.size() * (w + gap) - gap;
    }
    return QFontMetricsF(capFont(font, capHeight)).horizontalAdvance(text);
}

// The origin is the top left of the capitals for dots and fonts alike, which lets callers stack
// lines without knowing which they have.
void drawLine(QPainter &p, const QString &text, int font, double capHeight, QPointF origin, const QColor &ink,
              double dotSize = 0.42)
{
    if (font == dotMatrix) {
        const double w = capHeight * 5 / 7, gap = capHeight * 2 / 7;
        for (int i = 0; i < text.size(); ++i)
            drawDotCharacter(p, text[i], QRectF(origin.x() + i * (w + gap), origin.y(), w, capHeight), ink,
                             dotSize);
        return;
    }
    const QFont f = capFont(font, capHeight);
    p.setFont(f);
    p.setPen(ink);
    // drawText() takes the baseline, so the top is moved down by the height the font really has
    // after rounding, not by the one requested.
    p.drawText(QPointF(origin.x(), origin.y() + QFontMetricsF(f).capHeight()), text);
}

// Works in place on images of four bytes a pixel, blurring the first three and leaving the fourth.
// A radius of 0 leaves the picture as it is.
void boxBlur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    // Two passes of a separable box approximate a Gaussian.
    for (int pass = 0; pass < 2; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            // Each direction reads from a copy, because the window still needs original values at
            // places already overwritten.
            const QImage src = image.copy();
            const int w = image.width(), h = image.height();
            const int lines = axis == 0 ? h : w, len = axis == 0 ? w : h;
            for (int l = 0; l < lines; ++l) {
                for (int ch = 0; ch < 3; ++ch) {
                    auto at = [&](const QImage &img, int i) -> const uchar & {
                        const int x = axis == 0 ? i : l, y = axis == 0 ? l : i;
                        return img.constScanLine(y)[x * 4 + ch];
                    };
                    // The window's sum is built once a line and then slid along, so the cost
                    // hardly depends on the radius. Beyond the ends the edge pixel is repeated.
                    int sum = 0;
                    for (int i = -radius; i <= radius; ++i)
                        sum += at(src, std::clamp(i, 0, len - 1));
                    for (int i = 0; i < len; ++i) {
                        const int x = axis == 0 ? i : l, y = axis == 0 ? l : i;
                        image.scanLine(y)[x * 4 + ch] = uchar(sum / (2 * radius + 1));
                        // Adds the pixel entering the window and drops the one leaving. With
                        // radius 1 the values 10, 40, 70 start with 10 + 10 + 40 = 60, then 120,
                        // then 180, and are written as 20, 40, 60.
                        sum += at(src, std::min(i + radius + 1, len - 1)) - at(src, std::max(i - radius, 0));
                    }
                }
            }
        }
    }
}

// Sensor noise of the given spread on every pixel, one throw a pixel.
void addNoise(Dice &dice, QImage &image, double sigma)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The same amount goes to all three channels, so the noise alters brightness and not
            // colour.
            const double n = dice.normal(sigma);
            // Clamped before the cast, since uchar would wrap: 250 + 9.7 must become 255, not 3.
            for (int ch = 0; ch < 3; ++ch)
                line[x * 4 + ch] = uchar(std::clamp(int(line[x * 4 + ch] + n), 0, 255));
        }
    }
}

// The picture as a camera saves it: compressed to JPEG at that quality and decoded again.
QImage throughJpeg(const QImage &image, int quality)
{
    // Encoded in memory; the decoded result carries the block artefacts of the chosen quality.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(jpeg, "JPEG");
}

// Declared early because generate() calls it; its definition is in the second unnamed namespace
// below, which is the same namespace as this one within a source file.
Marking varied(Dice &dice);

} // namespace

// Makes the clean and hard pictures itself and leaves the varied ones to varied(). Equal arguments
// repeat the same throws.
Marking generate(uint32_t seed, Difficulty difficulty)
{
    // The odd multiplier maps different seeds to different values even as the product wraps at 32
    // bits. Adding the difficulty gives one seed another picture in each set.
    Dice dice(seed * 2654435761u + uint32_t(difficulty));
    if (difficulty == Difficulty::Varied)
        return varied(dice);
    const bool hard = difficulty == Difficulty::Hard;
    Marking m;
    // The upper end is included, so 0 to 8 are nine equal choices and 8 stands for dots.
    const int pick = dice.between(0, firstSetFonts);
    const int font = pick == firstSetFonts ? dotMatrix : pick;
    m.font =
        font == dotMatrix ? QStringLiteral("dot matrix") : QString::fromLatin1(fontFiles[size_t(font)].name);
    // Every throw in a statement of its own: the order of a call's arguments is the compiler's choice, and
    // each build must draw the same pictures. The order kept is the one g++ chose.
    const bool digitsFirst = dice.chance(0.5);
    const int length = dice.between(2, 5);
    m.code = randomCode(dice, length, digitsFirst);
    // Otherwise the date stays empty, which the layout below takes as having no second line.
    if (dice.chance(0.35))
        m.dateCode = randomCode(dice, 4, true);

    // Light on dark (laser marks on black epoxy) or dark on light (print on a pale body).
    const bool lightText = dice.chance(0.6);
    // The difference in grey levels between ink and body, before clamping.
    const int contrast = hard ? dice.between(55, 160) : dice.between(110, 190);
    const int body = lightText ? dice.between(15, 70) : dice.between(150, 225);
    // The clamp can lower the contrast: a pale body of 150 with 190 would need ink at -40 and gets
    // 0.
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
    // The gap counts only when there is a second line to separate.
    const double textHeight = capHeight + (m.dateCode.isEmpty() ? 0 : lineGap + dateHeight);
    const double chipW = textWidth + capHeight * dice.uniform(1.2, 3.0);
    const double chipH = textHeight + capHeight * dice.uniform(1.0, 2.5);
    // A hard picture's margin is at least 1.5 capital heights, which leaves room for pads 0.8
    // high.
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
                // Pads are centred in equal shares of the chip's width: two sit at a quarter and
                // at three quarters.
                const double x = margin + chipW * (i + 0.5) / pads - capHeight * 0.4;
                p.drawRect(QRectF(x, margin - capHeight * 0.8, capHeight * 0.8, capHeight * 0.8));
                p.drawRect(QRectF(x, margin + chipH, capHeight * 0.8, capHeight * 0.8));
            }
        } else {
            // The same colour as the body, so a clean picture shows no chip outline.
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
    // Only the quarter turn is reported, in degrees clockwise; the tilt stays unknown to the
    // caller.
    m.turn = 90 * dice.between(0, 3);
    QTransform t;
    t.rotate(m.turn + tilt);
    QImage turned = canvas.transformed(t, Qt::SmoothTransformation);
    // The turned picture has empty corners outside the rotated canvas. Painting it over a filled
    // image closes them, and gives the four bytes a pixel that boxBlur() and addNoise() rely on.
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

    // The radius follows the lettering, so that small text is not wiped out: for a hard picture up
    // to 1 at 12 pixels and up to 3 at 36.
    boxBlur(framed, hard ? dice.between(0, std::max(1, int(capHeight / 12)))
                         : dice.between(0, capHeight > 24 ? 2 : 1));

    const double sigma = hard ? dice.uniform(2, 14) : dice.uniform(0, 7);
    // After the blur, which would otherwise smooth the noise away, and before JPEG, as in a
    // camera.
    addNoise(dice, framed, sigma);
    const int quality = hard ? dice.between(35, 85) : dice.between(60, 92);
    m.image = throughJpeg(framed, quality);
    return m;
}

namespace {

// How the varied set letters a line: a face (or dots), how much narrower than the face it is drawn, and how
// the ink is laid.
struct Lettering
{
    // An index into fontFiles, or dotMatrix.
    int font = 0;
    double stretch = 1;    // condensed below 1
    double dotSize = 0.42; // a dot's radius against its cell, for dots
};

// Takes the same stretch as drawLettered(), so that a condensed line is still centred by its real
// width.
double letteredWidth(const QString &text, const Lettering &l, double capHeight)
{
    return lineWidth(text, l.font, capHeight) * l.stretch;
}

void drawLettered(QPainter &p, const QString &text, const Lettering &l, double capHeight, QPointF origin,
                  const QColor &ink)
{
    p.save();
    // Moved first and scaled afterwards, so that the stretch narrows the letters without shifting
    // where the line starts. The saved state keeps it from reaching the next line.
    p.translate(origin);
    p.scale(l.stretch, 1);
    drawLine(p, text, l.font, capHeight, {0, 0}, ink, l.dotSize);
    p.restore();
}

// Low-frequency blotches of +-amplitude grey levels, as moulded epoxy and a worn board show.
void addMottle(Dice &dice, QImage &image, int amplitude, double grain)
{
    // One random grey for about every grain pixels, enlarged smoothly: 600 pixels at a grain of 30
    // come from 20 values. At least two each way leave something to blend between.
    const int w = std::max(2, int(image.width() / grain)), h = std::max(2, int(image.height() / grain));
    QImage small(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            small.scanLine(y)[x] = uchar(dice.between(0, 255));
    }
    const QImage big = small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        const uchar *m = big.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Maps 0..255 to an offset around zero: at amplitude 16 a value of 0 gives -16, 128
            // gives 0 and 255 gives 15.
            const int d = (int(m[x]) - 128) * amplitude / 128;
            for (int ch = 0; ch < 3; ++ch)
                line[x * 4 + ch] = uchar(std::clamp(line[x * 4 + ch] + d, 0, 255));
        }
    }
}

// Every throw a statement of its own, as everywhere here.
QColor randomColor(Dice &dice, std::pair<int, int> hue, std::pair<int, int> saturation,
                   std::pair<int, int> value)
{
    // Ranges include both ends and follow QColor's scales, hue 0 to 359 and the others 0 to 255.
    const int h = dice.between(hue.first, hue.second);
    const int s = dice.between(saturation.first, saturation.second);
    const int v = dice.between(value.first, value.second);
    return QColor::fromHsv(h, s, v);
}

// Has the same stages as generate() but more choices in each: twelve fonts, condensed lettering,
// coloured bodies, other text nearby, uneven ink and perspective. The Dice arrives already seeded.
Marking varied(Dice &dice)
{
    Marking m;
    // One throw decides the look: below 0.2 dotted, from there to 0.6 etched, the rest printed.
    const double look = dice.uniform(0, 1);
    Lettering lettering;
    if (look < 0.2) {
        lettering.font = dotMatrix;
        lettering.dotSize = dice.uniform(0.3, 0.5);
        m.font = QStringLiteral("dot matrix");
        m.look = QStringLiteral("dotted");
    } else {
        lettering.font = dice.between(0, int(fontFiles.size()) - 1);
        m.font = QString::fromLatin1(fontFiles[size_t(lettering.font)].name);
        m.look = look < 0.6 ? QStringLiteral("etched") : QStringLiteral("printed");
    }
    if (dice.chance(0.3))
        lettering.stretch = dice.uniform(0.65, 0.9);
    const bool digitsFirst = dice.chance(0.5);
    const int length = dice.between(2, 5);
    m.code = randomCode(dice, length, digitsFirst);
    // The throw inside the call is the only one among its arguments and happens before
    // randomCode() makes its own, so the order stays fixed.
    if (dice.chance(0.45))
        m.dateCode = randomCode(dice, 4, dice.chance(0.7));
    // Drawn but not stored in the Marking, so the picture can hold text that the result does not
    // mention.
    QString lot; // a third line: a lot or a maker's mark
    if (dice.chance(0.25)) {
        const int lotLength = dice.between(2, 4);
        lot = randomCode(dice, lotLength, dice.chance(0.5));
    }

    // Bodies: black epoxy, grey, pale ceramic, the tan of a tantalum capacitor.
    const int bodyKind = dice.between(0, 3);
    const bool etched = m.look == QLatin1String("etched");
    // Black bodies carry light text, ceramic and tan ones dark. Only grey makes a throw, so the
    // body kind also shifts the throws after it.
    const bool lightText = bodyKind == 0 || (bodyKind == 1 && dice.chance(0.8));
    const int contrast = dice.between(45, 190);
    const QColor bodyColor = bodyKind == 0   ? randomColor(dice, {200, 240}, {0, 30}, {12, 60})
                             : bodyKind == 1 ? randomColor(dice, {0, 359}, {0, 20}, {70, 130})
                             : bodyKind == 2 ? randomColor(dice, {30, 60}, {0, 40}, {170, 235})
                                             : randomColor(dice, {28, 45}, {150, 230}, {160, 230});
    const int body = qGray(bodyColor.rgb());
    const int inkLevel = std::clamp(lightText ? body + contrast : body - contrast, 0, 255);
    // A third of the body's saturation gives the ink a faint cast of the body's colour.
    const QColor ink = QColor::fromHsv(bodyColor.hsvHue(), bodyColor.hsvSaturation() / 3, inkLevel);

    // Capitals from 12 to 80 pixels, small ones as often as large.
    const double capHeight = std::exp(dice.uniform(std::log(12.0), std::log(80.0)));
    const double dateHeight = capHeight * dice.uniform(0.6, 1.0);
    const double lotHeight = capHeight * dice.uniform(0.5, 0.9);
    const double lineGap = capHeight * dice.uniform(0.3, 0.9);
    struct Line
    {
        QString text;
        double height;
        double width;
    };
    // The code always comes first and is never empty, so there is at least one line.
    std::vector<Line> lines{{m.code, capHeight, letteredWidth(m.code, lettering, capHeight)}};
    if (!m.dateCode.isEmpty())
        lines.push_back({m.dateCode, dateHeight, letteredWidth(m.dateCode, lettering, dateHeight)});
    if (!lot.isEmpty())
        lines.push_back({lot, lotHeight, letteredWidth(lot, lettering, lotHeight)});
    // Starts one gap below zero because the loop adds a gap for every line. Heights 30, 20 and 15
    // with gaps of 10 give 85, which is 65 and two gaps.
    double textWidth = 0, textHeight = -lineGap;
    for (const Line &l : lines)
        textWidth = std::max(textWidth, l.width), textHeight += l.height + lineGap;

    const double chipW = textWidth + capHeight * dice.uniform(0.8, 3.0);
    const double chipH = textHeight + capHeight * dice.uniform(0.8, 2.5);
    const bool board = dice.chance(0.45);
    // A board needs the wider margin for its leads and labels; without one, leads may be cut off
    // by the picture's edge.
    const double margin = capHeight * (board ? dice.uniform(1.5, 4) : dice.uniform(0.3, 1.2));
    const int width = int(chipW + 2 * margin), height = int(chipH + 2 * margin);
    const QRectF chip(margin, margin, chipW, chipH);

    QImage canvas(width, height, QImage::Format_RGB32);
    // Used again for the corners left empty by the turn, so the background continues there in the
    // same colour.
    const QColor around =
        board ? randomColor(dice, {90, 230}, {80, 220}, {30, 120}) : bodyColor.darker(dice.between(100, 160));
    canvas.fill(around);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        // Leads or pads beside the chip, and on a board its own white print nearby.
        const QColor metal = randomColor(dice, {30, 50}, {0, 60}, {150, 215});
        // On a board the leads are always drawn, and the second condition then makes no throw.
        if (board || dice.chance(0.5)) {
            p.setBrush(metal);
            const int leads = dice.between(1, 4);
            const double lead = capHeight * dice.uniform(0.4, 0.9);
            for (int i = 0; i < leads; ++i) {
                const double x = margin + chipW * (i + 0.5) / leads - lead / 2;
                p.drawRect(QRectF(x, margin - lead, lead, lead));
                p.drawRect(QRectF(x, margin + chipH, lead, lead));
            }
        }
        if (board) {
            // Labels such as "R47" are other text that a reader has to tell from the marking; they
            // are not reported either.
            const int labels = dice.between(0, 2);
            for (int i = 0; i < labels; ++i) {
                static const QString prefixes = QStringLiteral("RCUDQL");
                const QChar kind = prefixes[dice.between(0, int(prefixes.size()) - 1)];
                const QString label = kind + QString::number(dice.between(1, 99));
                const double h = capHeight * dice.uniform(0.4, 0.8);
                const bool left = dice.chance(0.5);
                const double y = dice.uniform(0, std::max(1.0, height - h));
                // The lower limits keep uniform()'s range from turning round. With a margin of 30
                // and h of 16, margin - 3 * h is -18, so the left range becomes 0 to 1 and the
                // right one 16 to 17.
                const double x = left ? dice.uniform(0, std::max(1.0, margin - 3 * h))
                                      : margin + chipW + dice.uniform(h, std::max(h + 1, margin - 2 * h));
                const int font = dice.between(0, firstSetFonts - 1);
                drawLine(p, label, font, h, {x, y}, QColor(225, 225, 210));
            }
        }
        const double corner = capHeight * dice.uniform(0.05, 0.4);
        // Painted after the leads and labels, so the body covers whatever reaches under it.
        p.setBrush(bodyColor);
        p.drawRoundedRect(chip, corner, corner);
        if (dice.chance(0.6)) { // a bevel: the top face a little lighter than the sloped rim
            const double rim = capHeight * dice.uniform(0.1, 0.35);
            p.setBrush(bodyColor.lighter(dice.between(103, 118)));
            p.drawRoundedRect(chip.adjusted(rim, rim, -rim, -rim), corner, corner);
        }
        if (dice.chance(0.4)) { // pin 1's dimple
            const double r = capHeight * dice.uniform(0.2, 0.4);
            // Comes before the lettering, so a dimple near the text lies beneath it.
            p.setBrush(bodyColor.darker(dice.between(115, 160)));
            p.drawEllipse(QPointF(chip.left() + 2 * r, chip.bottom() - 2 * r), r, r);
        }

        // The lettering on a layer of its own: etched ink is uneven, speckled where the laser hit less.
        QImage layer(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds arbitrary bytes; without this they would be blended onto the chip.
        layer.fill(Qt::transparent);
        {
            // This painter must end before the layer's bytes are changed directly, hence the inner
            // block.
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.setRenderHint(QPainter::TextAntialiasing);
            double y = margin + (chipH - textHeight) / 2;
            for (const Line &l : lines) {
                drawLettered(lp, l.text, lettering, l.height, {margin + (chipW - l.width) / 2, y}, ink);
                y += l.height + lineGap;
            }
        }
        if (etched) {
            const double floor = dice.uniform(0.35, 0.8);
            for (int y = 0; y < layer.height(); ++y) {
                uchar *line = layer.scanLine(y);
                for (int x = 0; x < layer.width() * 4; x += 4) {
                    // Untouched pixels are skipped without a throw, so the number of throws
                    // depends on how many pixels the letters cover, and a change in text rendering
                    // alters all that follows.
                    if (line[x + 3] == 0)
                        continue;
                    const double f = dice.uniform(floor, 1.0);
                    // Colour is stored multiplied by alpha, so all four bytes take the same
                    // factor. Halving alpha 200 and colour 120 to 100 and 60 keeps the hue and
                    // lets more of the body through.
                    for (int ch = 0; ch < 4; ++ch)
                        line[x + ch] = uchar(line[x + ch] * f);
                }
            }
        }
        p.drawImage(0, 0, layer);
    }
    const int mottle = dice.between(2, 16);
    const double grain = capHeight * dice.uniform(0.3, 2);
    // Applied once the painter is finished, over the whole canvas, so text, chip and surroundings
    // share the blotches.
    addMottle(dice, canvas, mottle, grain);

    // A tilt, a quarter turn and a camera not square to the part.
    const double tilt = dice.uniform(-10, 10);
    m.turn = 90 * dice.between(0, 3);
    QTransform t;
    if (dice.chance(0.6)) {
        // Each corner moves by up to k of the side: with 0.05 on a width of 600, at most 30
        // pixels.
        const double w = canvas.width(), h = canvas.height(), k = dice.uniform(0.02, 0.08);
        QPolygonF from{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
        QPolygonF to;
        for (const QPointF &c : from) {
            const double dx = dice.uniform(-k, k) * w;
            const double dy = dice.uniform(-k, k) * h;
            to << c + QPointF(dx, dy);
        }
        QTransform::quadToQuad(from, to, t);
    }
    // Multiplied on the right, so the perspective applies first and the rotation to its result.
    t *= QTransform().rotate(m.turn + tilt);
    const QImage turned = canvas.transformed(t, Qt::SmoothTransformation);
    QImage framed(turned.size(), QImage::Format_RGB32);
    framed.fill(around);
    {
        QPainter p(&framed);
        p.drawImage(0, 0, turned);
        // Light falling off across the picture, and sometimes a glare spot that washes part of it out.
        QLinearGradient fall(0, 0, framed.width(), framed.height());
        // Laid on after the turn, so the light always falls from the top left of the finished
        // picture, whichever way the text stands.
        fall.setColorAt(0, QColor(255, 255, 255, dice.between(0, 50)));
        fall.setColorAt(1, QColor(0, 0, 0, dice.between(0, 70)));
        p.fillRect(framed.rect(), fall);
        if (dice.chance(0.4)) {
            const double gx = dice.uniform(0, framed.width());
            const double gy = dice.uniform(0, framed.height());
            const double radius = std::max(framed.width(), framed.height()) * dice.uniform(0.1, 0.4);
            QRadialGradient glare(QPointF(gx, gy), radius);
            // At the strongest, 170 of 255, only a third of the contrast is left in the centre.
            glare.setColorAt(0, QColor(255, 255, 250, dice.between(60, 170)));
            glare.setColorAt(1, QColor(255, 255, 250, 0));
            p.fillRect(framed.rect(), glare);
        }
    }

    // Grows with the lettering: up to 1 for capitals of 12 pixels, up to 7 for 75.
    const int focusBlur = dice.between(0, std::max(1, int(capHeight / 10)));
    boxBlur(framed, focusBlur);
    const double sigma = dice.uniform(0, 12);
    addNoise(dice, framed, sigma);
    const int quality = dice.between(30, 95);
    m.image = throughJpeg(framed, quality);
    return m;
}

} // namespace

// The sizes are plain text and must be changed together with those in worstCase(). A value outside
// the enum gives an empty string.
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
    // A fixed seed for each case, so that timings compare the same image from run to run.
    Dice dice(uint32_t(which) + 77);
    switch (which) {
    case WorstCase::DotGrid: {
        QImage image(13'333, 300, QImage::Format_Grayscale8);
        image.fill(255);
        // Blobs 4 wide and 8 high, every 8 pixels across and 12 down: 1666 columns by 25 rows make
        // 41,650 separate shapes. The loop conditions keep each one whole inside the image.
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
        // The same text 95 times along one line, starting no nearer than 400 pixels to the right
        // edge.
        for (double x = 50; x < image.width() - 400; x += 420)
            drawLine(p, QStringLiteral("1AM 2315"), 0, 40, {x, 480}, QColor(220, 220, 220));
        return image;
    }
    case WorstCase::Noise: {
        QImage image(6'000, 6'000, QImage::Format_Grayscale8);
        // One throw for each of 36 million pixels, so making this image takes noticeable time
        // itself.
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
        // Codes land anywhere, in any quarter turn, and may overlap or run off the edge.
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
            const int font = dice.between(0, firstSetFonts - 1);
            drawLine(p, code, font, height, {0, 0}, QColor(230, 230, 220));
            p.restore();
        }
        return image;
    }
    case WorstCase::LargePhoto: {
        const QImage small = generate(5, Difficulty::Hard).image;
        // The root spreads the enlargement over both sides, which keeps the shape. A picture of
        // 400 x 300 is scaled by 18.14 to 7257 x 5442, just under 39.5 million pixels.
        const double scale = std::sqrt(39'500'000.0 / (double(small.width()) * small.height()));
        return small.scaled(int(small.width() * scale), int(small.height() * scale), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    }
    }
    // Reached only by a value outside the enum, which gives a null image.
    return {};
}

} // namespace markings
