#include "MarkingReader.h"

#include "LeptonicaImage.h"
#include "TextRegion.h"
#include "lookup/Lookalikes.h"
#include "platform/BoundedImage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <string>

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

bool photoWithinLimit(const QImage &image, QString *error)
{
    if (int64_t(image.width()) * image.height() <= kPhotoPixelLimit)
        return true;
    if (error)
        *error = tooManyPixels(image.size(), kPhotoPixelLimit);
    return false;
}

namespace {

// Characters this tall read best; the model was trained on text about this size at 300 dpi.
constexpr double kTargetCharHeight = 36;
constexpr int kPadding = 24;
constexpr int kMaxReadings = 5;
// Places that may hold the marking, read in turn: pads and a board's print also form lines of like shapes.
constexpr int kMaxPlaces = 3;
constexpr double kPlacePenalty = 15;
constexpr double kPolarityPenalty = 20;
constexpr double kDotPenalty = 5;
constexpr double kVoteWeight = 5;

struct Word
{
    QString text;
    double confidence;
};

struct Candidate
{
    QString text;
    QString dateCode;
    double score;
    int turn;
    QString folded; // as the search compares codes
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
        QString dateCode;
        if (i + 1 < lines.size()) {
            for (const Word &w : lines[i + 1])
                dateCode += w.text;
        }
        out.push_back({text, dateCode, weighted / double(text.size()) - penalty, turn, {}});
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
};

MarkingReader::MarkingReader() : engine_(std::make_unique<Engine>()) {}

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
    const auto stop = [&] { return cancelled && cancelled(); };
    std::vector<Candidate> found;
    const auto ranked = [&] {
        // Attempts that agree strengthen each other; readings the search takes for one another (a 0 for an
        // O) agree, and only the best of them is kept.
        QHash<QString, int> votes;
        for (Candidate &c : found) {
            c.folded = smartFoldLookalikes(c.text);
            ++votes[c.folded];
        }
        const auto total = [&](const Candidate &c) { return c.score + kVoteWeight * votes[c.folded]; };
        std::stable_sort(found.begin(), found.end(),
                         [&](const Candidate &a, const Candidate &b) { return total(a) > total(b); });
        std::vector<Reading> out;
        QSet<QString> seen;
        for (const Candidate &c : found) {
            if (int(out.size()) == kMaxReadings)
                break;
            if (seen.contains(c.folded))
                continue;
            seen.insert(c.folded);
            const int confidence = std::clamp(int(std::lround(total(c) - kVoteWeight)), 0, 100);
            out.push_back({c.text, c.dateCode, confidence, c.turn});
        }
        return out;
    };

    if (!isAvailable() || image.isNull())
        return {};
    const QRect area = box.isNull() ? image.rect() : box.intersected(image.rect());
    if (area.width() < 4 || area.height() < 4)
        return {};
    PixPtr grey = greyPix(area == image.rect() ? image : image.copy(area));
    if (!grey)
        return {};

    // Reads darkText at the given scales and turns; a later place's readings count a little less.
    const auto attempt = [&](Pix *darkText, double scale, const std::vector<int> &turns, bool dotted,
                             double penalty) {
        // Smaller sizes too: characters the search measured too tall (joined to a neighbour, with the date
        // code, or blurred into the chip) still read.
        for (const double size : {1.0, 0.75, 0.55}) {
            PixPtr scaled(pixScale(darkText, float(scale * size), float(scale * size)));
            if (!scaled)
                continue;
            for (const int turn : turns) {
                PixPtr turned(pixRotateOrth(scaled.get(), turn / 90));
                if (!turned)
                    continue;
                auto [flat, binary] = readyToRead(turned.get(), dotted);
                for (Pix *pix : {binary.get(), flat.get()}) {
                    if (!pix)
                        continue;
                    if (stop())
                        return false;
                    std::vector<Candidate> read = engine_->recognise(pix, turn, cancelled);
                    for (Candidate &c : read)
                        c.score -= penalty;
                    found.insert(found.end(), read.begin(), read.end());
                }
            }
        }
        return true;
    };

    const std::vector<TextRegion> regions = findTextRegions(grey.get(), kMaxPlaces);
    for (size_t i = 0; i < regions.size(); ++i) {
        const TextRegion &region = regions[i];
        const PixPtr darkText = clipPix(grey.get(), region.rect);
        if (!darkText)
            continue;
        const double scale = withinPixelBudget(std::clamp(kTargetCharHeight / region.charHeight, 0.2, 6.0),
                                               pixGetWidth(darkText.get()), pixGetHeight(darkText.get()));
        const std::vector<int> turns = region.vertical ? std::vector<int>{90, 270} : std::vector<int>{0, 180};
        // The polarity the search saw first; the other one too, as pads and glare can mislead it.
        for (const bool light : {region.lightText, !region.lightText}) {
            PixPtr polar(pixCopy(nullptr, darkText.get()));
            if (polar && light)
                pixInvert(polar.get(), polar.get());
            if (polar && std::abs(region.tiltDegrees) > 0.7)
                polar.reset(pixRotate(polar.get(), float(-region.tiltDegrees * M_PI / 180), L_ROTATE_AREA_MAP,
                                      L_BRING_IN_WHITE, 0, 0));
            if (!polar)
                continue;
            const double penalty =
                kPlacePenalty * double(i) + (light == region.lightText ? 0 : kPolarityPenalty);
            if (!attempt(polar.get(), scale, turns, region.dotted, penalty))
                return ranked();
            // Dots blurred together can pass for strokes, and strokes for dots: the other kind too.
            if (light == region.lightText &&
                !attempt(polar.get(), scale, turns, !region.dotted, penalty + kDotPenalty))
                return ranked();
        }
    }
    if (regions.empty()) {
        // Nothing that looks like a line of characters: the whole picture, at a size Tesseract copes with.
        const double scale =
            std::min(1.0, 1200.0 / std::max(pixGetWidth(grey.get()), pixGetHeight(grey.get())));
        attempt(grey.get(), scale, {0, 90, 180, 270}, false, 0);
    }
    return ranked();
}

} // namespace ocr
