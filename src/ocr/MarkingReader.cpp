#include "MarkingReader.h"

#include "LeptonicaImage.h"
#include "TextRegion.h"
#include "lookup/Lookalikes.h"
#include "platform/BoundedImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

namespace ocr {

QImage loadPhoto(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QCoreApplication::translate("MarkingReader", "%1：%2").arg(path, reason);
        return QImage();
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QCoreApplication::translate("MarkingReader", "文件不存在"));
    if (info.isDir())
        return fail(QCoreApplication::translate("MarkingReader", "是文件夹，不是图片"));
    QImageReader reader(path);
    reader.setAutoTransform(true); // a phone photo's stored orientation
    QString reason;
    QImage image = readBoundedImage(reader, kPhotoPixelLimit, &reason);
    return image.isNull() ? fail(reason) : image;
}

bool looksLikeDateCode(const QString &line)
{
    static const QRegularExpression dateCode(QStringLiteral("^([0-9]{4}|[A-Z][0-9]{2,4}|[0-9]{2,4}[A-Z])$"));
    return dateCode.match(line).hasMatch();
}

bool photoWithinLimit(const QImage &image, QString *error)
{
    if (int64_t(image.width()) * image.height() <= kPhotoPixelLimit)
        return true;
    if (error)
        *error = tooManyPixels(image.size(), kPhotoPixelLimit);
    return false;
}

QRect markingPlaceNear(const QImage &image, QPoint point, const std::function<bool()> &cancelled)
{
    const Stop stop = [&] { return cancelled && cancelled(); };
    const PixPtr grey = image.isNull() ? nullptr : greyPix(image, stop);
    if (!grey || stop())
        return {};
    // A board holds many parts: as many places as a board photo shows of them.
    QRect nearest;
    double shortest = 0;
    for (const TextRegion &region : findTextRegions(grey.get(), 24, stop)) {
        const QRect &r = region.rect;
        const double dx = std::max({r.left() - point.x(), 0, point.x() - r.right()});
        const double dy = std::max({r.top() - point.y(), 0, point.y() - r.bottom()});
        const double distance = std::hypot(dx, dy);
        if (nearest.isNull() || distance < shortest) {
            nearest = r;
            shortest = distance;
        }
    }
    return stop() ? QRect() : nearest;
}

namespace {

// Characters this tall read best; the model was trained on text about this size at 300 dpi.
constexpr double kTargetCharHeight = 36;
constexpr int kPadding = 24;
// The engine lays out a whole picture before it reads, and cannot be stopped meanwhile: a place is read at
// most this large, a line of a marking far less.
constexpr double kReadPixelBudget = 1'500'000;
constexpr int kMaxReadings = 5;
// Places that may hold the marking, read in turn: pads and a board's print also form lines of like shapes.
constexpr int kMaxPlaces = 3;
constexpr double kPlacePenalty = 15;
constexpr double kPolarityPenalty = 20;
constexpr double kDotPenalty = 5;
constexpr double kVoteWeight = 5;
constexpr double kUpsideDownPenalty = 8;
// Readings of one folded text, from two ways of reading at least, that end the reading early.
constexpr int kSettlingVotes = 4;
// What a text loses each time it is read as the line under another.
constexpr double kUnderPenalty = 5;
// A place whose surroundings are mostly this share of a board's colour is taken for print on the board.
constexpr double kBoardShare = 0.5;
constexpr double kBoardPenalty = 20;

// The share of a place's pixels in a circuit board's colours: solder mask is green or blue, and saturated,
// where a part's body is black, grey, beige or the yellow to brown of a tantalum capacitor. Sampled, at most
// a few thousand pixels.
double boardShare(const QImage &image, const QRect &place)
{
    const QRect r = place.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    const int step = std::max(1, int(std::sqrt(double(r.width()) * r.height() / 4000)));
    int board = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); y += step) {
        for (int x = r.left(); x <= r.right(); x += step) {
            const QColor c = image.pixelColor(x, y);
            const int hue = c.hsvHue();
            board += c.hsvSaturation() >= 64 && c.value() >= 24 && hue >= 70 && hue <= 260 ? 1 : 0;
            ++all;
        }
    }
    return all ? double(board) / all : 0;
}

// The confidence shown is the share of such readings that were the code, measured with bench_ocr on
// generated markings (tuning seeds; the held-out seeds give the same bands): a first reading barely ahead
// of the next was right about a third of the time, one 15 points ahead half the time, one 60 ahead three
// times in four; a reading behind the first about one time in seven, one far behind almost never. The
// score itself cannot tell a right reading from a steady misreading of another mark, so nothing is shown
// as surer than that.
int shownConfidence(bool first, double lead)
{
    const double share = first ? 30 + 55 * (1 - std::exp(-lead / 40)) : 2 + 14 * std::exp(lead / 40);
    return std::clamp(int(std::lround(share)), 1, 85);
}

