// The package and pin window: drawings of the current component (schematic, case, pin-outs), its code and
// type, and the meaning of up to eight pins. Created hidden; closing it only hides it.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QTimer;
struct ProgramState;

class Tudata : public QWidget
{
    Q_OBJECT

public:
    // Keeps whether it is open, and a drag, in `state`.
    explicit Tudata(ProgramState &state, QWidget *parent = nullptr);
    ~Tudata() override;

    // Controls; the comment gives each one's objectName, by which tests and tools find it.
    QGroupBox *headerFrame = nullptr;   // headerFrame
    QLabel *partCodeLine = nullptr;     // partCodeLine, "CODE："
    QLabel *partTypeLine = nullptr;     // partTypeLine, "TYPE："
    QGroupBox *pinFrame = nullptr;      // pinFrame
    std::array<QLabel *, 8> pinLines{}; // lbl1 to lbl8, "PIN1：" to "PIN8："
    QGroupBox *schematicFrame =
        nullptr; // schematicFrame: schematic, or second pin-out drawing (caption blinks then)
    QLabel *schematicDrawing = nullptr; // schematicDrawing
    QTimer *blinkTimer = nullptr;       // blinkTimer
    QGroupBox *caseFrame = nullptr;     // caseFrame
    QLabel *caseDrawing = nullptr;      // caseDrawing
    QGroupBox *pinoutFrame = nullptr;   // pinoutFrame: first pin-out drawing
    QLabel *pinoutDrawing = nullptr;    // pinoutDrawing

    // The caption colour of the schematic frame, the one that blinks.
    QColor schematicCaptionColor() const;
    void setSchematicCaptionColor(const QColor &color);

    // One blink step (blink): navy becomes red, anything else navy.
    void blink();
    // Closing only hides the window; the grid stops refreshing it (closeQuery).
    void closeQuery(bool &canClose);

    // Dragging a drawing, shared by the three (startDrag, drag, endDrag); x and y are in
    // the drawing's own coordinates.
    void startDrag(QLabel *image, int x, int y);
    void drag(QLabel *image, int x, int y);
    void endDrag(QLabel *image);

    ProgramState &state() const { return state_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();

    ProgramState &state_;
};

// The program's package window once the start-up sequence has created it.
extern Tudata *udata;
