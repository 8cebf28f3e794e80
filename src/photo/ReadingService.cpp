#include "ReadingService.h"

class ReadingService::Worker : public QObject
{
public:
    explicit Worker(std::shared_ptr<std::atomic<std::uint64_t>> wanted) : wanted_(std::move(wanted)) {}

    ReadingOutcome read(std::uint64_t job, const QImage &image, QRect box, std::optional<QPoint> near)
    {
        ReadingOutcome outcome;
        outcome.job = job;
        const auto cancelled = [&] { return wanted_->load() != job; };
        if (!cancelled()) {
            // Made on this thread on first use: loading the engine costs more than a reading.
            if (!reader_)
                reader_ = std::make_unique<ocr::MarkingReader>();
            outcome.available = reader_->isAvailable(&outcome.unavailable);
            if (outcome.available && near)
                box = outcome.place = ocr::markingPlaceNear(image, *near, cancelled);
            if (outcome.available)
                outcome.readings = reader_->read(image, box, cancelled);
        }
        outcome.cancelled = cancelled();
        return outcome;
    }

private:
    std::shared_ptr<std::atomic<std::uint64_t>> wanted_;
    std::unique_ptr<ocr::MarkingReader> reader_;
};

ReadingService::ReadingService(QObject *parent)
    : QObject(parent), wanted_(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    worker_ = new Worker(wanted_);
    worker_->moveToThread(&thread_);
    // The engine is freed on the thread that made it.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("photo reading"));
    thread_.start();
}

ReadingService::~ReadingService()
{
    cancel();
    thread_.quit();
    thread_.wait();
}

std::uint64_t ReadingService::start(const QImage &image, const QRect &box)
{
    return startJob(image, box, std::nullopt);
}

std::uint64_t ReadingService::startNear(const QImage &image, QPoint point)
{
    return startJob(image, {}, point);
}

std::uint64_t ReadingService::startJob(const QImage &image, const QRect &box, std::optional<QPoint> near)
{
    const std::uint64_t job = ++lastJob_;
    wanted_->store(job);
    ++running_;
    Worker *worker = worker_;
    // The service outlives every job (its destructor waits for the thread), and an answer still queued
    // when it goes is dropped with it.
    QMetaObject::invokeMethod(
        worker,
        [this, worker, job, image, box, near] {
            ReadingOutcome outcome = worker->read(job, image, box, near);
            QMetaObject::invokeMethod(
                this,
                [this, outcome = std::move(outcome)] {
                    --running_;
                    Q_EMIT finished(outcome);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return job;
}

void ReadingService::cancel()
{
    wanted_->store(0);
}
