/*
 * Takes a photo from a file, the clipboard, a drop or the live view, shows it, and has the reading
 * service read it in the background. The different sources meet in open(), which loads or checks
 * the picture and starts a reading; marking a box, clicking or turning the picture starts a new
 * one. job_ names the one reading awaited, and showOutcome drops an outcome for another job.
 * Readings are then listed, and the user's pick leaves through a signal.
 */
#include "PhotoWindow.h"

#include "PhotoInput.h"
#include "PhotoView.h"
#include "ReadingService.h"
#include "platform/WindowFrame.h"

#ifdef QUORVEL_LIVE_VIEW
#include "LiveView.h"
#endif

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTransform>
#include <QVBoxLayout>

namespace {

QString readingCaption(const ocr::Reading &reading)
{
    // One whole template a form, so that a translation may order and space the parts as its language wants.
    if (reading.dateCode.isEmpty())
        return QCoreApplication::translate("PhotoWindow", "%1    可信度 %2%")
            .arg(reading.text)
            .arg(reading.confidence);
    return QCoreApplication::translate("PhotoWindow", "%1    可信度 %2%    日期码 %3")
        .arg(reading.text)
        .arg(reading.confidence)
        .arg(reading.dateCode);
}

} // namespace

// Qt::Window makes this a top-level window although it has a parent; the parent still owns it and
// is what present() places it beside.
PhotoWindow::PhotoWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("photoWindow"));
    setWindowTitle(QCoreApplication::translate("PhotoWindow", "照片识别"));
    setAcceptDrops(true);
    resize(720, 480);

    service = new ReadingService(this);
    connect(service, &ReadingService::finished, this, &PhotoWindow::showOutcome);

    openButton = new QPushButton(QCoreApplication::translate("PhotoWindow", "打开照片…"), this);
    openButton->setObjectName(QStringLiteral("openButton"));
    turnLeftButton = new QPushButton(QCoreApplication::translate("PhotoWindow", "向左转"), this);
    turnLeftButton->setObjectName(QStringLiteral("turnLeftButton"));
    turnLeftButton->setToolTip(QCoreApplication::translate("PhotoWindow", "逆时针转90度"));
    turnRightButton = new QPushButton(QCoreApplication::translate("PhotoWindow", "向右转"), this);
    turnRightButton->setObjectName(QStringLiteral("turnRightButton"));
    turnRightButton->setToolTip(QCoreApplication::translate("PhotoWindow", "顺时针转90度"));

    view = new PhotoView(this);
    view->setObjectName(QStringLiteral("photoView"));
    view->setToolTip(QCoreApplication::translate(
        "PhotoWindow", "拖动鼠标框选贴片上的字符，只识别框内部分；单击一个元件，识别离单击处最近的字符"));

    readingList = new QListWidget(this);
    readingList->setObjectName(QStringLiteral("readingList"));
    readingList->setFixedWidth(230);
    // Each reading whole, a long one on two lines, never scrolled sideways out of sight.
    readingList->setWordWrap(true);
    readingList->setTextElideMode(Qt::ElideNone);
    readingList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    readingList->setResizeMode(QListView::Adjust);
    readingList->setToolTip(QCoreApplication::translate("PhotoWindow", "双击或按回车键，用这个代号智能查找"));

    addAsPartButton = new QPushButton(QCoreApplication::translate("PhotoWindow", "作为我的元件添加…"), this);
    addAsPartButton->setObjectName(QStringLiteral("addAsPartButton"));
    addAsPartButton->setEnabled(false);
    // The same request as the button, offered in the list's context menu, which shows the list's
    // own actions.
    auto *addAsPart = new QAction(addAsPartButton->text(), readingList);
    addAsPart->setObjectName(QStringLiteral("addAsMyPart"));
    readingList->addAction(addAsPart);
    readingList->setContextMenuPolicy(Qt::ActionsContextMenu);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText); // file names and the engine's reasons come from outside
    status->setWordWrap(true);
    busyBar = new QProgressBar(this);
    busyBar->setObjectName(QStringLiteral("busyBar"));
    // An empty range makes the bar show activity without a percentage, as no progress is reported
    // here.
    busyBar->setRange(0, 0);
    busyBar->setFixedWidth(120);
    busyBar->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addWidget(turnLeftButton);
    buttons->addWidget(turnRightButton);
    buttons->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(view, 1);
    auto *readingColumn = new QVBoxLayout;
    readingColumn->addWidget(readingList, 1);
    readingColumn->addWidget(addAsPartButton);
    middle->addLayout(readingColumn);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status, 1);
    bottom->addWidget(busyBar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
#ifdef QUORVEL_LIVE_VIEW
    auto *liveRow = new QHBoxLayout;
    // A frozen frame takes the same way as pasted image data, including the size limit. open()
    // calls photoOpened() on the live view in turn, so that call arrives while the live view's own
    // callback is still running.
    live = new LiveView(this, liveRow, [this](const QImage &frame) { open(PhotoInput{{}, frame}); });
    liveRow->addStretch();
    layout->addLayout(liveRow);
#endif
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(openButton, &QPushButton::clicked, this, &PhotoWindow::chooseFile);
    // Turns are counted clockwise, so three of them, 270 degrees, make one turn to the left.
    connect(turnLeftButton, &QPushButton::clicked, this, [this] { turn(3); });
    connect(turnRightButton, &QPushButton::clicked, this, [this] { turn(1); });
    // While live, the reader takes the box from the view with the next frame.
    connect(view, &PhotoView::boxChanged, this, [this] {
        if (!liveRunning())
            startReading();
    });
    connect(view, &PhotoView::clicked, this, [this](const QPoint &at) {
        if (!liveRunning())
            startReadingNear(at);
    });
    // Double-click or Enter, as the platform activates an item.
    connect(readingList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { Q_EMIT readingPicked(item->data(Qt::UserRole).toString()); });
    connect(addAsPartButton, &QPushButton::clicked, this, &PhotoWindow::askToAddAsPart);
    connect(addAsPart, &QAction::triggered, this, &PhotoWindow::askToAddAsPart);
    connect(readingList, &QListWidget::currentItemChanged, this, [this, addAsPart](QListWidgetItem *current) {
        addAsPartButton->setEnabled(current != nullptr);
        addAsPart->setEnabled(current != nullptr);
    });
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
            &PhotoWindow::pasteClipboard);

    turnLeftButton->setEnabled(false);
    turnRightButton->setEnabled(false);
    status->setText(QCoreApplication::translate(
        "PhotoWindow", "把贴片的照片拖到这里，或按 Ctrl+V 粘贴，或点击“打开照片…”。"));
}

