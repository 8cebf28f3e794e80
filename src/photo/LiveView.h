// The photo window's live view: a camera chosen among those the media library finds, its picture shown as
// it comes and read continuously (LiveReader), the steady reading listed. Space or the freeze button
// turns the current frame into a photo of the window; Space again returns to the live picture. The last
// camera and resolution are the user's own settings (never the deployment's settings.ini).
#pragma once

#include <QCameraDevice>
#include <QImage>
#include <QObject>
#include <QVideoFrame>

#include <functional>

class LiveReader;
class LiveSource;
class PhotoWindow;
class QComboBox;
class QHBoxLayout;
class QPushButton;

class LiveView : public QObject
{
    Q_OBJECT

public:
    // Its controls go into row; showPhoto shows a frozen frame as the window's photo and reads it.
    LiveView(PhotoWindow *window, QHBoxLayout *row, std::function<void(const QImage &)> showPhoto);

    // Live: the camera's picture is in the window (not frozen, not stopped).
    bool isLive() const { return live_; }
    // A photo came in (dropped, pasted, opened): it replaces the live picture.
    void photoOpened();
    // Stops the camera and the reading at once (the window closes).
    void stop();
    // Plays a recording in place of the camera, through the same frame path (how tests and the benchmark
    // feed the window).
    void startVideo(const QString &path);

    QComboBox *cameraChoice = nullptr;
    QComboBox *resolutionChoice = nullptr;
    QPushButton *liveButton = nullptr;
    QPushButton *freezeButton = nullptr;
    LiveSource *source = nullptr;
    LiveReader *reader = nullptr;

private:
    void listCameras();
    void listResolutions();
    void startLive();
    void setLive(bool live);
    void toggleFreeze();
    void onFrame(const QVideoFrame &frame, qint64 time);
    void onSteady();
    void onCameraFailed();
    QCameraDevice chosenCamera() const;

    PhotoWindow *window_;
    std::function<void(const QImage &)> showPhoto_;
    QList<QCameraDevice> cameras_;
    bool live_ = false;   // frames reach the view and the reader
    bool frozen_ = false; // a frame was frozen as the photo; Space goes back to live
    bool freezing_ = false;
};
