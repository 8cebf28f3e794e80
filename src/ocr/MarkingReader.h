#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ocr {

struct Reading
{
    QString text;       // the marking line, letters and digits only
    QString dateCode;   // a second line read apart (a date code), may be empty
    int confidence = 0; // 0 to 100
    int turn = 0;       // 0, 90, 180 or 270: clockwise quarter turns applied before reading
};

// Photos above this are refused before they are decoded.
inline constexpr int64_t kPhotoPixelLimit = 40'000'000;

// The photo at path, decoded; a null image and a one-line reason in *error for a missing file, a file
// that is not a readable image, or a picture above the pixel limit (checked before decoding).
QImage loadPhoto(const QString &path, QString *error);

// Whether a picture already decoded (pasted or dragged image data) is within the pixel limit; if not, the
// reason loadPhoto would give in *error.
bool photoWithinLimit(const QImage &image, QString *error);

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
    // rectangle means the whole image). cancelled is polled between attempts and during each; when it returns
    // true, read returns what it has so far (possibly nothing) promptly.
    std::vector<Reading> read(const QImage &image, const QRect &box = {},
                              const std::function<bool()> &cancelled = {});

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace ocr
