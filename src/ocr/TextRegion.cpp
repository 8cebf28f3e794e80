#include "TextRegion.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <vector>

namespace ocr {

namespace {

// The small copy the search runs on: short side about this many pixels.
constexpr double kSearchShortSide = 300;
// Larger than any stroke on the small copy, smaller than a chip.
constexpr int kHatSize = 31;
// The top-hat is taken on bands of about this many pixels of the small copy.
constexpr int kBandPixels = 400'000;
// Lines whose polarity is judged against their box: more than the places ever chosen from them.
constexpr int kMostJudged = 32;

struct Shape
{
    double along, across; // centre, in line coordinates
    double start, end;    // along the line
    double size;          // across the line
};

struct Line
{
    std::vector<Shape> members;
    QRectF box; // line coordinates
    double size = 0;
    double tilt = 0; // across per along
    bool lightText = false;
    bool vertical = false;
    bool agrees = false; // its marks' polarity is that of the minority of its box
    bool dotted = false;
};

// The connected shapes of a mask, except solid blocks (pads, pins, glare): no character fills its box.
std::vector<QRect> componentBoxes(Pix *mask)
{
    std::vector<QRect> out;
    // Boxes alone: a picture of each of tens of thousands of shapes costs far more than the shapes.
    Boxa *boxa = pixConnCompBB(mask, 8);
    const int n = boxa ? boxaGetCount(boxa) : 0;
    for (int i = 0; i < n; ++i) {
        Box *box = boxaGetBox(boxa, i, L_CLONE);
        int x = 0, y = 0, w = 0, h = 0;
        boxGetGeometry(box, &x, &y, &w, &h);
        // Only a squarish shape may be a block. Its pixels are counted within its box, where a neighbour
        // reaching in is rare between characters, which keep apart.
        bool block = false;
        if (std::min(w, h) > 0.5 * std::max(w, h)) {
            l_int32 pixels = 0;
            block = pixCountPixelsInRect(mask, box, &pixels, nullptr) == 0 && pixels > 0.85 * w * h;
        }
        boxDestroy(&box);
        if (!block)
            out.emplace_back(x, y, w, h);
    }
    boxaDestroy(&boxa);
    return out;
}

int findRoot(std::vector<int> &parent, int i)
{
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// Shapes of like size, side by side along one axis, grouped into lines. Two shapes join only when the bigger
// is at most 1.5 times the smaller and they are near along and across the line, so each shape is compared
// only with those of its own or the next size class in the neighbouring cells of a grid larger than any
// joining distance: near-linear in the number of shapes, where comparing every pair took seconds on a
// picture of dots. Empty when stop answers yes.
std::vector<Line> groupLines(const std::vector<QRect> &boxes, bool vertical, double maxSize, const Stop &stop)
{
    std::vector<Shape> shapes;
    for (const QRect &b : boxes) {
        const double len = vertical ? b.height() : b.width();
        const double size = vertical ? b.width() : b.height();
        if (size < 8 || size > maxSize || len > 2.2 * size || len * size < 30)
            continue;
        const double start = vertical ? b.top() : b.left();
        const double across = (vertical ? b.left() : b.top()) + size / 2;
        shapes.push_back({start + len / 2, across, start, start + len, size});
    }
    std::vector<int> parent(shapes.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto join = [&](size_t i, size_t j) {
        const Shape &a = shapes[i], &b = shapes[j];
        const double big = std::max(a.size, b.size), small = std::min(a.size, b.size);
        if (big > 1.5 * small || std::abs(a.across - b.across) > 0.45 * big)
            return;
        const double gap = std::max(a.start, b.start) - std::min(a.end, b.end);
        if (gap < 1.3 * big)
            parent[size_t(findRoot(parent, int(i)))] = findRoot(parent, int(j));
    };
    // Sizes within 1.5 times of each other are at most one class apart.
    const auto sizeClass = [](double size) { return int(std::floor(std::log(size) / std::log(1.5))); };
    std::map<int, std::vector<size_t>> byClass;
    for (size_t i = 0; i < shapes.size(); ++i)
        byClass[sizeClass(shapes[i].size)].push_back(i);
    size_t compared = 0;
    for (const auto &[sizeK, members] : byClass) {
        // Of two shapes of this class or the next, the bigger is below 1.5^(k+2): joined ones lie less than
        // 3.5 times that apart along (gap plus half of each length) and 0.45 times that across.
        const double bound = std::pow(1.5, sizeK + 2);
        const double cellAlong = 3.5 * bound, cellAcross = 0.45 * bound;
        const auto cellOf = [&](const Shape &s) {
            return std::pair<int64_t, int64_t>(int64_t(std::floor(s.along / cellAlong)),
                                               int64_t(std::floor(s.across / cellAcross)));
        };
        std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> grid;
        for (const size_t i : members)
            grid[cellOf(shapes[i])].push_back(i);
        if (const auto next = byClass.find(sizeK + 1); next != byClass.end()) {
            for (const size_t i : next->second)
                grid[cellOf(shapes[i])].push_back(i);
        }
        for (const size_t i : members) {
            const auto [along, across] = cellOf(shapes[i]);
            for (int64_t da = -1; da <= 1; ++da) {
                for (int64_t dc = -1; dc <= 1; ++dc) {
                    const auto cell = grid.find({along + da, across + dc});
                    if (cell == grid.end())
                        continue;
                    for (const size_t j : cell->second) {
                        if (j != i)
                            join(i, j);
                    }
                    compared += cell->second.size();
                }
            }
            if (compared > 100'000) {
                compared = 0;
                if (stop())
                    return {};
            }
        }
    }
    std::vector<Line> lines(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        lines[size_t(findRoot(parent, int(i)))].members.push_back(shapes[i]);
    std::erase_if(lines, [](const Line &l) { return l.members.empty(); });
    for (Line &line : lines) {
        std::vector<double> sizes;
        double minStart = 1e9, maxEnd = -1e9, minAcross = 1e9, maxAcross = -1e9;
        double sa = 0, sc = 0, saa = 0, sac = 0;
        for (const Shape &s : line.members) {
            sizes.push_back(s.size);
            minStart = std::min(minStart, s.start);
            maxEnd = std::max(maxEnd, s.end);
            minAcross = std::min(minAcross, s.across - s.size / 2);
            maxAcross = std::max(maxAcross, s.across + s.size / 2);
            sa += s.along, sc += s.across, saa += s.along * s.along, sac += s.along * s.across;
        }
        std::nth_element(sizes.begin(), sizes.begin() + long(sizes.size() / 2), sizes.end());
        line.size = sizes[sizes.size() / 2];
        line.box = QRectF(minStart, minAcross, maxEnd - minStart, maxAcross - minAcross);
        const double n = double(line.members.size());
        const double var = saa - sa * sa / n;
        if (line.members.size() >= 2 && var > 1e-6)
            line.tilt = std::clamp((sac - sa * sc / n) / var, -0.3, 0.3);
        line.vertical = vertical;
    }
    return lines;
}

// The top-hat of small a band of columns at a time, each with the hat's reach on either side so that it
// comes out as on the whole: a long strip takes a while, and is stopped between bands.
PixPtr tophatInBands(Pix *small, int type, const Stop &stop)
{
    const int width = pixGetWidth(small), height = pixGetHeight(small);
    const int band = std::max(4 * kHatSize, kBandPixels / std::max(1, height));
    if (band >= width)
        return PixPtr(pixTophat(small, kHatSize, kHatSize, type));
    PixPtr out(pixCreateTemplate(small));
    for (int x = 0; out && x < width; x += band) {
        if (stop())
            return {};
        const int left = std::max(0, x - kHatSize), right = std::min(width, x + band + kHatSize);
        const PixPtr part = clipPix(small, QRect(left, 0, right - left, height));
        const PixPtr hat(part ? pixTophat(part.get(), kHatSize, kHatSize, type) : nullptr);
        if (!hat)
            return {};
        pixRasterop(out.get(), x, 0, std::min(band, width - x), height, PIX_SRC, hat.get(), x - left, 0);
    }
    return out;
}

// Bright marks of the small copy (after a top-hat that keeps the strokes), as foreground of a binary image.
PixPtr marks(Pix *small, bool lightText, const Stop &stop)
{
    PixPtr hat = tophatInBands(small, lightText ? L_TOPHAT_WHITE : L_TOPHAT_BLACK, stop);
    if (!hat)
        return {};
    pixInvert(hat.get(), hat.get());
    return otsuBinary(hat.get());
}

// Whether the marks around a line are light: text covers less of its box than the body does.
bool minorityIsLight(Pix *small, const Line &line)
{
    const QRectF r = line.vertical
                         ? QRectF(line.box.top(), line.box.left(), line.box.height(), line.box.width())
                         : line.box;
    const double m = 0.3 * line.size;
    const PixPtr part = clipPix(
        small, QRect(int(r.left() - m), int(r.top() - m), int(r.width() + 2 * m), int(r.height() + 2 * m)));
    if (!part || pixGetWidth(part.get()) < 16 || pixGetHeight(part.get()) < 16)
        return line.lightText;
    const PixPtr dark = otsuBinary(part.get());
    l_int32 count = 0;
    if (!dark || pixCountPixels(dark.get(), &count, nullptr) != 0)
        return line.lightText;
    return count > pixGetWidth(part.get()) * pixGetHeight(part.get()) / 2;
}

bool better(const Line &a, const Line &b)
{
    if (a.agrees != b.agrees)
        return a.agrees;
    if (a.members.size() != b.members.size())
        return a.members.size() > b.members.size();
    return a.size > b.size;
}

// Whether the two overlap by more than half of what they cover together.
bool mostlySame(const QRectF &a, const QRectF &b)
{
    const auto area = [](const QRectF &r) { return r.width() * r.height(); };
    const double common = area(a.intersected(b));
    return common > 0.5 * (area(a) + area(b) - common);
}

std::vector<TextRegion> linesOf(Pix *grey, int most, const Stop &stop)
{
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    if (width < 8 || height < 8)
        return {};
    const double scale =
        withinPixelBudget(std::min(4.0, kSearchShortSide / std::min(width, height)), width, height);
    PixPtr small(pixScale(grey, float(scale), float(scale)));
    if (!small || stop())
        return {};
    const double maxSize = 0.7 * std::min(pixGetWidth(small.get()), pixGetHeight(small.get()));

    std::vector<Line> all, ranked;
    size_t plainMost[2] = {0, 0}; // most shapes in a line of the unjoined marks, by polarity
    size_t mostMembers = 0;
    for (const bool light : {true, false}) {
        PixPtr mask = marks(small.get(), light, stop);
        if (!mask || stop())
            return {};
        // Dot-matrix marks become characters once their dots are joined.
        PixPtr joined(pixCloseBrick(nullptr, mask.get(), 5, 5));
        for (Pix *m : {mask.get(), joined.get()}) {
            if (stop())
                return {};
            const std::vector<QRect> boxes = componentBoxes(m);
            for (const bool vertical : {false, true}) {
                if (stop())
                    return {};
                std::vector<Line> lines = groupLines(boxes, vertical, maxSize, stop);
                for (Line &line : lines) {
                    line.lightText = light;
                    line.dotted = m == joined.get();
                    if (!line.dotted)
                        plainMost[light] = std::max(plainMost[light], line.members.size());
                    mostMembers = std::max(mostMembers, line.members.size());
                    ranked.push_back(line);
                }
                if (m == mask.get() || lines.size() < 64) // plenty of speckles: not worth keeping
                    all.insert(all.end(), lines.begin(), lines.end());
            }
        }
    }
    // Judged against the longest line of all, whichever was found first. A picture of many like rows (a
    // grid of dots) has more such lines than are ever chosen: the longest few are judged.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Line &a, const Line &b) { return a.members.size() > b.members.size(); });
    int judged = 0;
    for (Line &line : ranked) {
        if (line.members.size() < 2 || line.members.size() + 1 < mostMembers || judged == kMostJudged)
            break;
        if (stop())
            return {};
        line.agrees = minorityIsLight(small.get(), line) == line.lightText;
        ++judged;
    }
    std::stable_sort(ranked.begin(), ranked.end(), better);

    std::vector<TextRegion> out;
    std::vector<QRectF> taken; // the chosen lines, in the small copy's unturned coordinates
    const auto unturned = [](const Line &line, const QRectF &r) {
        return line.vertical ? QRectF(r.top(), r.left(), r.height(), r.width()) : r;
    };
    for (const Line &best : ranked) {
        if (int(out.size()) == most)
            break;
        if (!out.empty() && best.members.size() < 2)
            break;
        // A line much like a chosen one (the same marks joined, or the other polarity's edges of them) is
        // no new place to look; a smaller line inside a chosen one (text on a chip taken for a line of
        // pads) is.
        const QRectF own = unturned(best, best.box);
        if (std::any_of(taken.begin(), taken.end(), [&](const QRectF &t) { return mostlySame(t, own); }))
            continue;

        // Lines of like size beside the best one, overlapping it along the line: a date code.
        QRectF box = best.box;
        for (const Line &line : all) {
            if (line.vertical != best.vertical || line.lightText != best.lightText)
                continue;
            const double ratio = line.size / best.size;
            const double distance = std::abs(line.box.center().y() - best.box.center().y());
            const bool overlaps = line.box.left() < best.box.right() && line.box.right() > best.box.left();
            if (ratio > 0.55 && ratio < 1.8 && distance < 2.6 * best.size && overlaps)
                box = box.united(line.box);
        }
        const double margin = 0.7 * best.size;
        box.adjust(-margin, -margin, margin, margin);
        taken.push_back(own);
        box = unturned(best, box);
        const QRectF inImage(box.left() / scale, box.top() / scale, box.width() / scale,
                             box.height() / scale);

        TextRegion region;
        region.rect = inImage.toAlignedRect().intersected(QRect(0, 0, width, height));
        region.lightText = best.lightText;
        region.vertical = best.vertical;
        region.charHeight = best.size / scale;
        const double degrees = std::atan(best.tilt) * 180 / M_PI;
        region.tiltDegrees = best.vertical ? -degrees : degrees;
        region.dotted = best.dotted && 2 * plainMost[best.lightText] < best.members.size();
        out.push_back(region);
    }
    return out;
}

} // namespace

std::vector<TextRegion> findTextRegions(Pix *grey, int most, const Stop &given)
{
    // No stop given: the search runs to its end.
    const Stop stop = given ? given : Stop([] { return false; });
    std::vector<TextRegion> out = linesOf(grey, most, stop);
    // Bright pads or the chip itself can outshine faint marks on the whole picture; looked at alone, a
    // place found shows the marks it holds.
    const double whole = double(pixGetWidth(grey)) * pixGetHeight(grey);
    const size_t firstLevel = out.size();
    for (size_t i = 0; i < firstLevel && int(out.size()) < 2 * most; ++i) {
        const QRect r = out[i].rect;
        if (double(r.width()) * r.height() > 0.8 * whole)
            continue;
        if (stop())
            return out;
        const PixPtr part = clipPix(grey, r);
        if (!part)
            continue;
        for (TextRegion inner : linesOf(part.get(), 2, stop)) {
            inner.rect.translate(r.topLeft());
            const auto same = [&](const TextRegion &o) { return mostlySame(o.rect, inner.rect); };
            if (int(out.size()) < 2 * most && std::none_of(out.begin(), out.end(), same))
                out.push_back(inner);
        }
    }
    return out;
}

} // namespace ocr
