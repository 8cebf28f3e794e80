// Reads photos on a worker thread that keeps one reading engine loaded for later photos. One reading is
// wanted at a time: starting another or cancelling makes the engine's cancel callback answer yes, so the
// one under way returns promptly; nothing here ever waits for it, except the destructor.
#pragma once

#include "ocr/MarkingReader.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct ReadingOutcome
{
    std::uint64_t job = 0;
    std::vector<ocr::Reading> readings; // best first
    bool available = true;              // false when the engine or its model could not be loaded
    QString unavailable;                // then why
    bool cancelled = false;             // a later reading or a cancel came first: nothing is shown
    QRect place;                        // for a reading near a point: the place read, or null for none
};
Q_DECLARE_METATYPE(ReadingOutcome)

class ReadingService : public QObject
{
    Q_OBJECT

public:
    explicit ReadingService(QObject *parent = nullptr);
    // Cancels and waits for the reading under way (the engine polls its cancel callback between attempts and
    // during each).
    ~ReadingService() override;

    // Starts reading image (limited to box, in image pixels, when not null); the reading before it is
    // cancelled. Returns the job number that finished() reports.
    std::uint64_t start(const QImage &image, const QRect &box);
    // Starts reading the place nearest to point (image pixels) where a marking may be; the whole image
    // when there is none.
    std::uint64_t startNear(const QImage &image, QPoint point);
    void cancel();
    bool busy() const { return running_ > 0; }

Q_SIGNALS:
    // On the thread of this object, once for every job started, cancelled ones included.
    void finished(const ReadingOutcome &outcome);

private:
    std::uint64_t startJob(const QImage &image, const QRect &box, std::optional<QPoint> near);

    class Worker;
    QThread thread_;
    Worker *worker_ = nullptr;
    std::shared_ptr<std::atomic<std::uint64_t>> wanted_; // the job still wanted; 0 for none
    std::uint64_t lastJob_ = 0;
    int running_ = 0; // jobs started and not yet reported
};
