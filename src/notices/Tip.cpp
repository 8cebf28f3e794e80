#include "Tip.h"

#include "TipArtwork.h"
#include "common/Settings.h"
#include "common/Varall.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/LeftClick.h"
#include "platform/OpenAddress.h"
#include "platform/WindowFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

Ttipf *tipf = nullptr;

Ttipf::Ttipf(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("tipf"));
    tipf = this;
    setWindowTitle(QCoreApplication::translate("Ttipf", "提示窗口"));
    setWindowIcon(QIcon(tipWindowIcon()));
    setFixedSize(432, 233);

    img1 = named(new QLabel(this), "img1");
    img1->setGeometry(2, 4, 139, 225);
    img1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img1->setPixmap(circuitBoardArtwork());

    mmo1 = named(new QPlainTextEdit(this), "mmo1");
    mmo1->setGeometry(144, 4, 283, 153);
    mmo1->setFrameShape(QFrame::NoFrame);
    mmo1->setReadOnly(true);
    mmo1->setFont(yaheiFont(16));
    mmo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = mmo1->palette();
    memoPalette.setColor(QPalette::Base, Colors::yellow);
    memoPalette.setColor(QPalette::Text, Qt::black);
    mmo1->setPalette(memoPalette);

    // Plain text: a notice's link is shown as written, never interpreted as markup.
    lbl1 = named(new QLabel(appSettings().makerHomePage, this), "lbl1");
    lbl1->setGeometry(149, 170, 275, 14);
    lbl1->setTextFormat(Qt::PlainText);
    lbl1->setWordWrap(false);
    lbl1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl1->setFont(tahomaFont(12, true));
    setTextColor(lbl1, Colors::blue);
    lbl1->setCursor(Qt::PointingHandCursor);
    connectLeftClick(lbl1, [this] { lbl1Click(); });

    btn1 = named(new QPushButton(QCoreApplication::translate("Ttipf", "关闭"), this), "btn1");
    btn1->setGeometry(246, 195, 81, 27);
    connect(btn1, &QPushButton::clicked, this, &Ttipf::btn1Click);

    tmr1 = named(new QTimer(this), "tmr1");
    tmr1->setInterval(2000);
    connect(tmr1, &QTimer::timeout, this, &Ttipf::tmr1Timer);

    FormCreate();
}

Ttipf::~Ttipf()
{
    if (tipf == this)
        tipf = nullptr;
}

void Ttipf::FormCreate()
{
    varall::Tip_index = 2;
    tmr1->start();
}

void Ttipf::showNotice(int index)
{
    const Notice_slot &notice = varall::Notice_slots.at(index);
    mmo1->setPlainText(notice.text);
    lbl1->setText(notice.link);
}

void Ttipf::writeOpeningNotices()
{
    for (int index = 0; index <= 3; ++index)
        showNotice(index);
}

void Ttipf::fillAndShow()
{
    writeOpeningNotices();
    // Centred on the whole desktop, frame included.
    if (QGuiApplication::primaryScreen() != nullptr)
        centreUntilFramed(this, [] { return QGuiApplication::primaryScreen()->virtualGeometry(); });
    exec();
}

void Ttipf::tmr1Timer()
{
    // Below 1 only when the values were reset behind the window's back; start the cycle over.
    if (varall::Tip_index > 5 || varall::Tip_index < 1)
        varall::Tip_index = 1;
    showNotice(varall::Tip_index - 1);
    ++varall::Tip_index;
}

void Ttipf::lbl1Click()
{
    openAddress(this, lbl1->text());
}

void Ttipf::btn1Click()
{
    close();
}
