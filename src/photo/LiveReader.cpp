/*
 * Feeds video frames one at a time to the reading service and votes on the results. offer()
 * overwrites the single waiting frame and starts a reading when none is under way. onFinished()
 * matches a result to its job number, votes, then takes up the waiting frame.
 */
#include "LiveReader.h"

#include "photo/ReadingService.h"

LiveReader::LiveReader(ReadingService *service, QObject *parent) : QObject(parent), service_(service)
{
    connect(service_, &ReadingService::finished, this, &LiveReader::onFinished);
}

void LiveReader::offer(const QVideoFrame &frame, qint64 time)
{
    if (broken_)
        return;
    frame_ = frame;
    frameTime_ = time;
    if (job_ == 0)
        readNext();
}

void LiveReader::setBox(const QRect &box)
{
    box_ = box;
    // A reading of the old box would vote among the new box's frames.
    if (job_ != 0)
        service_->cancel();
    // Zeroed at once, so a late result of the cancelled job fails the match in onFinished().
    job_ = 0;
    vote_.clear();
}

void LiveReader::stop()
{
    if (job_ != 0)
        service_->cancel();
    job_ = 0;
    frame_ = QVideoFrame();
    vote_.clear();
    broken_ = false;
    framesRead_ = 0;
}

void LiveReader::readNext()
{
    // Converted only now: most frames are never read.
    const QImage image = frame_.toImage();
    // Kept apart because offer() may overwrite frameTime_ while this frame is being read.
    readingTime_ = frameTime_;
    frame_ = QVideoFrame();
    if (image.isNull())
        return;
    job_ = service_->start(image, box_.intersected(image.rect()));
}

void LiveReader::onFinished(const ReadingOutcome &outcome)
{
    if (outcome.job != job_ || job_ == 0)
        return;
    job_ = 0;
    if (!outcome.available) {
        broken_ = true;
        frame_ = QVideoFrame();
        Q_EMIT unavailable(outcome.unavailable);
        return;
    }
    // A cancelled job casts no vote, but the waiting frame is still read.
    if (!outcome.cancelled) {
        ++framesRead_;
        if (vote_.add(outcome.readings))
            Q_EMIT steadyChanged(readingTime_);
    }
    if (frame_.isValid())
        readNext();
    else
        Q_EMIT becameIdle();
}
