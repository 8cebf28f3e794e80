/*
 * Shows the info file's notices in a small fixed-size dialog, each with its link underneath. The
 * constructor builds the controls and starts a timer; each time-out runs showNextNotice(), which
 * takes the position from the shared ProgramState and hands the notice to showNotice() and
 * showAddress(). fillAndShow() writes the opening notices and then blocks in a modal loop, in
 * which the timer keeps turning them.
 */
#include "Tip.h"

#include "TipArtwork.h"
#include "common/ProgramState.h"
#include "common/Settings.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/LeftClick.h"
#include "platform/OpenAddress.h"
#include "platform/WindowFrame.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

Ttipf *tipf = nullptr;

// CustomizeWindowHint switches off the default title bar hints, so just the ones listed apply and
// there is no maximise button.
Ttipf::Ttipf(ProgramState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state)
{
    setObjectName(QStringLiteral("tipf"));
    tipf = this;
    setWindowTitle(QCoreApplication::translate("Ttipf", "提示窗口"));
    setWindowIcon(QIcon(tipWindowIcon()));
    setFixedSize(432, 233);

    artwork = named(new QLabel(this), "img1");
    artwork->setGeometry(2, 4, 139, 225);
    artwork->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    artwork->setPixmap(circuitBoardArtwork());

    noticeText = named(new QPlainTextEdit(this), "mmo1");
    noticeText->setGeometry(144, 4, 283, 153);
    noticeText->setFrameShape(QFrame::NoFrame);
    noticeText->setReadOnly(true);
    noticeText->setFont(yaheiFont(16));
    noticeText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    noticeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noticeText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = noticeText->palette();
    memoPalette.setColor(QPalette::Base, Colors::yellow);
    memoPalette.setColor(QPalette::Text, Qt::black);
    noticeText->setPalette(memoPalette);

    // Plain text: a notice's link is shown as written, never interpreted as markup.
    noticeAddress = named(new QLabel(this), "lbl1");
    noticeAddress->setGeometry(149, 170, 275, 14);
    noticeAddress->setTextFormat(Qt::PlainText);
    noticeAddress->setWordWrap(false);
    noticeAddress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColor(noticeAddress, Colors::blue);
    noticeAddress->setCursor(Qt::PointingHandCursor);
    // Until a notice is written, the link is the maker's home page.
    showAddress(appSettings().makerHomePage);
    connectLeftClick(noticeAddress, [this] { openNoticeAddress(); });

    closeButton = named(new QPushButton(QCoreApplication::translate("Ttipf", "关闭"), this), "btn1");
    closeButton->setGeometry(246, 195, 81, 27);
    connect(closeButton, &QPushButton::clicked, this, &Ttipf::closeClicked);

    rotationTimer = named(new QTimer(this), "tmr1");
    rotationTimer->setInterval(2000);
    connect(rotationTimer, &QTimer::timeout, this, &Ttipf::showNextNotice);

    // Comes last because it starts rotationTimer, which must exist by then.
    startRotation();
}

Ttipf::~Ttipf()
{
    // Cleared only when it still points here, so destroying an older window doesn't lose a newer
    // one.
    if (tipf == this)
        tipf = nullptr;
}

void Ttipf::startRotation()
{
    // nextNotice counts from 1 while the notices are indexed from 0, so the first time-out shows
    // index 1.
    state_.nextNotice = 2;
    rotationTimer->start();
}

void Ttipf::showNotice(int index)
{
    const Notice &notice = state_.notices.at(size_t(index));
    noticeText->setPlainText(notice.text);
    showAddress(notice.link);
}

void Ttipf::showAddress(const QString &address)
{
    // The whole address is kept for the click; the label may hold a shortened one.
    address_ = address;
    // A long address is shown whole in a smaller type; past the smallest, its middle gives way.
    const int room = noticeAddress->contentsRect().width();
    const QFont font = shrunkToFit(tahomaFont(12, true), address, room, 8);
    noticeAddress->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(address, Qt::ElideMiddle, room);
    noticeAddress->setText(shown);
    // The tooltip appears only when the text was shortened, and then gives the full address.
    noticeAddress->setToolTip(shown == address ? QString() : address);
}

void Ttipf::writeOpeningNotices()
{
    // nextNotice is left alone, so the rotation carries on from its own position and not from the
    // last notice written here.
    for (int index = 0; index <= 3; ++index)
        showNotice(index);
}

void Ttipf::fillAndShow()
{
    writeOpeningNotices();
    // Centred on the whole desktop, frame included.
    if (QGuiApplication::primaryScreen() != nullptr)
        centreUntilFramed(this, [] { return QGuiApplication::primaryScreen()->virtualGeometry(); });
    // exec() runs its own event loop, so time-outs and clicks are handled while the caller waits.
    exec();
}

void Ttipf::showNextNotice()
{
    // Below 1 only when the values were reset behind the window's back; start the cycle over.
    if (state_.nextNotice > 5 || state_.nextNotice < 1)
        state_.nextNotice = 1;
    // A value of 5 shows index 4 and becomes 6; the next time-out turns 6 into 1 and shows index
    // 0. At 2000 ms a notice, the five take ten seconds.
    showNotice(state_.nextNotice - 1);
    ++state_.nextNotice;
}

void Ttipf::openNoticeAddress()
{
    openAddress(this, address_);
}

void Ttipf::closeClicked()
{
    // Hides the dialog without deleting it, as this class doesn't set WA_DeleteOnClose; the timer
    // therefore keeps running.
    close();
}
