#include "MainWindow.h"

#include "Layout.h"
#include "MyPartsWiring.h"
#include "ResultActions.h"
#include "SearchHistoryMenu.h"
#include "common/AppDir.h"
#include "common/Settings.h"
#include "lookup/DataFiles.h"
#include "lookup/Details.h"
#include "lookup/LookupView.h"
#include "lookup/Search.h"
#include "lookup/SearchRules.h"
#include "notices/Banner.h"
#include "notices/InfoFile.h"
#include "notices/Tip.h"
#include "notices/VersionCheck.h"
#include "package/PackageRefresh.h"
#include "package/PackageWindow.h"
#include "photo/PhotoIntake.h"
#include "platform/Dialogs.h"
#include "platform/WindowFrame.h"

#include "dataset/DataSet.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <vector>

Tmainf *mainf = nullptr;

Tmainf::Tmainf(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainf"));
    mainf = this;
    createControls();
    runCreationSteps();
}

Tmainf::~Tmainf()
{
    if (mainf == this)
        mainf = nullptr;
}

LookupTables Tmainf::tables() const
{
    return {*components, *makers, *pins};
}

DetailView Tmainf::detailView()
{
    return {*detailPanel,          *partCode,  *partType,  *function,  *caseName,
            *description,          *makerName, *makerLogo, *makerText, *makerAddress,
            state_.makerLinkActive};
}

SearchView Tmainf::searchView()
{
    return {*this, *searchMode, *searchText, *valueReading, *packageButton, *busyPanel, state_.busyText};
}

QRect Tmainf::besidePhotoButton() const
{
    const QRect photo = photoButton->geometry();
    return {photo.right() + 5, photo.top(), photo.width(), photo.height()};
}

void Tmainf::connectControls()
{
    connect(components, &DataSet::dataChanged, this, &Tmainf::currentRowChanged);
    connect(grid, &QTableView::clicked, this, &Tmainf::gridCellClicked);

    connect(searchButton, &QPushButton::clicked, this, &Tmainf::runSearch);
    connect(allDataButton, &QPushButton::clicked, this,
            [this] { Dialogs::reportExceptions([this] { listAll(); }); });
    connect(packageButton, &QPushButton::clicked, this, &Tmainf::showPackageWindow);
    new ResultActions(*grid, *components);
    new SearchHistoryMenu(*searchText, *searchMode, *searchButton);
    // Enter in the search text runs the search exactly as a click would.
    connect(searchText, &QLineEdit::returnPressed, this, &Tmainf::runSearch);
    connect(searchText, &QLineEdit::textChanged, this, [this] { showValueReading(searchView()); });
    connect(searchMode, &QComboBox::currentIndexChanged, this, [this] { showValueReading(searchView()); });

    // A reading picked from a photo is searched in the smart mode as if typed.
    new PhotoIntake(*this, *searchText, *photoButton, [this](const QString &code) {
        searchText->setText(code);
        searchMode->setCurrentIndex(kSearchModeCount);
        runSearch();
    });

    attachMyParts(*this);
}

// Each step may throw; the first exception ends the handler and is reported once.
void Tmainf::runCreationSteps()
{
    const std::vector<std::function<void()>> steps = {
        // 1. Info file: fetch and back-up. Paints go on meanwhile; the banner waits, as it would for any
        // other step.
        [this] {
            const QSignalBlocker still(bannerTimer);
            fetchInfoFile();
        },
        // 2. Data files.
        [this] { setUpDataFiles(tables(), applicationDirectory(), appSettings().databasePassword); },
        // 3. Maker link off; banner placed just beyond the right edge.
        [this] {
            state_.makerLinkActive = false;
            placeBanner(bannerText, this);
        },
        // 4. Qt paints every widget through a back buffer already: nothing to switch on.
        [] {},
        // 5. Info file read into the program's state.
        [this] { Read_info(state_); },
        // 6. Version in the title, upgrade offer.
        [this] { versionStep(this, state_); },
    };
    Dialogs::reportExceptions([&] {
        for (const auto &step : steps)
            step();
    });
}

void Tmainf::showTipWindow()
{
    if (tipf)
        tipf->fillAndShow();
}

void Tmainf::moveBanner()
{
    bannerTick(bannerText, this, state_);
}

void Tmainf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void Tmainf::applyLayout()
{
    const MainLayout l = layoutRule(width(), height(), outerSize(this).height());
    bannerStrip->resize(std::max(l.pnl1Width, 0), bannerStrip->height());
    grid->resize(std::max(l.dbgrd1Width, 0), std::max(l.dbgrd1Height, 0));
    detailPanel->move(l.grp1Left, detailPanel->y());
    searchBar->resize(std::max(l.grp3Width, 0), searchBar->height());
    searchBar->move(searchBar->x(), l.grp3Top);
    detailPanel->resize(detailPanel->width(), std::max(l.grp1Height, 0));
    packageButton->move(l.BitBtn2Left, packageButton->y());
    allDataButton->move(l.BitBtn3Left, allDataButton->y());
    searchButton->move(l.BitBtn1Left, searchButton->y());
}

void Tmainf::showBusyPanel(const QString &text)
{
    ::showBusyPanel(*busyPanel, *this, text);
}

void Tmainf::runSearch()
{
    searchComponents(searchView(), detailView(), tables());
}

void Tmainf::listAll()
{
    listAllComponents(searchView(), detailView(), tables());
}

void Tmainf::currentRowChanged()
{
    refreshDetails();
    if (state_.packageWindowOpen)
        showPackageWindow();
}

void Tmainf::gridCellClicked()
{
    refreshDetails();
}

void Tmainf::refreshDetails()
{
    ::refreshDetails(detailView(), *components, *makers);
}

void Tmainf::clearDetails()
{
    ::clearDetails(detailView());
}

void Tmainf::openMakerAddress()
{
    openMakerLink(this, *makers, state_.makerLinkActive);
}

void Tmainf::showMakerAddressHint()
{
    showMakerLinkHint(*makerAddress, *makers, state_.makerLinkActive);
}

void Tmainf::showPackageWindow()
{
    if (udata == nullptr)
        return;
    // Each time it opens, beside this window; while open, where the user put it.
    if (!state_.packageWindowOpen)
        placeBesideWindow(udata, this);
    refreshPackageWindow(*udata, *components, *pins);
}

bool Tmainf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == makerAddress) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            Dialogs::reportExceptions([this] { showMakerAddressHint(); });
    }
    return QWidget::eventFilter(watched, event);
}
