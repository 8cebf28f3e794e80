// The main window: banner strip, result grid, detail panel and search bar.
// It owns the three data sets (component, manufacturer and pin tables) for as long as it lives.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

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

    // Controls, named as everywhere else in the program (each also carries its name as objectName).
    QWidget *pnl1 = nullptr;
    QLabel *lbl15 = nullptr;
    QTableView *dbgrd1 = nullptr;
    QGroupBox *grp1 = nullptr;
    QLabel *lbl2 = nullptr, *lbl4 = nullptr, *lbl6 = nullptr, *lbl5 = nullptr, *lbl8 = nullptr,
           *lbl7 = nullptr, *lbl10 = nullptr, *lbl9 = nullptr, *lbl14 = nullptr, *lbl12 = nullptr,
           *lbl11 = nullptr, *lbl3 = nullptr, *lbl13 = nullptr, *img1 = nullptr;
    QPlainTextEdit *mmo1 = nullptr;
    QPlainTextEdit *mmo2 = nullptr;
    QGroupBox *grp3 = nullptr;
    QComboBox *cbb1 = nullptr;
    QLineEdit *edt1 = nullptr;
    QPushButton *BitBtn4 = nullptr; // reads the code from a photo (src/photo)
    QLabel *lbl16 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *pnl2 = nullptr;
    QTimer *tmr1 = nullptr;

    DataSet *qry1 = nullptr; // component table, feeds the grid
    DataSet *qry2 = nullptr; // manufacturer table
    DataSet *qry3 = nullptr; // pin table
    DataSetModel *ds1 = nullptr;

    // Creation handler: ordered steps; an exception ends it, is shown in the standard error box, and
    // start-up goes on.
    void FormCreate();
    // The layout rule, run on every resize and whenever the window's frame changes: it reads the outer
    // height.
    void FormResize();
    // Runs once, before the window first appears: the tip window, modally.
    void FormShow();

    void Show_panl(const QString &show_string);
    void Get_data();
    void Clear_label();

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void ds1DataChange();
    void dbgrd1CellClick();
    void lbl13Click();
    void lbl13MouseMove();
    void tmr1Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // The controls and tables the lookup works on (src/lookup): the handlers above only hand them over.
    LookupTables tables() const;
    DetailView detailView() const;
    SearchView searchView() const;
};

// The program's windows, reachable by their names once created.
extern Tmainf *mainf;