// A path takes precedence over image data. The picture is loaded or checked before the view is
// touched, so a failure can leave the shown picture and its box in place. A null image after this
// step is the sign of failure, with the reason in error.
void PhotoWindow::open(const PhotoInput &input)
{
    QImage image = input.image;
    QString error;
    if (!input.path.isEmpty())
        image = ocr::loadPhoto(input.path, &error);
    else if (!ocr::photoWithinLimit(image, &error))
        image = QImage();
    // Whatever comes of it, a reading that closing cancelled is not resumed over it.
    resumeOnShow_ = false;
#ifdef QUORVEL_LIVE_VIEW
    if (live)
        live->photoOpened();
#endif
    if (image.isNull()) {
        // The picture shown stays, unread: a reading of it under way would only hide the reason.
        stopReading();
        status->setText(QCoreApplication::translate("PhotoWindow", "无法读取这张图片：%1").arg(error));
        present();
        return;
    }
    // Also drops the old box, whose pixels belonged to the previous picture, so the new photo is
    // read whole.
    view->setImage(image);
    turnLeftButton->setEnabled(true);
    turnRightButton->setEnabled(true);
    startReading();
    present();
}

// Showing a hidden window triggers showEvent, which may restart a cancelled reading. That is why
// open() clears resumeOnShow_ before it calls this.
void PhotoWindow::present()
{
    // Each time it opens, beside the main window and whole on the screen; while open, where the user put it.
    if (!isVisible() && parentWidget() != nullptr)
        placeBesideWindow(this, parentWidget()->window());
    show();
    raise();
    activateWindow();
}

void PhotoWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (resumeOnShow_) {
        // Cleared before the restart, so that one closing leads to one restart. The reading begins
        // anew from the picture and box the view now holds.
        resumeOnShow_ = false;
        startReading();
    }
}

void PhotoWindow::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QCoreApplication::translate("PhotoWindow", "打开照片"), QString(),
        QCoreApplication::translate(
            "PhotoWindow", "图片 (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp);;所有文件 (*)"));
    // The path is empty when the user cancels the dialog; the picture and any reading under way
    // then stay as they are.
    if (!path.isEmpty())
        open(PhotoInput{path, {}});
}

// Sends the bare marking text stored with the item, not its caption with confidence and date code.
// With no current item nothing is sent.
void PhotoWindow::askToAddAsPart()
{
    if (QListWidgetItem *item = readingList->currentItem())
        Q_EMIT addAsPartRequested(item->data(Qt::UserRole).toString(), view->image(), view->box());
}

void PhotoWindow::pasteClipboard()
{
    // Pasting here has no other meaning: any file pasted is meant as the photo, as when dropped, and the
    // window says when it is no picture.
    if (auto input = photoFromClipboard(PhotoGesture::Drop))
        open(*input);
}

