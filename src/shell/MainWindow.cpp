#include "MainWindow.h"

#include "Layout.h"
#include "ResultActions.h"
#include "SearchHistoryMenu.h"
#include "common/AppDir.h"
#include "common/Settings.h"
#include "common/Varall.h"
#include "lookup/DataFiles.h"
#include "lookup/Details.h"
#include "lookup/LookupView.h"
#include "lookup/Search.h"
#include "lookup/SearchRules.h"
#include "lookup/SmartSearch.h"
#include "notices/Banner.h"
#include "notices/InfoFile.h"
#include "notices/Tip.h"
#include "notices/VersionCheck.h"
#include "package/PackageRefresh.h"
#include "package/PackageWindow.h"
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
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

Tmainf *mainf = nullptr;

namespace {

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

QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QRect &bounds, const QFont &font,
                         const QColor &color, bool white)
{
    auto *memo = named(new QPlainTextEdit(parent), name);
    memo->setGeometry(bounds);
    memo->setFont(font);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The colour is the text's only (the panel's red caption colour would reach the scroll bar too): the
    // scroll bar keeps the application's colours.
    QScrollBar *bar = memo->verticalScrollBar();
    QPalette barPalette = bar->palette();
    const QPalette standard = QApplication::palette(bar);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            barPalette.setColor(group, role, standard.color(group, role));
    bar->setPalette(barPalette);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, color);
    if (white)
        palette.setColor(QPalette::Base, Qt::white);
    else
        palette.setColor(QPalette::Base, memo->palette().color(QPalette::Window));
    memo->setPalette(palette);
    return memo;
}

} // namespace

Tmainf::Tmainf(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainf"));
    mainf = this;
    createControls();
    FormCreate();
}

LookupTables Tmainf::tables() const
{
    return {*qry1, *qry2, *qry3};
}

DetailView Tmainf::detailView() const
{
    return {*grp1, *lbl4, *lbl5, *lbl7, *lbl9, *mmo1, *lbl11, *img1, *mmo2, *lbl13};
}

SearchView Tmainf::searchView() const
{
    return {*this, *cbb1, *edt1, *lbl16, *BitBtn2, *pnl2};
}

Tmainf::~Tmainf()
{
    if (mainf == this)
        mainf = nullptr;
}

