// Reads live frames on the photo reading thread, never a queue of them: the newest frame is kept, and when
// a reading ends, that frame (if it came after the last one read) is read next. The readings are voted
// over the last frames (FrameVote); a change of the steady reading is reported.
#pragma once

#include "photo/FrameVote.h"

#include <QObject>
#include <QRect>
#include <QVideoFrame>

#include <cstdint>

class ReadingService;
struct ReadingOutcome;

class LiveReader : public QObject
{
    Q_OBJECT

public:
    // Reads on service's thread; the service may also read photos for others, between live readings.
    explicit LiveReader(ReadingService *service, QObject *parent = nullptr);

    // The newest frame (time: microseconds into a video file, or -1); read now when no reading is under way.
    void offer(const QVideoFrame &frame, qint64 time);
    // Reads only this part of later frames (frame pixels; null for the whole frame). Forgets the votes.
    void setBox(const QRect &box);
    // Cancels the reading under way (without waiting for it), forgets the newest frame and the votes.
    void stop();
    // No reading under way and no newer frame waiting.
    bool idle() const { return job_ == 0 && frame_.isValid() == false; }

    const FrameVote &vote() const { return vote_; }
    // Frames read since the last stop, for the benchmark's figures.
    int framesRead() const { return framesRead_; }

Q_SIGNALS:
    // The steady reading changed (vote().steady()); time: of the frame whose reading made it steady.
    void steadyChanged(qint64 time);
    // The engine could not be loaded: reading stops until the next stop().
    void unavailable(const QString &reason);
    // A reading ended and nothing waits to be read.
    void becameIdle();

private:
    void readNext();
    void onFinished(const ReadingOutcome &outcome);

    ReadingService *service_;
    FrameVote vote_;
    QVideoFrame frame_; // the newest frame not yet read; invalid when none
    qint64 frameTime_ = -1;
    qint64 readingTime_ = -1; // of the frame under reading
    QRect box_;
    std::uint64_t job_ = 0; // the reading under way; 0 when none
    bool broken_ = false;   // the engine is unavailable
    int framesRead_ = 0;
};