struct Word
{
    QString text;
    double confidence;
};

// A place's picture as dark text on light, shared by the attempts that read it, possibly on two threads:
// the shared count is thread-safe where Leptonica's own is not.
using SharedPix = std::shared_ptr<Pix>;

SharedPix share(PixPtr pix)
{
    return SharedPix(pix.release(), PixDeleter());
}

// One way of reading a place; a later place's readings count a little less.
struct Attempt
{
    SharedPix darkText;
    double scale;
    std::vector<int> turns;
    bool dotted;
    double penalty;
};

struct Candidate
{
    QString text;
    QString dateCode;
    double score;
    int turn;
    QString folded;     // as the search compares codes
    size_t attempt = 0; // which way of reading read it
    QString below;      // the line read under it, folded; empty when none
};

QString lettersAndDigits(const char *utf8)
{
    QString out;
    for (const QChar c : QString::fromUtf8(utf8)) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
    }
    return out;
}

// Each line of an attempt as a reading of the marking, the line after it as its date code. Scored by mean
// character confidence less penalties for shapes a marking rarely has; stray marks (a pad, the chip's
// edge) read as lines of their own, so any line may be the marking.
std::vector<Candidate> judge(const std::vector<std::vector<Word>> &lines, int turn)
{
    std::vector<Candidate> out;
    const double crowded = lines.size() > 2 ? 5 * double(lines.size() - 2) : 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        QString text;
        double weighted = 0, penalty = crowded + 4 * double(i);
        for (const Word &w : lines[i]) {
            text += w.text;
            weighted += w.confidence * double(w.text.size());
            if (lines[i].size() > 1 && w.text.size() == 1)
                penalty += 10;
            if (w.text.size() > 6)
                penalty += 15;
        }
        if (text.size() < 2)
            continue;
        if (lines[i].size() > 3)
            penalty += 20;
        if (text.size() > 8)
            penalty += 20;
        // Upside down, most markings read as other letters just as clearly: a reading at half a turn has
        // to be clearly better to come first.
        if (turn == 180)
            penalty += kUpsideDownPenalty;
        QString below;
        if (i + 1 < lines.size()) {
            for (const Word &w : lines[i + 1])
                below += w.text;
        }
        const QString dateCode = looksLikeDateCode(below) ? below : QString();
        const double score = weighted / double(text.size()) - penalty;
        out.push_back({text, dateCode, score, turn, {}, 0, smartFoldLookalikes(below)});
    }
    return out;
}

// The usual width of the foreground's strokes: the mean distance of a stroke's pixels to its edge is about
// a quarter of its width.
double strokeWidth(Pix *binary)
{
    PixPtr distance(pixDistanceFunction(binary, 8, 8, L_BOUNDARY_BG));
    l_float32 mean = 0;
    if (!distance || pixGetAverageMasked(distance.get(), binary, 0, 0, 1, L_MEAN_ABSVAL, &mean) != 0)
        return 0;
    return 4 * double(mean) - 2;
}

// Black text on white: the image with its light background flattened, and that thresholded, thinned
// where the strokes are too bold, and joined where they are dots; both padded with white.
std::pair<PixPtr, PixPtr> readyToRead(Pix *darkText, bool dotted)
{
    PixPtr denoised(pixRankFilterGray(darkText, 3, 3, 0.5f));
    Pix *source = denoised ? denoised.get() : darkText;
    if (dotted) // grow the dark dots into strokes
        denoised.reset(pixErodeGray(source, 5, 5));
    source = denoised ? denoised.get() : darkText;
    const int hat = int(kTargetCharHeight * 1.5) | 1;
    PixPtr flat(pixTophat(source, hat, hat, L_TOPHAT_BLACK));
    if (!flat)
        return {};
    pixInvert(flat.get(), flat.get());
    PixPtr bin = otsuBinary(flat.get());
    if (bin) {
        // Very bold clean text makes Tesseract find no rows at all: erode strokes to a usual width.
        const double stroke = strokeWidth(bin.get());
        if (stroke > 7) {
            const int k = int(stroke - 5) + 1;
            bin.reset(pixErodeBrick(nullptr, bin.get(), k, k));
        }
    }
    PixPtr paddedGrey(pixAddBorder(flat.get(), kPadding, 255));
    PixPtr paddedBinary(bin ? pixAddBorder(bin.get(), kPadding, 0) : nullptr);
    return {std::move(paddedGrey), std::move(paddedBinary)};
}

