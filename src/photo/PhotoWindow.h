// The photo window: the picture, a box the user may mark on it, quarter turns, and the engine's readings
// as a list to pick from. Reading is assisted, never silent: nothing reaches the search until the user
// picks a reading (double-click or Enter).
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

namespace ocr {
struct Reading;
}

struct PhotoInput;
struct ReadingOutcome;
class PhotoView;
class QLabel;
class QListWidget;
class QProgressBar;
class LiveView;
class QPushButton;
class ReadingService;

class PhotoWindow : public QWidget
{
    Q_OBJECT

public:
    // A window of its own, closed with its parent.
    explicit PhotoWindow(QWidget *parent = nullptr);

    // Shows the window with the photo and reads it. A file that cannot be loaded, or image data above the
    // pixel limit, leaves the picture as it was, with the reason in the status line; a reading of it under
    // way is cancelled.
    void open(const PhotoInput &input);
    // Shows the window as it is, in front; a reading that closing it cancelled starts again.
    void present();
    // Cancels the reading awaited, if any; its outcome is ignored.
    void stopReading();

    PhotoView *view = nullptr;
    QListWidget *readingList = nullptr;
    QLabel *status = nullptr;
    QProgressBar *busyBar = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *turnLeftButton = nullptr;
    QPushButton *turnRightButton = nullptr;
    QPushButton *addAsPartButton = nullptr;
    ReadingService *service = nullptr;
    LiveView *live = nullptr; // null where the build has no live view
    bool liveRunning() const;

    // Lists readings, best first, for the user to pick from.
    void showReadings(const std::vector<ocr::Reading> &readings);

Q_SIGNALS:
    // The user picked a reading: its marking text.
    void readingPicked(const QString &code);
    // The user asked to keep the current reading as a part of their own: its text, the picture and the box
    // marked on it (null: none).
    void addAsPartRequested(const QString &code, const QImage &image, const QRect &box);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void askToAddAsPart();
    void chooseFile();
    void pasteClipboard();
    void turn(int quarterTurns);
    void startReading();
    // A click on the picture: the marking nearest to point (image pixels).
    void startReadingNear(QPoint point);
    void showOutcome(const ReadingOutcome &outcome);
    void setBusy(bool busy);

    std::uint64_t job_ = 0;     // the reading awaited; 0 when none is
    bool resumeOnShow_ = false; // closing the window cancelled a reading
};
