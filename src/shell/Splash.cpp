/*
 * Shows a picture at program start and can hold the thread for a minimum time. The picture is
 * painted in code when the window is built, and the version label lies above it. The wait reaches
 * the clock and sleep through SplashClock's two functions alone, so it can run without real time
 * passing.
 */
#include "Splash.h"

#include "platform/Controls.h"
#include "platform/Fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <thread>

Tlogoin::Tlogoin(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("logoin"));
    setWindowTitle(QStringLiteral("logoin"));
    setFixedSize(397, 249);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    artwork = named(new QLabel(this), "img1");
    // The 400 x 250 picture is cropped at the edges: the label starts 2 pixels left of the window
    // and ends at its right edge, so columns 2 to 398 and rows 0 to 248 show.
    artwork->setGeometry(-2, 0, 399, 249);
    artwork->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    artwork->setPixmap(QPixmap::fromImage(drawArtwork()));

    version = named(new QLabel(QStringLiteral("V1.1.0"), this), "lbl2");
    version->setGeometry(312, 94, 69, 25);
    version->setFont(tahomaFont(19, true, true));
    version->setAttribute(Qt::WA_TranslucentBackground);
    setTextColor(version, Qt::white);

    // Centred on the whole desktop, all monitors together.
    QRect desktop;
    // With two 1920 x 1080 screens side by side the union is 3840 wide, its centre is at x 1919
    // and the window starts at 1919 - 198 = 1721, across both screens.
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    // With no screen the union stays empty and the window keeps its default place.
    if (desktop.isValid())
        move(desktop.center() - rect().center());
}

QImage Tlogoin::drawArtwork()
{
    QImage image(400, 250, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 400, 250);
    sky.setColorAt(0, QColor(12, 46, 92));
    sky.setColorAt(1, QColor(24, 110, 160));
    // A new QImage has undefined pixels, so the fill has to cover all of it before anything else
    // is drawn.
    p.fillRect(image.rect(), sky);

    // Copper traces of a circuit board.
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    // Each trace runs level, drops 18 pixels and runs on to the right edge. The first bends from
    // (60, 20) to (90, 38), the last from (196, 228) to (226, 246), still inside the 250 rows.
    for (int i = 0; i < 9; ++i) {
        const int y = 20 + i * 26;
        QPainterPath trace(QPointF(0, y));
        trace.lineTo(60 + i * 17, y);
        trace.lineTo(90 + i * 17, y + 18);
        trace.lineTo(400, y + 18);
        p.drawPath(trace);
        p.drawEllipse(QPointF(90 + i * 17, y + 18), 3, 3);
    }

    // A SOT-23 part with its marking.
    const QRectF body(46, 92, 120, 64);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 205));
    for (const QRectF &lead : {QRectF(62, 156, 18, 22), QRectF(132, 156, 18, 22), QRectF(97, 70, 18, 22)})
        p.drawRect(lead);
    p.setBrush(QColor(30, 30, 34));
    p.drawRoundedRect(body, 6, 6);
    p.setPen(QColor(235, 235, 235));
    p.setFont(tahomaFont(30, true));
    p.drawText(body, Qt::AlignCenter, QStringLiteral("1AM"));

    p.setPen(Qt::white);
    p.setFont(tahomaFont(40, true));
    p.drawText(QRectF(190, 40, 200, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    // The untranslated text is kept, so that the comparison below can tell whether a translation
    // was found.
    const char *const subtitle = QT_TRANSLATE_NOOP("Tlogoin", "贴片元器件代码查询");
    const QString shown = QCoreApplication::translate("Tlogoin", subtitle);
    p.setFont(yaheiFont(15));
    p.drawText(QRectF(192, 140, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // An English gloss under the Chinese subtitle; a translated subtitle needs none.
    if (shown == QString::fromUtf8(subtitle)) {
        p.setFont(tahomaFont(12));
        p.drawText(QRectF(192, 166, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("SMD marking code lookup"));
    }
    return image;
}

SplashClock SplashClock::system()
{
    // The steady clock does not jump when the system time is changed, which would shorten or
    // stretch the wait.
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }};
}

void splashWait(std::chrono::steady_clock::time_point start, std::chrono::milliseconds minimum,
                const SplashClock &clock)
{
    for (;;) {
        // The cast drops fractions, so the wait cannot end early: 1999.6 ms counts as 1999, and
        // with a minimum of 2000 one more millisecond is slept.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start);
        if (elapsed >= minimum)
            return;
        // The loop measures again after sleeping, so a sleep that ends too soon is followed by
        // another. A minimum of zero returns before any sleep.
        clock.sleep(std::max(minimum - elapsed, std::chrono::milliseconds(1)));
    }
}
