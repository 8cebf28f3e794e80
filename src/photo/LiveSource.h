// Where live frames come from: a camera through a capture session, or a video file through a player, both
// into one video sink, so the code after it cannot tell them apart. Frames are handed on as they come; the
// source never waits for whoever takes them.
#pragma once

#include <QCameraDevice>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVideoFrame>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QVideoSink;

// Chooses the media back-end before the media library first loads one: FFmpeg's decodes H.264 and MJPEG
// with the libraries Qt Multimedia already links, and reads V4L2 cameras, where GStreamer's needs plugin
// packages Debian does not pull in. A QT_MEDIA_BACKEND the user set stays.
void chooseMediaBackend();

class LiveSource : public QObject
{
    Q_OBJECT

public:
    explicit LiveSource(QObject *parent = nullptr);
    ~LiveSource() override;

    // Opens the camera at resolution (a format of the camera's with it, the fastest) and starts it.
    void startCamera(const QCameraDevice &device, const QSize &resolution);
    // Plays the video file once, at its own speed.
    void startFile(const QString &path);
    // Stops the camera or the player at once; no frame follows.
    void stop();
    bool running() const { return running_; }

Q_SIGNALS:
    // Each new frame, on this object's thread; time in microseconds into a video file (-1 from a camera).
    void frameArrived(const QVideoFrame &frame, qint64 time);
    // The camera or the file failed (the back-end's own words, for a log line); the source is stopped.
    void failed(const QString &detail);
    // The video file has played to its end.
    void ended();

private:
    void onFrame(const QVideoFrame &frame);
    // Stops and lets go of the camera or player: at once, or (later) when the event loop next runs.
    void release(bool later);

    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaPlayer> player_;
    bool running_ = false;
};
