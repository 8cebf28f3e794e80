// The tip window: the five notices of the info file, one after another, each with its link under it.
// It opens once, modally, just before the main window first appears; its rotation timer runs from its
// creation to the end of the program, shown or not.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class Ttipf : public QDialog
{
    Q_OBJECT

public:
    explicit Ttipf(QWidget *parent = nullptr);
    ~Ttipf() override;

    QLabel *img1 = nullptr;
    QPlainTextEdit *mmo1 = nullptr;
    QLabel *lbl1 = nullptr;
    QPushButton *btn1 = nullptr;
    QTimer *tmr1 = nullptr;

    // Creation: Tip_index 2, the rotation started.
    void FormCreate();
    // What the main window's first show does: notices 0 to 3 written in turn (so notice 3 is what shows),
    // then the window shown modally; returns once it is closed.
    void fillAndShow();
    void writeOpeningNotices();

public Q_SLOTS:
    // Next notice: Tip_index above 5 goes back to 1; notice Tip_index - 1 shown; Tip_index + 1.
    void tmr1Timer();
    void lbl1Click();
    void btn1Click();

private:
    void showNotice(int index);
};

extern Ttipf *tipf;