struct Ranked
{
    const Candidate *candidate;
    double total;
    int votes; // readings of the same folded text
};

// The best of each folded text, best first, at most kMaxReadings; found is reordered.
std::vector<Ranked> rank(std::vector<Candidate> &found)
{
    // Attempts that agree strengthen each other; readings the search takes for one another (a 0 for an
    // O) agree, and only the best of them is kept.
    QHash<QString, int> votes;
    for (Candidate &c : found) {
        if (c.folded.isEmpty())
            c.folded = smartFoldLookalikes(c.text);
        ++votes[c.folded];
    }
    // A piece of a reading read on its own (14 of SS14, from a place that cut the rest off) speaks for
    // the whole reading too, at half a vote.
    QHash<QString, double> support;
    for (auto whole = votes.cbegin(); whole != votes.cend(); ++whole) {
        double s = whole.value();
        for (auto piece = votes.cbegin(); piece != votes.cend(); ++piece) {
            if (piece.key().size() >= 2 && piece.key().size() < whole.key().size() &&
                whole.key().contains(piece.key()))
                s += 0.5 * piece.value();
        }
        support.insert(whole.key(), s);
    }
    // The marking is the top line: a text read as the line under another (a date code, a batch) loses a
    // little each time, so that a date code read alone does not come before the code above it.
    QHash<QString, int> under;
    for (const Candidate &c : found) {
        if (!c.below.isEmpty())
            ++under[c.below];
    }
    const auto total = [&](const Candidate &c) {
        return c.score + kVoteWeight * support[c.folded] - kUnderPenalty * under.value(c.folded);
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const Candidate &a, const Candidate &b) { return total(a) > total(b); });
    std::vector<Ranked> best; // one of each folded text
    QSet<QString> seen;
    for (const Candidate &c : found) {
        if (int(best.size()) == kMaxReadings)
            break;
        if (!seen.contains(c.folded)) {
            seen.insert(c.folded);
            best.push_back({&c, total(c), votes[c.folded]});
        }
    }
    return best;
}

std::vector<Reading> readingsOf(const std::vector<Ranked> &best)
{
    // A reading is only as sure as its lead over the others: one close behind (an upside-down twin, a
    // look-alike) takes the certainty from both.
    std::vector<Reading> out;
    for (size_t k = 0; k < best.size(); ++k) {
        const Candidate &c = *best[k].candidate;
        // Alone, a reading leads nothing: no more sure than one barely ahead.
        const double rival = k == 0 ? (best.size() > 1 ? best[1].total : best[0].total) : best[0].total;
        out.push_back({c.text, c.dateCode, shownConfidence(k == 0, best[k].total - rival), c.turn});
    }
    return out;
}

// Whether the readings so far already agree: the first is ahead, read again and again by more than one way
// of reading. Measured on generated markings, reading on past that point almost never changed which three
// came first, and cost four times as long.
bool settled(std::vector<Candidate> &found)
{
    const std::vector<Ranked> best = rank(found);
    if (best.empty() || best[0].votes < kSettlingVotes)
        return false;
    if (best.size() > 1 && best[1].total >= best[0].total)
        return false;
    const QString &folded = best[0].candidate->folded;
    const size_t attempt = best[0].candidate->attempt;
    return std::any_of(found.begin(), found.end(),
                       [&](const Candidate &c) { return c.folded == folded && c.attempt != attempt; });
}

} // namespace

struct MarkingReader::Engine
{
    tesseract::TessBaseAPI api;
    bool tried = false;
    bool ready = false;
    QString error;

    bool start()
    {
        if (tried)
            return ready;
        tried = true;
        setMsgSeverity(L_SEVERITY_NONE);
        // The word lists only fit prose: a marking is no word. They must be off before the model loads.
        const std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file"};
        const std::vector<std::string> values{"0", "0", "/dev/null"};
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
            error = QCoreApplication::translate("MarkingReader",
                                                "无法加载文字识别引擎或其英文模型（tesseract-ocr-eng）");
            return false;
        }
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        api.SetVariable("tessedit_char_whitelist", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        api.SetVariable("user_defined_dpi", "300");
        ready = true;
        return true;
    }

