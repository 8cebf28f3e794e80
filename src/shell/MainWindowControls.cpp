// The main window's controls: where each sits and how it looks, as designed.
#include "MainWindow.h"

#include "ResultGrid.h"
#include "common/Settings.h"
#include "lookup/Details.h"
#include "lookup/SearchRules.h"
#include "lookup/SmartSearch.h"
#include "notices/Banner.h"
#include "photo/PhotoIntake.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/EditBoxCombo.h"
#include "platform/Fonts.h"
#include "platform/LeftClick.h"
#include "platform/WindowFrame.h"

#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {

// The parent owns and deletes the label, and bounds count from the parent's own top left corner. A
// label on the detail panel therefore has small coordinates although the panel starts at x 457.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                  const QFont &font, const QColor &color)
{
    auto *label = named(new QLabel(caption, parent), name);
    // Values come from the data files and the user: shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(bounds);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// Builds a frameless text box in two palette steps: first the scroll bar gets its colours pinned,
// then the box gets its own. `white` chooses between a white page and one that blends into the
// panel.
QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QRect &bounds, const QFont &font,
                         const QColor &color, bool white)
{
    auto *memo = named(new QPlainTextEdit(parent), name);
    memo->setGeometry(bounds);
    memo->setFont(font);
    memo->setFrameShape(QFrame::NoFrame);
    // A bar that came and went would change the width left for the text and wrap it anew.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The colour is the text's only (the panel's red caption colour would reach the scroll bar too): the
    // scroll bar keeps the application's colours.
    QScrollBar *bar = memo->verticalScrollBar();
    QPalette barPalette = bar->palette();
    const QPalette standard = QApplication::palette(bar);
    // A role set on the bar's own palette wins over an inherited one, so neither the panel's
    // colour nor the one given to the memo below reaches it. All three groups are set because a
    // widget switches group when the window loses focus or it is disabled.
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            barPalette.setColor(group, role, standard.color(group, role));
    bar->setPalette(barPalette);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, color);
    // Base is the fill behind the text. The other branch borrows the Window colour, so the box
    // looks like part of its surroundings.
    if (white)
        palette.setColor(QPalette::Base, Qt::white);
    else
        palette.setColor(QPalette::Base, memo->palette().color(QPalette::Window));
    memo->setPalette(palette);
    return memo;
}

} // namespace

