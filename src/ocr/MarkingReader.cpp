#include "MarkingReader.h"

#include "LeptonicaImage.h"
#include "TextRegion.h"
#include "platform/BoundedImage.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ocr {

QImage loadPhoto(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return QImage();
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("no such file"));
    if (info.isDir())
        return fail(QStringLiteral("is a folder"));
    QImageReader reader(path);
    reader.setAutoTransform(true); // a phone photo's stored orientation
    QString reason;
    QImage image = readBoundedImage(reader, photoPixelLimit, &reason);
    return image.isNull() ? fail(reason) : image;
}

namespace {

// Characters this tall read best; the model was trained on text about this size at 300 dpi.
constexpr double targetCharHeight = 36;
constexpr int padding = 24;
constexpr int maxReadings = 5;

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
        out.push_back({text, dateCode, weighted / double(text.size()) - penalty, turn});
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
    const int hat = int(targetCharHeight * 1.5) | 1;
    PixPtr flat(pixTophat(source, hat, hat, L_TOPHAT_BLACK));
    if (!flat)
        return {};
    pixInvert(flat.get(), flat.get());
    Pix *binary = nullptr;
    pixOtsuAdaptiveThreshold(flat.get(), pixGetWidth(flat.get()), pixGetHeight(flat.get()), 0, 0, 0.1f,
                             nullptr, &binary);
    PixPtr bin(binary);
    if (bin) {
        // Very bold clean text makes Tesseract find no rows at all: erode strokes to a usual width.
        const double stroke = strokeWidth(bin.get());
        if (stroke > 7) {
            const int k = int(stroke - 5) + 1;
            bin.reset(pixErodeBrick(nullptr, bin.get(), k, k));
        }
    }
    PixPtr paddedGrey(pixAddBorder(flat.get(), padding, 255));
    PixPtr paddedBinary(bin ? pixAddBorder(bin.get(), padding, 0) : nullptr);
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
            error = QStringLiteral("the text recognition engine or its English model (tesseract-ocr-eng) "
                                   "cannot be loaded");
            return false;
        }
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        api.SetVariable("tessedit_char_whitelist", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        api.SetVariable("user_defined_dpi", "300");
        ready = true;
        return true;
    }

    std::vector<Candidate> recognise(Pix *pix, int turn)
    {
        api.SetImage(pix);
        if (api.Recognize(nullptr) != 0)
            return {};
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

MarkingReader::MarkingReader() : engine_(new Engine) {}

MarkingReader::~MarkingReader()
{
    delete engine_;
}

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
        // Attempts that agree strengthen each other; each text appears once, at its best.
        QHash<QString, int> votes;
        for (const Candidate &c : found)
            ++votes[c.text];
        std::stable_sort(found.begin(), found.end(), [&](const Candidate &a, const Candidate &b) {
            return a.score + 5 * votes[a.text] > b.score + 5 * votes[b.text];
        });
        std::vector<Reading> out;
        for (const Candidate &c : found) {
            if (int(out.size()) == maxReadings)
                break;
            if (std::any_of(out.begin(), out.end(), [&](const Reading &r) { return r.text == c.text; }))
                continue;
            const int confidence = std::clamp(int(std::lround(c.score + 5 * (votes[c.text] - 1))), 0, 100);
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

    const std::optional<TextRegion> region = findTextRegion(grey.get());
    PixPtr darkText;
    double scale = 1;
    std::vector<int> turns{0, 90, 180, 270};
    if (region) {
        Box *clip =
            boxCreate(region->rect.x(), region->rect.y(), region->rect.width(), region->rect.height());
        darkText.reset(pixClipRectangle(grey.get(), clip, nullptr));
        boxDestroy(&clip);
        if (darkText && region->lightText)
            pixInvert(darkText.get(), darkText.get());
        if (darkText && std::abs(region->tiltDegrees) > 0.7)
            darkText.reset(pixRotate(darkText.get(), float(-region->tiltDegrees * M_PI / 180),
                                     L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        scale = std::clamp(targetCharHeight / region->charHeight, 0.2, 6.0);
        turns = region->vertical ? std::vector<int>{90, 270} : std::vector<int>{0, 180};
    } else {
        // Nothing that looks like a line of characters: the whole picture, at a size Tesseract copes with.
        darkText = std::move(grey);
        scale = std::min(1.0, 1200.0 / std::max(pixGetWidth(darkText.get()), pixGetHeight(darkText.get())));
    }
    if (!darkText)
        return {};
    // A second, smaller size: characters the search measured too tall (joined to a neighbour, or with
    // the date code) still read.
    for (const double size : {1.0, 0.75}) {
        PixPtr scaled(pixScale(darkText.get(), float(scale * size), float(scale * size)));
        if (!scaled)
            continue;
        for (const int turn : turns) {
            PixPtr turned(pixRotateOrth(scaled.get(), turn / 90));
            if (!turned)
                continue;
            auto [flat, binary] = readyToRead(turned.get(), region && region->dotted);
            for (Pix *pix : {binary.get(), flat.get()}) {
                if (!pix)
                    continue;
                if (stop())
                    return ranked();
                const std::vector<Candidate> read = engine_->recognise(pix, turn);
                found.insert(found.end(), read.begin(), read.end());
            }
        }
    }
    return ranked();
}

} // namespace ocr
