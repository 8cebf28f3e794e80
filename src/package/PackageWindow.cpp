/*
 * Builds a fixed-size window of three picture frames, eight pin lines and two header lines, and
 * lets the user drag each picture inside its frame. The controls start without pictures or part
 * data; a separate refresh fills them through the window's members, so they must all exist once
 * the constructor returns. Mouse events on the pictures arrive through an event filter and pass
 * through press, move and release steps. The drag in progress and the window's open flag are kept
 * in the shared program state, not in the window.
 */
#include "PackageWindow.h"

#include "common/ProgramState.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

// Points to the window constructed last, and is null before the first one and after that one is
// destroyed.
Tudata *udata = nullptr;

namespace {

QLabel *makeLine(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                 const QColor &color)
{
    auto *label = named(new QLabel(caption, parent), name);
    // Codes, types and pin meanings come from the data files: shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(yaheiFont(20));
    setTextColor(label, color);
    return label;
}

} // namespace

Tudata::Tudata(ProgramState &state, QWidget *parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName(QStringLiteral("udata"));
    udata = this;
    createControls();
}

Tudata::~Tudata()
{
    // A window constructed later has already taken the pointer over, and destroying an older one
    // must not clear it.
    if (udata == this)
        udata = nullptr;
}

void Tudata::createControls()
{
    setWindowTitle(QCoreApplication::translate("Tudata", "封装及引脚功能"));
    // Single fixed-size border: system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The user cannot resize the window, so the frames must fit these numbers: the rightmost end
    // at 383 + 372 = 755 and the lowest at 342 + 315 = 657.
    setFixedSize(761, 661);
    move(457, 129);
    // Only the main window's closing ends the program, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(tahomaFont(11));

    const auto makeFrame = [this](const char *name, const QString &caption, const QRect &bounds) {
        auto *frame = named(new QGroupBox(caption, this), name);
        frame->setGeometry(bounds);
        return frame;
    };
    // Returns the frame and hands its picture label back through image. The label starts at zero
    // size, so nothing shows until a refresh resizes it to a loaded picture. It needs the event
    // filter because mouse events go to the label under the pointer, not to this window.
    const auto makeDrawingFrame = [&](const char *name, const QString &caption, const QRect &bounds,
                                      const char *imageName, QLabel **image) {
        QGroupBox *frame = makeFrame(name, caption, bounds);
        frame->setFont(tahomaFont(11));
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        // The active-caption colour of the desktop; the highlight is the closest role Qt offers.
        palette.setColor(QPalette::Window, palette.color(QPalette::Active, QPalette::Highlight));
        frame->setPalette(palette);
        setTextColor(frame, Colors::navy);
        // A label sized to its picture, drawn from its top-left corner, clipped by the frame.
        *image = named(new QLabel(frame), imageName);
        (*image)->setGeometry(10, 15, 0, 0);
        (*image)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*image)->installEventFilter(this);
        return frame;
    };

    pinoutFrame =
        makeDrawingFrame("grp1", QStringLiteral("PINOUT"), QRect(383, 342, 372, 315), "img1", &pinoutDrawing);
    schematicFrame =
        makeDrawingFrame("grp2", QStringLiteral("SCH"), QRect(316, 8, 439, 328), "img2", &schematicDrawing);
    caseFrame =
        makeDrawingFrame("grp3", QStringLiteral("CASE"), QRect(6, 342, 371, 315), "img3", &caseDrawing);

    pinFrame = makeFrame("grp4", QString(), QRect(8, 79, 299, 257));
    const char *const pinNames[8] = {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5", "lbl6", "lbl7", "lbl8"};
    // Offsets within the pin frame: the last line ends at 223 + 24 = 247 of its 257 pixels, so a
    // ninth would not fit.
    const int pinTops[8] = {11, 41, 73, 103, 133, 163, 191, 223};
    for (size_t i = 0; i < pinLines.size(); ++i)
        pinLines[i] = makeLine(pinFrame, pinNames[i], QStringLiteral("PIN%1:").arg(i + 1),
                               QRect(8, pinTops[i], 270, 24), Colors::navy);

    headerFrame = makeFrame("grp5", QString(), QRect(8, 0, 299, 77));
    partCodeLine = makeLine(headerFrame, "lbl10", QString(), QRect(8, 11, 270, 24), Colors::maroon);
    partTypeLine = makeLine(headerFrame, "lbl9", QString(), QRect(8, 41, 270, 24), Colors::maroon);

    blinkTimer = named(new QTimer(this), "tmr1");
    // Half a second per colour, a full cycle each second. The timer is left stopped here; a
    // refresh starts it for a slash-form pinout and stops it before filling in any other
    // component.
    blinkTimer->setInterval(500);
    connect(blinkTimer, &QTimer::timeout, this, &Tudata::blink);
}

QColor Tudata::schematicCaptionColor() const
{
    // The frame's palette is the only record of the blink phase, so blink() depends on reading
    // back exactly what was set.
    return schematicFrame->palette().color(QPalette::WindowText);
}

void Tudata::setSchematicCaptionColor(const QColor &color)
{
    setTextColor(schematicFrame, color);
}

void Tudata::blink()
{
    // Any colour other than navy turns navy, so a caption set to red changes on the first tick.
    setSchematicCaptionColor(schematicCaptionColor() == Colors::navy ? Colors::red : Colors::navy);
}

void Tudata::closeQuery(bool &canClose)
{
    Q_UNUSED(canClose);
    // With the flag cleared, the next refresh counts as an opening and activates the window again.
    state_.packageWindowOpen = false;
}

void Tudata::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    closeQuery(canClose);
    // Accepting hides the window; it is never deleted before the program ends.
    event->setAccepted(canClose);
}

void Tudata::startDrag(QLabel *image, int x, int y)
{
    Q_UNUSED(image);
    state_.dragging = true;
    // The pressed point is kept in the label's own coordinates, which move along with the label.
    state_.dragX = x;
    state_.dragY = y;
}

void Tudata::drag(QLabel *image, int x, int y)
{
    if (!state_.dragging)
        return;
    // The pressed point of the picture stays under the pointer; no bounds, the frame clips.
    image->move(image->x() + (x - state_.dragX), image->y());
    // Since x and y are relative to the label, each move brings the pointer back over the pressed
    // point and the offsets do not add up. Pressed at 10 with the label at 10, a pointer at 25
    // moves the label to 10 + 15 = 25, where the pointer again reads 10.
    image->move(image->x(), image->y() + (y - state_.dragY));
}

void Tudata::endDrag(QLabel *image)
{
    Q_UNUSED(image);
    state_.dragging = false;
}

bool Tudata::eventFilter(QObject *watched, QEvent *event)
{
    auto *image = qobject_cast<QLabel *>(watched);
    if (image == nullptr || (image != pinoutDrawing && image != schematicDrawing && image != caseDrawing))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        startDrag(image, at.x(), at.y());
        // Returning true consumes the event, so neither the label nor the frame behind it handles
        // the press as well.
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        drag(image, at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        endDrag(image);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