void PhotoWindow::turn(int quarterTurns)
{
    if (view->image().isNull())
        return;
    // setImage takes the box away, since its coordinates do not fit the turned picture, and the
    // whole picture is read again. The result replaces the view's image, so turns add up: two to
    // the right give 180 degrees.
    view->setImage(view->image().transformed(QTransform().rotate(90 * quarterTurns)));
    startReading();
}

// Clears the list first, so readings of an earlier picture or box cannot be picked while the new
// one runs. Overwriting job_ is what makes a late outcome of the previous reading be ignored.
void PhotoWindow::startReading()
{
    readingList->clear();
    job_ = service->start(view->image(), view->box());
    status->setText(view->box().isNull() ? QCoreApplication::translate("PhotoWindow", "正在识别…")
                                         : QCoreApplication::translate("PhotoWindow", "正在识别框内部分…"));
    setBusy(true);
}

void PhotoWindow::startReadingNear(QPoint point)
{
    readingList->clear();
    // The view has no box after a click; the place found comes back with the outcome and is marked
    // then.
    job_ = service->startNear(view->image(), point);
    status->setText(QCoreApplication::translate("PhotoWindow", "正在识别…"));
    setBusy(true);
}

// Accepts only the outcome awaited: if job 7 reports after job 8 was started, 7 is dropped and the
// busy bar stays on for 8. The box is marked before the result is judged, so the place shows even
// when no reading was found there. An unavailable engine is told apart from an empty result,
// because only the latter is helped by a better box or photo.
void PhotoWindow::showOutcome(const ReadingOutcome &outcome)
{
    if (outcome.job != job_ || outcome.cancelled)
        return;
    job_ = 0;
    setBusy(false);
    // setBox does not emit boxChanged; a signal here would start another reading of the place just
    // read.
    if (!outcome.place.isNull())
        view->setBox(outcome.place);
    if (!outcome.available) {
        status->setText(
            QCoreApplication::translate("PhotoWindow", "照片识别不可用：%1").arg(outcome.unavailable));
        return;
    }
    if (outcome.readings.empty()) {
        status->setText(QCoreApplication::translate(
            "PhotoWindow", "没有识别出代号。请用鼠标框选贴片上的字符再试，或换一张更清晰的照片。"));
        return;
    }
    showReadings(outcome.readings);
    status->setText(
        QCoreApplication::translate("PhotoWindow", "双击一个结果或按回车键，用它按代号智能查找。"));
}

void PhotoWindow::showReadings(const std::vector<ocr::Reading> &readings)
{
    readingList->clear();
    for (const ocr::Reading &reading : readings) {
        auto *item = new QListWidgetItem(readingCaption(reading), readingList);
        // The caption is translated text for display; the bare marking is kept beside it for the
        // signals to send.
        item->setData(Qt::UserRole, reading.text);
    }
    // Selecting the first row and giving the list the focus lets Enter pick the best reading at
    // once.
    readingList->setCurrentRow(0);
    readingList->setFocus();
}

void PhotoWindow::setBusy(bool busy)
{
    busyBar->setVisible(busy);
}

void PhotoWindow::stopReading()
{
    // The engine returns at its next check; the window does not wait for it.
    service->cancel();
    // With 0 here, an outcome that still arrives for the cancelled job no longer matches and
    // leaves the status line alone.
    job_ = 0;
    setBusy(false);
}

// Tells the box and click handlers whether to leave reading to the live view. It is false in a
// build without one, so they then start a reading themselves.
bool PhotoWindow::liveRunning() const
{
#ifdef QUORVEL_LIVE_VIEW
    return live && live->isLive();
#else
    return false;
#endif
}

void PhotoWindow::closeEvent(QCloseEvent *event)
{
    // Only an unfinished reading starts again on reopening: a finished one's readings are still listed.
    resumeOnShow_ = job_ != 0;
    stopReading();
#ifdef QUORVEL_LIVE_VIEW
    if (live)
        live->stop();
#endif
    // Closing only hides the window, as it is not set to be deleted on close; the picture, box and
    // list are there when present() shows it again.
    QWidget::closeEvent(event);
}

// The result is not needed: a drag that may bring a photo has been accepted inside the call, and
// another is left unaccepted.
void PhotoWindow::dragEnterEvent(QDragEnterEvent *event)
{
    acceptPhotoDrag(*event);
}

void PhotoWindow::dropEvent(QDropEvent *event)
{
    // Image data that passed the drag check may still fail to decode; there is then no input, and
    // the current picture stays.
    if (auto input = takePhotoDrop(*event))
        open(*input);
}
