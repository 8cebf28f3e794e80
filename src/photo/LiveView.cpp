/*
 * Adds live recognition to the photo window: the controls, and the path from camera frames to
 * listed readings. Each frame from the source is shown in the view and offered to the reader; when
 * the vote settles on a code, the reading list and status line are filled. Two flags hold the
 * mode: live_ while frames are shown, frozen_ while one of them is held as a photo. setLive()
 * brings flags, reader and buttons into line, and stops the source when turning off, so the
 * starting methods call it before they start the source.
 */
#include "LiveView.h"

#include "lookup/SearchHistory.h"
#include "photo/CameraRules.h"
#include "photo/LiveReader.h"
#include "photo/LiveSource.h"
#include "photo/PhotoView.h"
#include "photo/PhotoWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

namespace {

// The user's own settings file (beside the search history), in the user's configuration folder.
QSettings userSettings()
{
    return QSettings(SearchHistory::userSettingsPath(), QSettings::IniFormat);
}

const QString kCameraKey = QStringLiteral("Live/Camera");
const QString kResolutionKey = QStringLiteral("Live/Resolution");

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

LiveView::LiveView(PhotoWindow *window, QHBoxLayout *row, std::function<void(const QImage &)> showPhoto)
    : QObject(window), window_(window), showPhoto_(std::move(showPhoto))
{
    // Has to come before the first use of Qt Multimedia, which settles on its back-end then; the
    // source and the camera listing below already use it.
    chooseMediaBackend();
    cameraChoice = new QComboBox(window);
    cameraChoice->setObjectName(QStringLiteral("cameraChoice"));
    cameraChoice->setMinimumContentsLength(16);
    // The width follows the fixed 16 characters, not the longest camera name, so a long name
    // cannot stretch the row.
    cameraChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    resolutionChoice = new QComboBox(window);
    resolutionChoice->setObjectName(QStringLiteral("resolutionChoice"));
    resolutionChoice->setToolTip(
        QCoreApplication::translate("LiveView", "分辨率：超过200万像素只会让识别变慢"));
    liveButton = new QPushButton(QCoreApplication::translate("LiveView", "实时识别"), window);
    liveButton->setObjectName(QStringLiteral("liveButton"));
    liveButton->setCheckable(true);
    liveButton->setToolTip(QCoreApplication::translate("LiveView", "打开摄像头或显微镜，边看边识别"));
    freezeButton = new QPushButton(QCoreApplication::translate("LiveView", "定格"), window);
    freezeButton->setObjectName(QStringLiteral("freezeButton"));
    freezeButton->setToolTip(
        QCoreApplication::translate("LiveView", "按空格键把当前画面定格为照片，再按空格键回到实时画面"));
    row->addWidget(cameraChoice);
    row->addWidget(resolutionChoice);
    row->addWidget(liveButton);
    row->addWidget(freezeButton);

    // Source and reader are children of this object, while the controls above belong to the
    // window.
    source = new LiveSource(this);
    reader = new LiveReader(window->service, this);
    connect(source, &LiveSource::frameArrived, this, &LiveView::onFrame);
    connect(source, &LiveSource::failed, this, &LiveView::onCameraFailed);
    connect(reader, &LiveReader::steadyChanged, this, &LiveView::onSteady);
    connect(reader, &LiveReader::unavailable, this, [this](const QString &reason) {
        window_->status->setText(QCoreApplication::translate("LiveView", "照片识别不可用：%1").arg(reason));
    });
    connect(window->view, &PhotoView::boxChanged, this, [this](const QRect &box) {
        if (live_)
            reader->setBox(box);
    });
    // toggled also fires when code changes the button. setLive() blocks that, but the
    // setChecked(false) in startLive() does come back here and ends live mode.
    connect(liveButton, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            startLive();
        else
            setLive(false);
    });
    connect(freezeButton, &QPushButton::clicked, this, &LiveView::toggleFreeze);
    connect(new QShortcut(QKeySequence(Qt::Key_Space), window), &QShortcut::activated, this,
            &LiveView::toggleFreeze);
    // activated fires for the user's choice only, so refilling the box in listCameras() does not
    // overwrite the remembered camera.
    connect(cameraChoice, &QComboBox::activated, this, [this] {
        userSettings().setValue(kCameraKey, QString::fromUtf8(chosenCamera().id()));
        listResolutions();
        if (live_)
            startLive();
    });
    connect(resolutionChoice, &QComboBox::activated, this, [this] {
        userSettings().setValue(kResolutionKey, resolutionChoice->currentText());
        if (live_)
            startLive();
    });
    auto *devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::videoInputsChanged, this, [this] {
        // Read before listCameras() rebuilds the box, because chosenCamera() depends on its
        // current index. A different id afterwards ends live mode.
        const QByteArray running = live_ ? chosenCamera().id() : QByteArray();
        listCameras();
        if (!running.isEmpty() && chosenCamera().id() != running)
            onCameraFailed();
    });
    listCameras();
}

