// The main window's parts that the lookup reads and fills, handed over by the form as references: the
// lookup knows controls and tables, never the form that holds them. Members carry the controls' names.
#pragma once

class DataSet;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

struct Lookup_tables
{
    DataSet &components; // qry1, shown in the grid
    DataSet &makers;     // qry2
    DataSet &pins;       // qry3
};

// The detail panel of the current component.
struct Detail_view
{
    QGroupBox &grp1;      // its caption counts the rows found
    QLabel &lbl4;         // code
    QLabel &lbl5;         // type
    QLabel &lbl7;         // function
    QLabel &lbl9;         // case
    QPlainTextEdit &mmo1; // description
    QLabel &lbl11;        // maker
    QLabel &img1;         // maker logo
    QPlainTextEdit &mmo2; // maker text, placed below the logo
    QLabel &lbl13;        // maker web address, a link while one is known
};

// The search bar and the busy panel.
struct Search_view
{
    const QWidget &window; // the busy panel is centred in its client area
    QComboBox &cbb1;       // search mode
    QLineEdit &edt1;       // search text
    QLabel &lbl16;         // the search text read as a resistor or capacitor value code
    QPushButton &BitBtn2;  // package window, usable once something was found
    QLabel &pnl2;          // busy panel
};
