// The main window: banner strip, result grid, detail panel and search bar.
// It owns the three data sets (component, manufacturer and pin tables) and the program's state for as long
// as it lives.
//
// Its parts keep the names the tests and tools know as objectName (the comment beside each member); the
// handlers are named for what they do, with the name they are known by in a comment. Features that live
// in files of their own (menus, the search history, the user's parts) plug in through the public members
// and runSearch().
#pragma once

#include "common/ProgramState.h"

#include <QRect>
#include <QWidget>

class DataSet;
class DataSetModel;
struct DetailView;
struct LookupTables;
struct SearchView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

class Tmainf : public QWidget
{
    Q_OBJECT

public:
    explicit Tmainf(QWidget *parent = nullptr);
    ~Tmainf() override;

    // The banner strip.
    QWidget *bannerStrip = nullptr; // pnl1
    QLabel *bannerText = nullptr;   // lbl15, scrolls across the strip
    QTimer *bannerTimer = nullptr;  // tmr1

    // The results.
    QTableView *grid = nullptr;            // dbgrd1
    DataSetModel *resultModel = nullptr;   // ds1: the grid's view of the component table
    QLabel *busyPanel = nullptr;           // pnl2, while a search runs
    QGroupBox *detailPanel = nullptr;      // grp1, its caption counts the rows
    QLabel *partCodeCaption = nullptr;     // lbl2
    QLabel *partCode = nullptr;            // lbl4
    QLabel *partTypeCaption = nullptr;     // lbl6
    QLabel *partType = nullptr;            // lbl5
    QLabel *functionCaption = nullptr;     // lbl8
    QLabel *function = nullptr;            // lbl7
    QLabel *caseCaption = nullptr;         // lbl10
    QLabel *caseName = nullptr;            // lbl9
    QLabel *descriptionCaption = nullptr;  // lbl14
    QPlainTextEdit *description = nullptr; // mmo1
    QLabel *makerCaption = nullptr;        // lbl12
    QLabel *makerName = nullptr;           // lbl11
    QLabel *makerAddressCaption = nullptr; // lbl3
    QLabel *makerAddress = nullptr;        // lbl13, a link while an address is known
    QLabel *makerLogo = nullptr;           // img1
    QPlainTextEdit *makerText = nullptr;   // mmo2

    // The search bar.
    QGroupBox *searchBar = nullptr;       // grp3
    QComboBox *searchMode = nullptr;      // cbb1
    QLineEdit *searchText = nullptr;      // edt1
    QPushButton *photoButton = nullptr;   // BitBtn4, reads the code from a photo (src/photo)
    QLabel *valueReading = nullptr;       // lbl16, the search text read as a value code
    QPushButton *searchButton = nullptr;  // BitBtn1
    QPushButton *allDataButton = nullptr; // BitBtn3
    QPushButton *packageButton = nullptr; // BitBtn2

    // The tables (object names qry1, qry2, qry3).
    DataSet *components = nullptr; // feeds the grid
    DataSet *makers = nullptr;
    DataSet *pins = nullptr;

    ProgramState &state() { return state_; }

    // Where one more small button of the search bar goes: right of the photo button, in the search bar's
    // coordinates.
    QRect besidePhotoButton() const;

    // Creation handler (FormCreate): ordered steps; an exception ends it, is shown in the standard error
    // box, and start-up goes on.
    void runCreationSteps();
    // The layout rule (FormResize), run on every resize and whenever the window's frame changes: it reads
    // the outer height.
    void applyLayout();
    // Runs once, before the window first appears (FormShow): the tip window, modally.
    void showTipWindow();

    void showBusyPanel(const QString &text); // Show_panl
    void refreshDetails();                   // Get_data
    void clearDetails();                     // Clear_label

public Q_SLOTS:
    // The search button and Enter in the search text (BitBtn1Click): the text in the chosen mode.
    void runSearch();
    void listAll();           // BitBtn3Click
    void showPackageWindow(); // BitBtn2Click: opens or refreshes it for the current row
    // The component table's current row changed (ds1DataChange).
    void currentRowChanged();
    void gridCellClicked();      // dbgrd1CellClick
    void openMakerAddress();     // lbl13Click
    void showMakerAddressHint(); // lbl13MouseMove
    void moveBanner();           // tmr1Timer

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectControls();
    // The controls and tables the lookup works on (src/lookup): the handlers above only hand them over.
    LookupTables tables() const;
    DetailView detailView();
    SearchView searchView();

    ProgramState state_;
};

// The program's windows, reachable by their names once created.
extern Tmainf *mainf;