void LiveView::listCameras()
{
    cameras_ = QMediaDevices::videoInputs();
    cameraChoice->clear();
    const bool none = cameras_.isEmpty();
    if (none) {
        cameraChoice->addItem(QCoreApplication::translate("LiveView", "没有摄像头"));
        const QString group = missingVideoGroup(videoDeviceNodes());
        cameraChoice->setToolTip(
            group.isEmpty()
                ? QCoreApplication::translate("LiveView", "没有找到摄像头或USB显微镜。插上后会出现在这里。")
                : QCoreApplication::translate(
                      "LiveView", "摄像头设备没有读取权限：请把当前用户加入“%1”组，然后重新登录。")
                      .arg(group));
    } else {
        // The id of an unplugged camera matches nothing, which leaves the first camera chosen. The
        // setting itself is not changed, so the remembered camera is picked again once it is back.
        const QString remembered = userSettings().value(kCameraKey).toString();
        int chosen = 0;
        for (int i = 0; i < cameras_.size(); ++i) {
            cameraChoice->addItem(cameras_[i].description());
            if (QString::fromUtf8(cameras_[i].id()) == remembered)
                chosen = i;
        }
        cameraChoice->setCurrentIndex(chosen);
        cameraChoice->setToolTip(QCoreApplication::translate("LiveView", "选择摄像头或USB显微镜"));
    }
    cameraChoice->setEnabled(!none);
    liveButton->setEnabled(!none);
    listResolutions();
}