    // cancelled, when set, is also asked while a recognition runs: one can take seconds.
    std::vector<Candidate> recognise(Pix *pix, int turn, const std::function<bool()> &cancelled)
    {
        api.SetImage(pix);
        tesseract::ETEXT_DESC monitor;
        if (cancelled) {
            monitor.cancel = [](void *data, int) {
                return (*static_cast<const std::function<bool()> *>(data))();
            };
            monitor.cancel_this = const_cast<std::function<bool()> *>(&cancelled);
        }
        if (api.Recognize(&monitor) != 0) {
            api.Clear();
            return {};
        }
        std::vector<std::vector<Word>> lines;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it && !it->Empty(tesseract::RIL_WORD)) {
            do {
                if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    lines.emplace_back();
                std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_WORD));
                const QString text = lettersAndDigits(utf8.get());
                if (!text.isEmpty())
                    lines.back().push_back({text, it->Confidence(tesseract::RIL_WORD)});
            } while (it->Next(tesseract::RIL_WORD));
        }
        std::erase_if(lines, [](const std::vector<Word> &l) { return l.empty(); });
        api.Clear();
        return judge(lines, turn);
    }

    // Reads the attempt's picture at one size, in each of its turns, into out; false when stopped on the way.
    bool attempt(const Attempt &a, double size, const Stop &stop, std::vector<Candidate> &out)
    {
        if (stop())
            return false;
        // A copy of its own: Leptonica counts a picture's users without a lock, and a clone taken inside
        // one of its calls would count on the shared one from two threads.
        const PixPtr own(pixCopy(nullptr, a.darkText.get()));
        if (!own)
            return true;
        PixPtr scaled(pixScale(own.get(), float(a.scale * size), float(a.scale * size)));
        if (!scaled)
            return true;
        for (const int turn : a.turns) {
            if (stop())
                return false;
            PixPtr turned(pixRotateOrth(scaled.get(), turn / 90));
            if (!turned)
                continue;
            auto [flat, binary] = readyToRead(turned.get(), a.dotted);
            for (Pix *pix : {binary.get(), flat.get()}) {
                if (!pix)
                    continue;
                if (stop())
                    return false;
                std::vector<Candidate> read = recognise(pix, turn, stop);
                for (Candidate &c : read)
                    c.score -= a.penalty;
                out.insert(out.end(), read.begin(), read.end());
            }
        }
        return true;
    }
};

MarkingReader::MarkingReader() : engine_(std::make_unique<Engine>()) {}

int MarkingReader::defaultTimeBudget()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("QUORVEL_OCR_TIME_BUDGET_MS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : kDefaultBudgetMs;
}

bool MarkingReader::secondEngine()
{
    if (!engine2_)
        engine2_ = std::make_unique<Engine>();
    return engine2_->start();
}

MarkingReader::~MarkingReader() = default;

bool MarkingReader::isAvailable(QString *error)
{
    const bool ready = engine_->start();
    if (!ready && error)
        *error = engine_->error;
    return ready;
}

