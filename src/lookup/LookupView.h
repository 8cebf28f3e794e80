// The main window's parts that the lookup reads and fills, handed over by the form as references: the
// lookup knows controls and tables, never the form that holds them. Members say what each control shows.
#pragma once

class DataSet;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QString;
class QWidget;

// On the form: qry1, qry2 and qry3 (their object names).
struct LookupTables
{
    DataSet &components; // shown in the grid
    DataSet &makers;
    DataSet &pins;
};

// The detail panel of the current component. On the form these are grp1, lbl4, lbl5, lbl7, lbl9, mmo1,
// lbl11, img1, mmo2 and lbl13 (their object names).
struct DetailView
{
    QGroupBox &panel; // its caption counts the rows found
    QLabel &partCode;
    QLabel &partType;
    QLabel &function;
    QLabel &caseName;
    QPlainTextEdit &description;
    QLabel &makerName;
    QLabel &makerLogo;
    QPlainTextEdit &makerText; // placed below the logo
    QLabel &makerAddress;      // a link while one is known
    bool &makerLinkActive;     // kept in the program's state (ProgramState.h)
};

// The search bar and the busy panel. On the form: cbb1, edt1, lbl16, BitBtn2 and pnl2.
struct SearchView
{
    const QWidget &window; // the busy panel is centred in its client area
    QComboBox &searchMode;
    QLineEdit &searchText;
    QLabel &valueReading;       // the search text read as a resistor, capacitor or inductor value code
    QPushButton &packageButton; // usable once something was found
    QLabel &busyPanel;
    QString &busyText; // kept in the program's state (ProgramState.h)
};
