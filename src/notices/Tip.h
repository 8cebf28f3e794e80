// The tip window: the five notices of the info file, one after another, each with its link under it.
// It opens once, modally, just before the main window first appears; its rotation timer runs from its
// creation to the end of the program, shown or not.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
struct ProgramState;

class Ttipf : public QDialog
{
    Q_OBJECT

public:
    // Shows the notices of `state` and turns its rotation.
    explicit Ttipf(ProgramState &state, QWidget *parent = nullptr);
    ~Ttipf() override;

    // Controls; the comment gives each one's objectName, by which tests and tools find it.
    QLabel *artwork = nullptr;            // artwork
    QPlainTextEdit *noticeText = nullptr; // noticeText
    QLabel *noticeAddress = nullptr;      // noticeAddress: the notice's link, opened by a click
    QPushButton *closeButton = nullptr;   // closeButton
    QTimer *rotationTimer = nullptr;      // rotationTimer

    // Creation (startRotation): the rotation at notice 2, started.
    void startRotation();
    // What the main window's first show does: notices 0 to 3 written in turn (so notice 3 is what shows),
    // then the window shown modally; returns once it is closed.
    void fillAndShow();
    void writeOpeningNotices();

public Q_SLOTS:
    // Next notice (showNextNotice): a next notice above 5 goes back to 1; notice nextNotice - 1 shown; the
    // next one after it.
    void showNextNotice();
    void openNoticeAddress(); // openNoticeAddress
    void closeClicked();      // closeClicked

private:
    void showNotice(int index);
    // The address under the notice, the one a click opens.
    void showAddress(const QString &address);

    ProgramState &state_;
    QString address_;
};

extern Ttipf *tipf;