// Builds from the outside in: widgets first, then the data sets and the model over them, then the
// connections, and last the starting mode, focus and position. The objects have the window or one
// of its panels as parent, so they are deleted with it.
void Tmainf::createControls()
{
    setWindowTitle(QStringLiteral("Brennik-Quorvel Free v1.0.5"));
    // Children given no font of their own inherit this one, among them the grid and the search
    // buttons.
    setFont(tahomaFont(11));
    // Leaves a narrow margin around the designed layout: the search bar set below ends at x 3 +
    // 784 = 787 and y 553 + 100 = 653.
    resize(789, 657);
    // The layout reads the outer height, and a window manager frames the window only after it is shown
    // (and may re-decorate it later) without any resize.
    connect(new FrameWatch(this), &FrameWatch::frameChanged, this, &Tmainf::applyLayout);

    const QFont captionFont = yaheiFont(13);

    bannerStrip = named(new QWidget(this), "pnl1");
    bannerStrip->setGeometry(3, 4, 784, 40);
    bannerStrip->setAutoFillBackground(true);
    // The text is created at x 768 in a strip 784 wide, so at first just its leftmost 16 pixels
    // lie inside the strip.
    bannerText = makeLabel(bannerStrip, "lbl15", appSettings().bannerText, QRect(768, 13, 757, 20),
                           tahomaFont(11), Colors::blue);

    grid = named(new QTableView(this), "dbgrd1");
    grid->setGeometry(3, 46, 450, 505);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time, match the data set's single current row.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setVisible(false);

    detailPanel = named(new QGroupBox(counterCaption(0), this), "grp1");
    detailPanel->setGeometry(457, 46, 328, 505);
    detailPanel->setFont(captionFont);
    // Child widgets inherit this red unless they set a colour, which is why the labels and memos
    // below are each given one.
    setTextColor(detailPanel, Colors::red);

    // One entry for each caption and value pair. The last two fields point at the window's own
    // members, so the loop below fills those in. Rows lie 23 pixels apart (38, 61, 84, 107), and
    // the last two values start at x 119 instead of 111 because their captions are wider.
    const struct
    {
        const char *captionName;
        const char *caption;
        QRect captionBounds;
        const char *valueName;
        QRect valueBounds;
        QLabel **captionLabel;
        QLabel **valueLabel;
    } rows[] = {
        {"lbl2",
         QT_TRANSLATE_NOOP("Tmainf", "贴片器件代码:"),
         {12, 38, 93, 17},
         "lbl4",
         {111, 38, 166, 17},
         &partCodeCaption,
         &partCode},
        {"lbl6",
         QT_TRANSLATE_NOOP("Tmainf", "元器件型号:"),
         {12, 61, 93, 17},
         "lbl5",
         {111, 61, 166, 17},
         &partTypeCaption,
         &partType},
        {"lbl8",
         QT_TRANSLATE_NOOP("Tmainf", "元器件功能:"),
         {12, 84, 93, 17},
         "lbl7",
         {111, 84, 166, 17},
         &functionCaption,
         &function},
        {"lbl10",
         QT_TRANSLATE_NOOP("Tmainf", "元器件封装:"),
         {12, 107, 93, 17},
         "lbl9",
         {111, 107, 166, 17},
         &caseCaption,
         &caseName},
        {"lbl12",
         QT_TRANSLATE_NOOP("Tmainf", "生产厂家信息:"),
         {12, 219, 101, 17},
         "lbl11",
         {119, 219, 181, 17},
         &makerCaption,
         &makerName},
        {"lbl3",
         QT_TRANSLATE_NOOP("Tmainf", "生产厂家网址:"),
         {12, 242, 101, 17},
         "lbl13",
         {119, 242, 181, 17},
         &makerAddressCaption,
         &makerAddress},
    };
    // The table's macro just marks the captions for the translation files; the lookup happens
    // here. Its context "Tmainf" has to equal the one in the macro, or the caption stays
    // untranslated. Values start empty.
    for (const auto &row : rows) {
        *row.captionLabel =
            makeLabel(detailPanel, row.captionName, QCoreApplication::translate("Tmainf", row.caption),
                      row.captionBounds, captionFont, Colors::navy);
        *row.valueLabel =
            makeLabel(detailPanel, row.valueName, QString(), row.valueBounds, captionFont, Colors::fuchsia);
    }
    // Continues the 23 pixel rhythm, 107 + 23 = 130, but its value is a memo below it, as a
    // description can take several lines.
    descriptionCaption = makeLabel(detailPanel, "lbl14", QCoreApplication::translate("Tmainf", "参数描述:"),
                                   QRect(12, 130, 93, 17), captionFont, Colors::navy);
    description = makeMemo(detailPanel, "mmo1", QRect(12, 153, 307, 48), captionFont, Colors::fuchsia, false);
    makerLogo = named(new QLabel(detailPanel), "img1");
    makerLogo->setGeometry(12, 265, 307, 124);
    makerLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    makerText = makeMemo(detailPanel, "mmo2", QRect(12, 395, 307, 79), captionFont, Colors::fuchsia, true);
    makerAddress->setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt reports mouse moves over the label just while a button is held down.
    makerAddress->setMouseTracking(true);
    // The window's eventFilter() sees the address label's events before the label does.
    makerAddress->installEventFilter(this);
    // An exception must not travel out of a slot into Qt's event loop, so it is caught and
    // reported here.
    connectLeftClick(makerAddress, [this] { Dialogs::reportExceptions([this] { openMakerAddress(); }); });

    searchBar = named(new QGroupBox(QCoreApplication::translate("Tmainf", "元器件搜索"), this), "grp3");
    searchBar->setGeometry(3, 553, 784, 100);
    searchMode = named(new QComboBox(searchBar), "cbb1");
    searchMode->setGeometry(37, 45, 160, 22);
    searchMode->addItems(searchModeCaptions());
    // Added last, so its index equals the number of ordinary modes and theirs match their places
    // in searchModeCaptions().
    searchMode->addItem(smartSearchCaption());
    searchText = named(new QLineEdit(searchBar), "edt1");
    searchText->setGeometry(244, 45, 169, 19);
    // Both boxes get white text on the highlight colour. Base and Button are both set, since a
    // style may paint a combo box with either.
    for (QWidget *w : {static_cast<QWidget *>(searchMode), static_cast<QWidget *>(searchText)}) {
        QPalette palette = w->palette();
        const QColor hotLight = palette.color(QPalette::Highlight);
        palette.setColor(QPalette::Base, hotLight);
        palette.setColor(QPalette::Button, hotLight);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        w->setPalette(palette);
    }
    drawAsEditBox(searchMode);
    photoButton = named(makePhotoButton(searchBar), "BitBtn4");
    photoButton->setGeometry(417, 44, 23, 21);
    valueReading =
        makeLabel(searchBar, "lbl16", QString(), QRect(244, 74, 520, 17), captionFont, Colors::navy);
    searchButton =
        named(new QPushButton(QCoreApplication::translate("Tmainf", "查询"), searchBar), "BitBtn1");
    searchButton->setGeometry(485, 37, 82, 34);
    allDataButton =
        named(new QPushButton(QCoreApplication::translate("Tmainf", "全部数据"), searchBar), "BitBtn3");
    allDataButton->setGeometry(578, 37, 82, 34);
    packageButton =
        named(new QPushButton(QCoreApplication::translate("Tmainf", "封装及引脚功能"), searchBar), "BitBtn2");
    packageButton->setGeometry(672, 37, 97, 34);
    packageButton->setEnabled(false);

    // Created after the grid and the detail panel, so it stacks above them: x 226 to 611 spans
    // both, as the grid ends at 453 and the panel starts at 457.
    busyPanel = named(new QLabel(this), "pnl2");
    busyPanel->setTextFormat(Qt::PlainText);
    busyPanel->setGeometry(226, 258, 385, 81);
    busyPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    busyPanel->setLineWidth(2);
    busyPanel->setAlignment(Qt::AlignCenter);
    busyPanel->setFont(yaheiFont(13));
    // Without its own fill the grid would show through the message.
    busyPanel->setAutoFillBackground(true);
    setTextColor(busyPanel, Colors::red);
    // An explicit hide keeps it hidden when the window and its other children are shown.
    busyPanel->hide();

    bannerTimer = named(new QTimer(this), "tmr1");
    // 20 ms gives about 50 banner steps a second.
    bannerTimer->setInterval(20);
    connect(bannerTimer, &QTimer::timeout, this, &Tmainf::moveBanner);
    connectBanner(bannerText, bannerTimer, this);
    bannerTimer->start();

    components = named(new DataSet(this), "qry1");
    makers = named(new DataSet(this), "qry2");
    pins = named(new DataSet(this), "qry3");
    // The model reads from `components`, so that data set has to exist first.
    resultModel = makeResultModel(components, this);
    connectResultGrid(grid, resultModel, components);
    // Runs once the widgets, data sets and model above exist, so that its connections can refer to
    // them.
    connectControls();

    // The mode list starts at its first entry; resizes keep the user's choice.
    searchMode->setCurrentIndex(0);
    // A technician starts typing a code right away.
    searchText->setFocus();

    // Placed before the creation handler runs, so that a box it asks is centred on the window.
    centreUntilFramed(this, [this] { return screen()->availableGeometry(); });
}