void Tmainf::createControls()
{
    setWindowTitle(QStringLiteral("Brennik-Quorvel Free v1.0.5"));
    setFont(tahomaFont(11));
    resize(789, 657);
    // The layout reads the outer height, and a window manager frames the window only after it is shown
    // (and may re-decorate it later) without any resize.
    connect(new FrameWatch(this), &FrameWatch::frameChanged, this, &Tmainf::FormResize);

    const QFont captionFont = yaheiFont(13);

    pnl1 = named(new QWidget(this), "pnl1");
    pnl1->setGeometry(3, 4, 784, 40);
    pnl1->setAutoFillBackground(true);
    lbl15 = makeLabel(pnl1, "lbl15", appSettings().bannerText, QRect(768, 13, 757, 20), tahomaFont(11),
                      Colors::blue);

    dbgrd1 = named(new QTableView(this), "dbgrd1");
    dbgrd1->setGeometry(3, 46, 450, 505);
    dbgrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrd1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrd1->verticalHeader()->setDefaultSectionSize(18);
    dbgrd1->verticalHeader()->setVisible(false);

    grp1 = named(new QGroupBox(counterCaption(0), this), "grp1");
    grp1->setGeometry(457, 46, 328, 505);
    grp1->setFont(captionFont);
    setTextColor(grp1, Colors::red);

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
         &lbl2,
         &lbl4},
        {"lbl6",
         QT_TRANSLATE_NOOP("Tmainf", "元器件型号:"),
         {12, 61, 93, 17},
         "lbl5",
         {111, 61, 166, 17},
         &lbl6,
         &lbl5},
        {"lbl8",
         QT_TRANSLATE_NOOP("Tmainf", "元器件功能:"),
         {12, 84, 93, 17},
         "lbl7",
         {111, 84, 166, 17},
         &lbl8,
         &lbl7},
        {"lbl10",
         QT_TRANSLATE_NOOP("Tmainf", "元器件封装:"),
         {12, 107, 93, 17},
         "lbl9",
         {111, 107, 166, 17},
         &lbl10,
         &lbl9},
        {"lbl12",
         QT_TRANSLATE_NOOP("Tmainf", "生产厂家信息:"),
         {12, 219, 101, 17},
         "lbl11",
         {119, 219, 181, 17},
         &lbl12,
         &lbl11},
        {"lbl3",
         QT_TRANSLATE_NOOP("Tmainf", "生产厂家网址:"),
         {12, 242, 101, 17},
         "lbl13",
         {119, 242, 181, 17},
         &lbl3,
         &lbl13},
    };
    for (const auto &row : rows) {
        *row.captionLabel =
            makeLabel(grp1, row.captionName, QCoreApplication::translate("Tmainf", row.caption),
                      row.captionBounds, captionFont, Colors::navy);
        *row.valueLabel =
            makeLabel(grp1, row.valueName, QString(), row.valueBounds, captionFont, Colors::fuchsia);
    }
    lbl14 = makeLabel(grp1, "lbl14", QCoreApplication::translate("Tmainf", "参数描述:"),
                      QRect(12, 130, 93, 17), captionFont, Colors::navy);
    mmo1 = makeMemo(grp1, "mmo1", QRect(12, 153, 307, 48), captionFont, Colors::fuchsia, false);
    img1 = named(new QLabel(grp1), "img1");
    img1->setGeometry(12, 265, 307, 124);
    img1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mmo2 = makeMemo(grp1, "mmo2", QRect(12, 395, 307, 79), captionFont, Colors::fuchsia, true);
    lbl13->setCursor(Qt::PointingHandCursor);
    lbl13->setMouseTracking(true);
    lbl13->installEventFilter(this);
    connectLeftClick(lbl13, [this] { Dialogs::reportExceptions([this] { lbl13Click(); }); });

    grp3 = named(new QGroupBox(QCoreApplication::translate("Tmainf", "元器件搜索"), this), "grp3");
    grp3->setGeometry(3, 553, 784, 100);
    cbb1 = named(new QComboBox(grp3), "cbb1");
    cbb1->setGeometry(37, 45, 160, 22);
    cbb1->addItems(searchModeCaptions());
    cbb1->addItem(smartSearchCaption());
    edt1 = named(new QLineEdit(grp3), "edt1");
    edt1->setGeometry(244, 45, 169, 19);
    for (QWidget *w : {static_cast<QWidget *>(cbb1), static_cast<QWidget *>(edt1)}) {
        QPalette palette = w->palette();
        const QColor hotLight = palette.color(QPalette::Highlight);
        palette.setColor(QPalette::Base, hotLight);
        palette.setColor(QPalette::Button, hotLight);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        w->setPalette(palette);
    }
    drawAsEditBox(cbb1);
    BitBtn4 = named(makePhotoButton(grp3), "BitBtn4");
    BitBtn4->setGeometry(417, 44, 23, 21);
    lbl16 = makeLabel(grp3, "lbl16", QString(), QRect(244, 74, 520, 17), captionFont, Colors::navy);
    BitBtn1 = named(new QPushButton(QCoreApplication::translate("Tmainf", "查询"), grp3), "BitBtn1");
    BitBtn1->setGeometry(485, 37, 82, 34);
    BitBtn3 = named(new QPushButton(QCoreApplication::translate("Tmainf", "全部数据"), grp3), "BitBtn3");
    BitBtn3->setGeometry(578, 37, 82, 34);
    BitBtn2 =
        named(new QPushButton(QCoreApplication::translate("Tmainf", "封装及引脚功能"), grp3), "BitBtn2");
    BitBtn2->setGeometry(672, 37, 97, 34);
    BitBtn2->setEnabled(false);

    pnl2 = named(new QLabel(this), "pnl2");
    pnl2->setTextFormat(Qt::PlainText);
    pnl2->setGeometry(226, 258, 385, 81);
    pnl2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnl2->setLineWidth(2);
    pnl2->setAlignment(Qt::AlignCenter);
    pnl2->setFont(yaheiFont(13));
    pnl2->setAutoFillBackground(true);
    setTextColor(pnl2, Colors::red);
    pnl2->hide();

    tmr1 = named(new QTimer(this), "tmr1");
    tmr1->setInterval(20);
    connect(tmr1, &QTimer::timeout, this, &Tmainf::tmr1Timer);
    connectBanner(lbl15, tmr1, this);
    tmr1->start();

    qry1 = new DataSet(this);
    qry1->setObjectName(QStringLiteral("qry1"));
    qry2 = new DataSet(this);
    qry2->setObjectName(QStringLiteral("qry2"));
    qry3 = new DataSet(this);
    qry3->setObjectName(QStringLiteral("qry3"));

    ds1 = new DataSetModel(
        qry1,
        {{QStringLiteral("SMD_code"), QCoreApplication::translate("Tmainf", "元器件代码"), 70},
         {QStringLiteral("Type"), QCoreApplication::translate("Tmainf", "类型"), 150},
         {QStringLiteral("Function"), QCoreApplication::translate("Tmainf", "功能"), 150},
         {QStringLiteral("Short_description"), QCoreApplication::translate("Tmainf", "描述"), 300},
         {QStringLiteral("Case"), QCoreApplication::translate("Tmainf", "封装"), 65},
         {QStringLiteral("mnf"), QCoreApplication::translate("Tmainf", "生产厂家"), 65},
         {smartMatchColumn(), smartMatchColumn(), 150, true}},
        this);
    ds1->setObjectName(QStringLiteral("ds1"));
    connect(
        ds1, &DataSetModel::readFailed, this, [](const QString &message) { Dialogs::errorBox(message); },
        Qt::QueuedConnection);
    dbgrd1->setModel(ds1);
    // A reset may bring the smart search's column back, at the header's default width. It is shown first,
    // so that how a row matched is seen without scrolling; the six columns keep their order.
    const auto applyColumnWidths = [this] {
        for (int column = 0; column < ds1->columnCount(); ++column)
            dbgrd1->setColumnWidth(column, ds1->columnWidth(column));
        if (const int last = ds1->columnCount() - 1; last >= 6)
            dbgrd1->horizontalHeader()->moveSection(dbgrd1->horizontalHeader()->visualIndex(last), 0);
    };
    applyColumnWidths();
    connect(ds1, &QAbstractItemModel::modelReset, this, applyColumnWidths);

    // The grid shows the data set's current row, however it got there (First, a search, a click).
    connect(qry1, &DataSet::dataChanged, this, [this] {
        const int row = qry1->RecNo();
        if (row >= 0 && dbgrd1->currentIndex().row() != row)
            dbgrd1->setCurrentIndex(ds1->index(row, std::max(dbgrd1->currentIndex().column(), 0)));
    });
    connect(qry1, &DataSet::dataChanged, this, &Tmainf::ds1DataChange);
    // Moving through the grid moves the data set's current row, which reports a data change.
    connect(dbgrd1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && qry1->Active() && current.row() != qry1->RecNo())
                    Dialogs::reportExceptions([&] { qry1->MoveBy(current.row() - qry1->RecNo()); });
            });
    connect(dbgrd1, &QTableView::clicked, this, &Tmainf::dbgrd1CellClick);
    new ResultActions(*dbgrd1, *qry1);
    new SearchHistoryMenu(*edt1, *cbb1, *BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &Tmainf::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { Dialogs::reportExceptions([this] { BitBtn3Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tmainf::BitBtn2Click);
    // Enter in the search text runs the search exactly as a click would.
    connect(edt1, &QLineEdit::returnPressed, this, &Tmainf::BitBtn1Click);
    connect(edt1, &QLineEdit::textChanged, this, [this] { showValueReading(searchView()); });
    connect(cbb1, &QComboBox::currentIndexChanged, this, [this] { showValueReading(searchView()); });

    // A reading picked from a photo is searched in the smart mode as if typed.
    new PhotoIntake(*this, *edt1, *BitBtn4, [this](const QString &code) {
        edt1->setText(code);
        cbb1->setCurrentIndex(kSearchModeCount);
        BitBtn1Click();
    });

    // The mode list starts at its first entry; resizes keep the user's choice.
    cbb1->setCurrentIndex(0);
    // A technician starts typing a code right away.
    edt1->setFocus();

    // Placed before the creation handler runs, so that a box it asks is centred on the window.
    centreUntilFramed(this, [this] { return screen()->availableGeometry(); });
}

// Each step may throw; the first exception ends the handler and is reported once.
void Tmainf::FormCreate()
{
    const std::vector<std::function<void()>> steps = {
        // 1. Info file: fetch and back-up.
        [] { fetchInfoFile(); },
        // 2. Data files.
        [this] { setUpDataFiles(tables(), applicationDirectory(), appSettings().databasePassword); },
        // 3. Maker link off; banner placed just beyond the right edge.
        [this] {
            varall::Maker_link_active = false;
            placeBanner(lbl15, this);
        },
        // 4. Qt paints every widget through a back buffer already: nothing to switch on.
        [] {},
        // 5. Info file read into the program-wide values.
        [] { Read_info(); },
        // 6. Version in the title, upgrade offer.
        [this] { versionStep(this); },
    };
    Dialogs::reportExceptions([&] {
        for (const auto &step : steps)
            step();
    });
}

void Tmainf::FormShow()
{
    if (tipf)
        tipf->fillAndShow();
}

void Tmainf::tmr1Timer()
{
    bannerTick(lbl15, this);
}

void Tmainf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Tmainf::FormResize()
{
    const MainLayout l = layoutRule(width(), height(), outerSize(this).height());
    pnl1->resize(std::max(l.pnl1Width, 0), pnl1->height());
    dbgrd1->resize(std::max(l.dbgrd1Width, 0), std::max(l.dbgrd1Height, 0));
    grp1->move(l.grp1Left, grp1->y());
    grp3->resize(std::max(l.grp3Width, 0), grp3->height());
    grp3->move(grp3->x(), l.grp3Top);
    grp1->resize(grp1->width(), std::max(l.grp1Height, 0));
    BitBtn2->move(l.BitBtn2Left, BitBtn2->y());
    BitBtn3->move(l.BitBtn3Left, BitBtn3->y());
    BitBtn1->move(l.BitBtn1Left, BitBtn1->y());
}

void Tmainf::Show_panl(const QString &show_string)
{
    showBusyPanel(*pnl2, *this, show_string);
}

void Tmainf::BitBtn1Click()
{
    searchComponents(searchView(), detailView(), tables());
}

void Tmainf::BitBtn3Click()
{
    listAllComponents(searchView(), detailView(), tables());
}

void Tmainf::ds1DataChange()
{
    Get_data();
    if (varall::Package_window_open)
        BitBtn2Click();
}

void Tmainf::dbgrd1CellClick()
{
    Get_data();
}

void Tmainf::Get_data()
{
    refreshDetails(detailView(), *qry1, *qry2);
}

void Tmainf::Clear_label()
{
    clearDetails(detailView());
}

void Tmainf::lbl13Click()
{
    openMakerLink(this, *qry2);
}

void Tmainf::lbl13MouseMove()
{
    showMakerLinkHint(*lbl13, *qry2);
}

void Tmainf::BitBtn2Click()
{
    if (udata != nullptr)
        refreshPackageWindow(*udata, *qry1, *qry3);
}

bool Tmainf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbl13) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            Dialogs::reportExceptions([this] { lbl13MouseMove(); });
    }
    return QWidget::eventFilter(watched, event);
}
