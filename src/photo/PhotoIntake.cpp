/*
 * Routes photos into a photo window that is created on first need. A button click presents that
 * window, while an event filter on the main window and its child widgets catches drags, drops and,
 * in the search text alone, the paste key. A filter result of true ends the event there, so the
 * widget never sees it; false leaves it to the widget's own handling, which is how ordinary text
 * still gets dropped or pasted. A code picked in the photo window comes back through the search
 * callback.
 */
#include "PhotoIntake.h"

#include "PhotoInput.h"
#include "PhotoWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

QIcon cameraIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
    body.addRect(QRectF(10, 5, 12, 5));
    painter.drawPath(body);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(16, 18), 6.5, 6.5);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(16, 18), 4, 4);
    return QIcon(pixmap);
}

} // namespace

QPushButton *makePhotoButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(cameraIcon());
    button->setIconSize(QSize(16, 16));
    button->setToolTip(QCoreApplication::translate("PhotoWindow", "从照片识别贴片代号"));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

PhotoIntake::PhotoIntake(QWidget &window, QLineEdit &searchText, QAbstractButton &button,
                         std::function<void(const QString &code)> search)
    : QObject(&window), window_(window), searchText_(searchText), search_(std::move(search))
{
    connect(&button, &QAbstractButton::clicked, this, [this] { photoWindow().present(); });
    // A drop goes to the innermost widget that takes drops (the search text, the memos' viewports), else
    // to the window itself.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Widgets added to the window later are not watched, and neither is the photo window, which
    // handles its own drops.
    for (QWidget *child : window.findChildren<QWidget *>())
        child->installEventFilter(this);
}

// The photo window is a child of the main window, so Qt deletes it with its parent. The
// connections are made once, together with the window, so a pick runs the search once.
PhotoWindow &PhotoIntake::photoWindow()
{
    if (!photoWindow_) {
        photoWindow_ = new PhotoWindow(&window_);
        connect(photoWindow_, &PhotoWindow::readingPicked, this, [this](const QString &code) {
            window_.activateWindow();
            search_(code);
        });
        connect(photoWindow_, &PhotoWindow::addAsPartRequested, this, &PhotoIntake::addAsPartRequested);
    }
    return *photoWindow_;
}

bool PhotoIntake::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        return acceptPhotoDrag(*static_cast<QDragMoveEvent *>(event));
    case QEvent::Drop: {
        auto input = takePhotoDrop(*static_cast<QDropEvent *>(event));
        if (!input)
            return false;
        photoWindow().open(*input);
        return true;
    }
    case QEvent::KeyPress: {
        if (watched != &searchText_ || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        auto input = photoFromClipboard(PhotoGesture::Paste);
        if (!input)
            return false;
        // The photo is opened and the key press consumed, so the line edit does not paste as well.
        photoWindow().open(*input);
        return true;
    }
    default:
        return false;
    }
}
