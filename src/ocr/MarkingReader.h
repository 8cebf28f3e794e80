#pragma once

#include "EngineThreads.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ocr {

struct Reading
{
    QString text;       // the marking line, letters and digits only
    QString dateCode;   // a second line read apart (a date code), may be empty
    int confidence = 0; // 1 to 85: the share of such readings that were right, in percent
    int turn = 0;       // 0, 90, 180 or 270: clockwise quarter turns applied before reading
};

// Whether a line read under the marking looks like a date code, to be shown as one:
//   "2315", "A23", "X2315", "2315A" -> yes;   "8", "AB", "23", "1AM", "ABCD" -> no
bool looksLikeDateCode(const QString &line);

// Photos above this are refused before they are decoded.
inline constexpr int64_t kPhotoPixelLimit = 40'000'000;

// The photo at path, decoded; a null image and a one-line reason in *error for a missing file, a file
// that is not a readable image, or a picture above the pixel limit (checked before decoding).
QImage loadPhoto(const QString &path, QString *error);

// Whether a picture already decoded (pasted or dragged image data) is within the pixel limit; if not, the
// reason loadPhoto would give in *error.
bool photoWithinLimit(const QImage &image, QString *error);

// Where a marking most likely is nearest to point (image pixels), for a click on a whole board: the place to
// read, or a null rectangle when the picture holds none or cancelled answered yes.
QRect markingPlaceNear(const QImage &image, QPoint point, const std::function<bool()> &cancelled = {});

// One loaded engine, kept for later reads (loading costs more than a read). Not thread-safe: one reader
// per thread.
class MarkingReader
{
public:
    MarkingReader();
    ~MarkingReader();
    MarkingReader(const MarkingReader &) = delete;
    MarkingReader &operator=(const MarkingReader &) = delete;

    // False, with a reason, when the engine or its English model cannot be loaded.
    bool isAvailable(QString *error = nullptr);

    // Up to five readings, best first. box: the part of image the user marked, in image pixels (a null
    // rectangle means the whole image), read with a margin of most of its shorter side. cancelled is
    // polled at every step (the region search, each preparation, during each recognition); when it returns
    // true, read returns what it has so far (possibly nothing) promptly. So it does when the time budget runs
    // out, and stoppedAtBudget() then says so.
    std::vector<Reading> read(const QImage &image, const QRect &box = {},
                              const std::function<bool()> &cancelled = {});

    // How long one read may take before it stops with what it has: below what a user waits for, with room
    // for the recognition under way to notice.
    static constexpr int kDefaultBudgetMs = 3500;
    // The budget a new reader starts with: kDefaultBudgetMs, or QUORVEL_OCR_TIME_BUDGET_MS where a build
    // runs several times slower than the machine it was measured on (sanitizers, emulation).
    static int defaultTimeBudget();
    void setTimeBudget(int milliseconds) { budgetMs_ = milliseconds; }
    // Whether the last read stopped because its time budget ran out, its readings then those found by then.
    bool stoppedAtBudget() const { return stoppedAtBudget_; }

    // The fastest measured is the default; the others stay for measuring again.
    void setThreading(Threading threading) { threading_ = threading; }

private:
    struct Engine;
    // The second engine, loaded on first use; false when it cannot be.
    bool secondEngine();

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Engine> engine2_;
    int budgetMs_ = defaultTimeBudget();
    std::atomic<bool> stoppedAtBudget_ = false;
    Threading threading_ = Threading::TwoEngines;
};

} // namespace ocr