void LiveView::listResolutions()
{
    resolutionChoice->clear();
    QList<QSize> offered;
    // A camera offers the same resolution with several pixel formats and frame rates, so repeats
    // are skipped. A null device has no formats, which leaves the box empty and disabled.
    for (const QCameraFormat &format : chosenCamera().videoFormats()) {
        if (!offered.contains(format.resolution()))
            offered.append(format.resolution());
    }
    std::sort(offered.begin(), offered.end(), [](const QSize &a, const QSize &b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    // The size travels as item data, which startLive() reads back; the text is what gets stored in
    // the settings.
    for (const QSize &size : offered)
        resolutionChoice->addItem(sizeText(size), size);
    // "1600x1200" splits into two numbers. A missing or malformed value gives a size that is
    // invalid or not offered, and chooseResolution() passes over it.
    const QStringList remembered = userSettings().value(kResolutionKey).toString().split(QLatin1Char('x'));
    const QSize wanted =
        remembered.size() == 2 ? QSize(remembered[0].toInt(), remembered[1].toInt()) : QSize();
    // With nothing offered, indexOf() gives -1, which means no selection.
    resolutionChoice->setCurrentIndex(offered.indexOf(chooseResolution(offered, wanted)));
    resolutionChoice->setEnabled(!offered.isEmpty());
    freezeButton->setEnabled(live_ || frozen_);
}

QCameraDevice LiveView::chosenCamera() const
{
    const int index = cameraChoice->currentIndex();
    // The "no camera" item and the -1 of an empty box both fall outside cameras_ and give a null
    // device.
    return index >= 0 && index < cameras_.size() ? cameras_[index] : QCameraDevice();
}

void LiveView::startLive()
{
    const QCameraDevice camera = chosenCamera();
    if (camera.isNull()) {
        liveButton->setChecked(false);
        return;
    }
    // Checked before the camera is opened, so missing permission gets its own message and not the
    // general one of onCameraFailed().
    const QString group = missingVideoGroup(videoDeviceNodes());
    if (!group.isEmpty()) {
        window_->status->setText(
            QCoreApplication::translate("LiveView",
                                        "摄像头设备没有读取权限：请把当前用户加入“%1”组，然后重新登录。")
                .arg(group));
        liveButton->setChecked(false);
        return;
    }
    // Also runs when camera or resolution changes during live mode: the old votes are dropped
    // here, and startCamera() stops the old camera itself.
    setLive(true);
    source->startCamera(camera, resolutionChoice->currentData().toSize());
}

void LiveView::startVideo(const QString &path)
{
    // startFile() can fail before it returns, so live_ has to be set by then; set afterwards, it
    // would undo the setLive(false) of onCameraFailed().
    setLive(true);
    source->startFile(path);
}

void LiveView::setLive(bool live)
{
    live_ = live;
    frozen_ = false;
    reader->stop();
    if (!live)
        source->stop();
    if (liveButton->isChecked() != live) {
        // Unblocked, toggled would call startLive(), and playing a video file or leaving a frozen
        // frame would open the camera anew.
        const QSignalBlocker quiet(liveButton);
        liveButton->setChecked(live);
    }
    freezeButton->setEnabled(live);
    window_->turnLeftButton->setEnabled(!live && !window_->view->image().isNull());
    window_->turnRightButton->setEnabled(!live && !window_->view->image().isNull());
    if (live) {
        // A reading of the frame frozen before would land among the live ones.
        window_->stopReading();
        window_->readingList->clear();
        window_->status->setText(QCoreApplication::translate(
            "LiveView", "实时识别：对准贴片上的字符并调好焦距，可以用鼠标框选字符。按空格键定格。"));
    }
}

void LiveView::toggleFreeze()
{
    if (frozen_) {
        // The camera kept running behind the frozen frame.
        setLive(true);
        return;
    }
    if (!live_ || window_->view->image().isNull())
        return;
    // Cleared first, so frames that keep arriving no longer replace the picture being frozen. The
    // source is left running for a quick return.
    live_ = false;
    reader->stop();
    frozen_ = true;
    // If showPhoto_ leads back to photoOpened(), this flag keeps the frozen frame from being taken
    // for a newly opened photo, which would stop the camera and clear frozen_.
    freezing_ = true;
    showPhoto_(window_->view->image());
    freezing_ = false;
    freezeButton->setEnabled(true);
}

void LiveView::photoOpened()
{
    if (freezing_)
        return;
    // The test leaves the status line and buttons alone when only still photos are in use.
    if (live_ || frozen_)
        setLive(false);
}

void LiveView::stop()
{
    if (live_ || frozen_)
        setLive(false);
}

void LiveView::onFrame(const QVideoFrame &frame, qint64 time)
{
    // The source goes on delivering behind a frozen frame; those frames end here.
    if (!live_)
        return;
    // Converted for display on every frame, whereas the reader converts its copy only when it
    // starts a reading.
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    window_->view->setFrame(image);
    reader->offer(frame, time);
}

void LiveView::onSteady()
{
    window_->showReadings(reader->vote().steadyList());
    // steady() needs no test before it is dereferenced: the reader emits steadyChanged only after
    // add() returned true, and add() has set it by then.
    window_->status->setText(
        QCoreApplication::translate("LiveView", "稳定读数 %1。双击或按回车键智能查找；按空格键定格。")
            .arg(reader->vote().steady()->text));
}

void LiveView::onCameraFailed()
{
    // The last frame stays in the view.
    setLive(false);
    window_->status->setText(QCoreApplication::translate(
        "LiveView", "摄像头无法使用：它已断开，或正被其他程序占用。插好或关闭其他程序后，再点“实时识别”。"));
}
