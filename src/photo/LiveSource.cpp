/*
 * Runs one camera or one video file at a time and passes its frames on through a shared sink.
 * Starting either first stops what ran before, then connects the error signals and sets running_
 * before the device starts. That flag gates the frames and the player's signals, so those that
 * arrive after a stop are dropped. Both kinds are taken down by the same release().
 */
#include "LiveSource.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>

void chooseMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

LiveSource::LiveSource(QObject *parent) : QObject(parent), sink_(std::make_unique<QVideoSink>())
{
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &LiveSource::onFrame);
}

LiveSource::~LiveSource()
{
    // The event loop may not run again for a deferred deletion, so the objects go now, while the
    // sink they feed still exists.
    release(false);
}

void LiveSource::startCamera(const QCameraDevice &device, const QSize &resolution)
{
    stop();
    camera_ = std::make_unique<QCamera>(device);
    QCameraFormat chosen;
    // Several formats can share a resolution; the highest frame rate wins, so 30 a second beats
    // 15. With no match the camera keeps its own format.
    for (const QCameraFormat &format : device.videoFormats()) {
        if (format.resolution() == resolution &&
            (chosen.isNull() || format.maxFrameRate() > chosen.maxFrameRate()))
            chosen = format;
    }
    if (!chosen.isNull())
        camera_->setCameraFormat(chosen);
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
        if (error == QCamera::NoError)
            return;
        // Stopped before the signal, so a receiver finds running() false and may start another
        // source from its handler.
        stop();
        Q_EMIT failed(text);
    });
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    running_ = true;
    camera_->start();
}

void LiveSource::startFile(const QString &path)
{
    stop();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setVideoSink(sink_.get());
    connect(player_.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                // One bad file can raise both an error and InvalidMedia. Whichever comes first
                // clears running_, so failed() goes out once.
                if (error == QMediaPlayer::NoError || !running_)
                    return;
                stop();
                Q_EMIT failed(text);
            });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (!running_)
            return;
        if (status == QMediaPlayer::InvalidMedia) {
            stop();
            Q_EMIT failed(QString());
        } else if (status == QMediaPlayer::EndOfMedia) {
            stop();
            Q_EMIT ended();
        }
    });
    running_ = true;
    // A file the back-end cannot open fails inside setSource, which stops this source there and then.
    player_->setSource(QUrl::fromLocalFile(path));
    // After a failure inside setSource(), player_ is already null.
    if (running_)
        player_->play();
}

void LiveSource::stop()
{
    release(true);
}

void LiveSource::release(bool later)
{
    running_ = false;
    // A camera or player may be stopped from inside its own signal: it goes when the event loop next runs.
    const auto drop = [this, later](auto &object) {
        if (!object)
            return;
        // Cut first: an object whose deletion is deferred lives on for a while and could still
        // signal this one.
        object->disconnect(this);
        if (later)
            object.release()->deleteLater();
        else
            object.reset();
    };
    if (session_) {
        session_->setVideoSink(nullptr);
        session_->setCamera(nullptr);
    }
    if (camera_)
        camera_->stop();
    if (player_) {
        player_->stop();
        player_->setVideoSink(nullptr);
    }
    drop(session_);
    drop(camera_);
    drop(player_);
}

void LiveSource::onFrame(const QVideoFrame &frame)
{
    if (!running_ || !frame.isValid())
        return;
    // Only a file has a player_, so the pointer tells the two kinds apart.
    Q_EMIT frameArrived(frame, player_ ? frame.startTime() : -1);
}