std::vector<Reading> MarkingReader::read(const QImage &image, const QRect &box,
                                         const std::function<bool()> &cancelled)
{
    stoppedAtBudget_ = false;
    QElapsedTimer clock;
    clock.start();
    // Asked by two engines at once when there are two: the caller's callback is asked by one at a time.
    std::mutex asking;
    std::atomic<bool> stopped = false; // once, for good: a later poll never resumes
    const Stop stop = [&] {
        if (stopped)
            return true;
        const std::lock_guard lock(asking);
        if (!stopped && cancelled && cancelled())
            stopped = true;
        if (!stopped && clock.elapsed() > budgetMs_)
            stopped = stoppedAtBudget_ = true;
        return bool(stopped);
    };
    std::vector<Candidate> found;
    const auto ranked = [&] { return readingsOf(rank(found)); };

    if (!isAvailable() || image.isNull())
        return {};
    // A box drawn tight may cut into the characters at its edges, and what is read inside it then (a part of
    // each character) outvotes the rest: it is read with a margin around it, so that a tight and a loose box
    // read alike.
    std::vector<QRect> areas{image.rect()};
    if (!box.isNull()) {
        const QRect tight = box.intersected(image.rect());
        const int margin = std::max(6, int(0.8 * std::min(tight.width(), tight.height())));
        areas = {tight.adjusted(-margin, -margin, margin, margin).intersected(image.rect())};
    }
    // Every way of reading a place, in the order a single engine would try them: the likeliest first.
    std::vector<Attempt> attempts;
    for (const QRect &area : areas) {
        if (area.width() < 4 || area.height() < 4 || stop())
            continue;
        PixPtr grey = greyPix(area == image.rect() ? image : image.copy(area), stop);
        if (!grey || stop())
            continue;
        // Print on the board (part names, outlines) is lettering too, often clearer than the marking: places
        // on a board's colour are read after those on a part, and their readings count for less.
        struct Place
        {
            TextRegion region;
            double onBoard;
        };
        std::vector<Place> places;
        for (const TextRegion &region : findTextRegions(grey.get(), kMaxPlaces, stop))
            places.push_back({region, boardShare(image, region.rect.translated(area.topLeft()))});
        std::stable_partition(places.begin(), places.end(),
                              [](const Place &p) { return p.onBoard < kBoardShare; });
        for (size_t i = 0; i < places.size(); ++i) {
            if (stop())
                return ranked();
            const TextRegion &region = places[i].region;
            const PixPtr darkText = clipPix(grey.get(), region.rect);
            if (!darkText)
                continue;
            const double scale = withinPixelBudget(
                std::clamp(kTargetCharHeight / region.charHeight, 0.2, 6.0), pixGetWidth(darkText.get()),
                pixGetHeight(darkText.get()), kReadPixelBudget);
            const std::vector<int> turns =
                region.vertical ? std::vector<int>{90, 270} : std::vector<int>{0, 180};
            // The polarity the search saw first; the other one too, as pads and glare can mislead it.
            for (const bool light : {region.lightText, !region.lightText}) {
                if (stop())
                    return ranked();
                PixPtr polar(pixCopy(nullptr, darkText.get()));
                if (polar && light)
                    pixInvert(polar.get(), polar.get());
                if (polar && std::abs(region.tiltDegrees) > 0.7)
                    polar.reset(pixRotate(polar.get(), float(-region.tiltDegrees * M_PI / 180),
                                          L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
                if (!polar)
                    continue;
                const SharedPix shared = share(std::move(polar));
                const double penalty = kPlacePenalty * double(i) + kBoardPenalty * places[i].onBoard +
                                       (light == region.lightText ? 0 : kPolarityPenalty);
                attempts.push_back({shared, scale, turns, region.dotted, penalty});
                // Dots blurred together can pass for strokes, and strokes for dots: the other kind too.
                if (light == region.lightText)
                    attempts.push_back({shared, scale, turns, !region.dotted, penalty + kDotPenalty});
            }
        }
        if (places.empty() && !stop()) {
            // Nothing that looks like a line of characters: the whole picture, at a size Tesseract copes
            // with.
            const double scale =
                std::min(1.0, 1200.0 / std::max(pixGetWidth(grey.get()), pixGetHeight(grey.get())));
            attempts.push_back({share(std::move(grey)), scale, {0, 90, 180, 270}, false, 0});
        }
    }

    // Smaller sizes too: characters the search measured too tall (joined to a neighbour, with the date
    // code, or blurred into the chip) still read.
    struct Unit
    {
        size_t attempt;
        double size;
    };
    std::vector<Unit> units;
    for (size_t a = 0; a < attempts.size(); ++a) {
        for (const double size : {1.0, 0.75, 0.55})
            units.push_back({a, size});
    }
    // Each engine takes the next unit not yet taken; the readings are then gathered in the units' order,
    // so that how they were shared out never changes the ranking. Once the units read so far, taken in
    // order without a gap, have settled the reading, the rest are left: so only what that unbroken run
    // read is ranked, whichever engine finished first.
    std::vector<std::vector<Candidate>> results(units.size());
    std::vector<char> done(units.size(), 0);
    std::mutex gathering;
    size_t gathered = 0; // units [0, gathered) are in soFar
    std::vector<Candidate> soFar;
    std::atomic<bool> enough = false;
    const Stop stopUnit = [&] { return enough || stop(); };
    std::atomic<size_t> next{0};
    const bool serial = threading_ != Threading::OpenMp;
    const auto work = [&](Engine &engine) {
        holdOpenMpToThisThread(serial);
        for (size_t k = next++; k < units.size(); k = next++) {
            if (!engine.attempt(attempts[units[k].attempt], units[k].size, stopUnit, results[k]))
                break;
            for (Candidate &c : results[k])
                c.attempt = units[k].attempt;
            const std::lock_guard lock(gathering);
            done[k] = 1;
            // Judged after each unit as a single engine would, also when one finishing fills a gap of two.
            while (!enough && gathered < units.size() && done[gathered]) {
                soFar.insert(soFar.end(), results[gathered].begin(), results[gathered].end());
                ++gathered;
                enough = settled(soFar);
            }
        }
    };
    if (threading_ == Threading::TwoEngines && units.size() > 1 && secondEngine()) {
        std::thread helper(work, std::ref(*engine2_));
        work(*engine_);
        helper.join();
    } else {
        work(*engine_);
    }
    if (enough)
        results.resize(gathered);
    for (std::vector<Candidate> &r : results)
        found.insert(found.end(), r.begin(), r.end());
    return ranked();
}

} // namespace ocr
