// The package window driven through the real main window, offscreen, over a fixture deployment made by
// our own writer: password-protected data files and JPEG drawings of distinct sizes, so each image tells
// which drawing it holds.
#include "AppFixture.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "package/PackageRefresh.h"
#include "package/PackageWindow.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Component rows, in grid order.
enum ComponentRow {
    // The enumerators count from 0 and serve as index into componentRows(), as model row in the
    // grid and as the RecNo() expected there. A new case goes before ComponentRowCount and needs
    // its own entry in componentRows(), or its row stays without cells.
    SchematicAndCase,
    SlashForm,
    DigitWithPinRow,
    DigitWithoutPinRow,
    MissingSchematic,
    UndecodableCase,
    EscapingNames,
    OtherLetterCase,
    SlashMissingSecond,
    SlashFirstOnlyMark,
    AllNull,
    UnderscorePinout,
    ComponentRowCount
};

const QSize kSch(41, 31);       // Sch/S1.jpg
const QSize kCase(43, 33);      // St/C1.jpg
const QSize kPin12(45, 35);     // Pinout/12.jpg
const QSize kPin34(47, 37);     // Pinout/34.jpg
const QSize kPin56(49, 39);     // Pinout/56.jpg
const QSize kOutside(51, 41);   // escape.jpg, beside the folders
const QSize kPinHyphen(53, 43); // Pinout/-.jpg
// A default QSize is (-1, -1), not (0, 0). It equals what shownSize() returns for a label without
// a picture, so the two can be compared directly.
const QSize kNone;              // empty image

std::vector<Row> componentRows()
{
    std::vector<Row> rows(ComponentRowCount);
    // The arguments come as schematic, case, pin-out, but the table stores the pin-out before the
    // other two. The lambda does the reordering, so keep its last line in step with the column
    // order.
    const auto row = [](const char *code, const char *type, const Cell &sch, const Cell &st,
                        const Cell &pinout) {
        return Row{code, type, "fn", "desc", "SOT-23", "", pinout, sch, st};
    };
    rows[SchematicAndCase] = row("A1", "TA1", "S1", "C1", "-");
    // The slash names two pin-out drawings, 12 and 34. S1 is a valid schematic here, so the test
    // can tell that the second pin-out takes its place.
    rows[SlashForm] = row("B2", "TB2", "S1", "C1", "12/34");
    // "12AB" stands for drawing 12 and pin row AB. The marks "-" and "_" in the other two columns
    // mean that there is no drawing.
    rows[DigitWithPinRow] = row("C3", "TC3", "-", "_", "12AB");
    // Drawing 56 exists but no pin row is called ZZ. The empty schematic name and the NULL case
    // name must both load nothing.
    rows[DigitWithoutPinRow] = row("D4", "TD4", "", std::nullopt, "56ZZ");
    rows[MissingSchematic] = row("E5", "TE5", "nosuch", "C1", "12AB");
    rows[UndecodableCase] = row("F6", "TF6", "S1", "broken", "56ZZ");
    rows[EscapingNames] = row("G7", "TG7", "../escape", "../escape", "x/../escape");
    rows[OtherLetterCase] = row("H8", "TH8", "s1", "c1", "12ab");
    // Nothing follows the slash, so the second drawing has an empty name while the first, 12,
    // still loads.
    rows[SlashMissingSecond] = row("I9", "TI9", "S1", "C1", "12/");
    rows[SlashFirstOnlyMark] = row("J10", "TJ10", "S1", "C1", "-/-");
    // Sized from the column list, since every cell is NULL, the code and type included.
    rows[AllNull] = Row(kComponentColumns.size(), std::nullopt);
    rows[UnderscorePinout] = row("K11", "TK11", "S1", "C1", "_");
    return rows;
}

// Row AB holds both a NULL (PIN4) and an empty text (PIN5); the tests expect both as a bare
// caption. The neighbours ABC and ab2 share its first letters, so a lookup that matches more than
// the exact code would bring in "wide" or "lower" texts.
std::vector<Row> pinRows()
{
    // CODE, PIN1..PIN8. The first row of the whole table must never reach the window by accident.
    return {
        Row{"XX", "stale1", "stale2", "stale3", "stale4", "stale5", "stale6", "stale7", "stale8"},
        // Caught only by a pattern with something added to the code.
        Row{"ABC", "wide1", "wide2", "wide3", "wide4", "wide5", "wide6", "wide7", "wide8"},
        Row{"AB", "VCC", "GND", "OUT", std::nullopt, "", "NC", "IN", "EN"},
        Row{"ab2", "lower1", "lower2", "", "", "", "", "", ""},
    };
}

QStringList pinTexts(const Tudata &window)
{
    QStringList texts;
    for (const QLabel *label : window.pinLines)
        texts << label->text();
    return texts;
}

// The expected texts after a refresh. value(i) yields an empty string past the end of the list, so
// pinCaptions() without arguments gives eight bare captions. The colon is the full-width one,
// unlike the plain colon a window has before its first refresh, so bare captions also prove that a
// refresh wrote them.
QStringList pinCaptions(const QStringList &values = {})
{
    QStringList texts;
    for (int i = 0; i < 8; ++i)
        texts << QStringLiteral("PIN%1：").arg(i + 1) + values.value(i);
    return texts;
}

// A null pixmap reports its size as (0, 0), which does not equal kNone. It is turned into QSize()
// here so that comparisons with kNone hold.
QSize shownSize(const QLabel *image)
{
    const QPixmap picture = image->pixmap();
    return picture.isNull() ? QSize() : picture.size();
}

// Red caption pixels in the title strip of a group box as it is painted.
int redCaptionPixels(QGroupBox *frame)
{
    // The top 16 pixels hold the title, so the drawing inside the frame has little chance to add
    // red pixels. The loops run over the size of the image, which is in device pixels and may
    // exceed the widget's logical size.
    const QImage shot = frame->grab(QRect(0, 0, frame->width(), 16)).toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Thresholds instead of an exact match, because smoothed text blends with the
            // background. Pure red (255, 0, 0) counts; a navy caption fails on its red part.
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 110)
                ++count;
        }
    return count;
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each test and around each
// data row of showsComponent(). The fixture on disk is therefore shared by the whole run, while
// the main window and the package window are new for every case and carry no state over.
class TestPackageWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void createdHiddenAsDesigned();
    void showsComponent_data();
    void showsComponent();
    void pinsNeverCarriedToNextComponent();
    void failingPinQueryShowsNothing();
    void followsGridWhileOpenOnly();
    void refreshLeavesTheKeyboardInTheMainWindow();
    void blinksInSlashFormOnly();
    void dragMovesImageUntilNextRefresh();

private:
    // Both helpers use the QtTest check macros, which on failure mark the test as failed and
    // return from the helper only, not from the test that called it.
    void goToRow(int row);
    void openWindowAt(int row);

    // Members are destroyed in reverse order, so the package window goes before the main window
    // whose state it was given, and the fixture goes last.
    std::unique_ptr<App_fixture> fx_;
    std::unique_ptr<Tmainf> main_;
    std::unique_ptr<Tudata> window_;
};

// Writes the files that every test reads, then activates the fixture. All of this precedes the
// first init(), which already lists the components.
void TestPackageWindow::initTestCase()
{
    fx_ = std::make_unique<App_fixture>();
    fx_->writeComponents(componentRows());
    fx_->writePins(pinRows());
    fx_->writeMakers({{"NXP", "maker", ""}});

    fx_->writePicture("Sch/", "S1", kSch);
    fx_->writePicture("St/", "C1", kCase);
    fx_->writePicture("Pinout/", "12", kPin12);
    fx_->writePicture("Pinout/", "34", kPin34);
    fx_->writePicture("Pinout/", "56", kPin56);
    // The file for "-" really exists. A component with the pin-out "-" thus shows nothing because
    // of the mark, not because a file is missing, and "-/-" has something to load for its second
    // name.
    fx_->writePicture("Pinout/", "-", kPinHyphen);
    // Written with an empty folder name, so "../escape" from Sch/, St/ or Pinout/ leads to an
    // existing picture. Without it the escaping case would pass merely for lack of a file.
    fx_->writePicture("", "escape", kOutside);
    // Begins with the two bytes that open a JPEG, followed by plain text: the file is found but
    // cannot be decoded, which differs from the missing file of MissingSchematic. The space after
    // \xd8 also ends the hex escape.
    fx_->writeRaw("St/broken.jpg", "\xff\xd8 not really a JPEG");
    fx_->activate();
}

void TestPackageWindow::cleanupTestCase()
{
    fx_.reset();
}

void TestPackageWindow::init()
{
    // cleanup() fails on any recorded message box, so boxes left from an earlier case must not
    // count against this one.
    fx_->boxes.clear();
    main_ = std::make_unique<Tmainf>();
    // The package window is built on the main window's state, so the main window comes first. The
    // global udata is set before the main window is shown and used.
    window_ = std::make_unique<Tudata>(main_->state());
    udata = window_.get();
    main_->show();
    // The whole table in the grid, as the all-rows button lists it.
    QTest::mouseClick(main_->allDataButton, Qt::LeftButton);
    // The tests address rows by ComponentRow, which only works when every row is listed.
    QCOMPARE(main_->components->RecordCount(), int(ComponentRowCount));
    QVERIFY(main_->packageButton->isEnabled());
}

void TestPackageWindow::cleanup()
{
    // A message box that no test expected fails the case and its text is reported. The inner
    // condition keeps front() from being called on an empty container.
    QVERIFY2(fx_->boxes.empty(), qPrintable(fx_->boxes.empty() ? QString() : fx_->boxes.front().text));
    // The package window goes before the main window whose state it uses. Its destruction must
    // also clear the global udata, which the next line checks.
    window_.reset();
    QCOMPARE(udata, nullptr);
    main_.reset();
}

void TestPackageWindow::goToRow(int row)
{
    // Moves the current cell as a user would, and the dataset has to follow. The check also pins
    // down that RecNo() counts from 0 here, like the model rows. If the package window is open,
    // this step alone refreshes it.
    main_->grid->setCurrentIndex(main_->resultModel->index(row, 0));
    QCOMPARE(main_->components->RecNo(), row);
}

void TestPackageWindow::openWindowAt(int row)
{
    // The row is chosen before the click, so the button opens the window on that component.
    goToRow(row);
    QTest::mouseClick(main_->packageButton, Qt::LeftButton);
    QVERIFY(window_->isVisible());
    // Visibility and this flag are separate: hide() leaves the flag set, close() clears it, and
    // the grid refreshes the window only while it is set.
    QVERIFY(main_->state().packageWindowOpen);
}

void TestPackageWindow::createdHiddenAsDesigned()
{
    Tudata &w = *window_;
    QVERIFY(!w.isVisible());
    QCOMPARE(w.objectName(), QStringLiteral("udata"));
    QCOMPARE(w.windowTitle(), QStringLiteral("封装及引脚功能"));
    QCOMPARE(w.size(), QSize(761, 661));
    // Equal minimum and maximum mean that the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.pos(), QPoint(457, 129));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    const struct
    {
        const char *name;
        // Relative to the parent named next to it, not to the window: lbl10 at (8, 11) lies inside
        // grp5.
        QRect bounds;
        const char *parent;
    } controls[] = {
        {"grp5", {8, 0, 299, 77}, "udata"},      {"lbl10", {8, 11, 270, 24}, "grp5"},
        {"lbl9", {8, 41, 270, 24}, "grp5"},      {"grp4", {8, 79, 299, 257}, "udata"},
        {"lbl1", {8, 11, 270, 24}, "grp4"},      {"lbl2", {8, 41, 270, 24}, "grp4"},
        {"lbl3", {8, 73, 270, 24}, "grp4"},      {"lbl4", {8, 103, 270, 24}, "grp4"},
        {"lbl5", {8, 133, 270, 24}, "grp4"},     {"lbl6", {8, 163, 270, 24}, "grp4"},
        {"lbl7", {8, 191, 270, 24}, "grp4"},     {"lbl8", {8, 223, 270, 24}, "grp4"},
        {"grp2", {316, 8, 439, 328}, "udata"},   {"grp3", {6, 342, 371, 315}, "udata"},
        {"grp1", {383, 342, 372, 315}, "udata"},
    };
    for (const auto &c : controls) {
        auto *widget = w.findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->geometry(), c.bounds);
        QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(c.parent));
    }
    for (const char *image : {"img1", "img2", "img3"}) {
        auto *label = w.findChild<QLabel *>(QLatin1String(image));
        QVERIFY2(label, image);
        // The resting place of every image inside its frame. A refresh must bring a dragged image
        // back to exactly this point.
        QCOMPARE(label->pos(), QPoint(10, 15));
        QVERIFY(shownSize(label).isEmpty());
    }
    QCOMPARE(w.pinoutDrawing->parentWidget(), w.pinoutFrame);
    QCOMPARE(w.schematicDrawing->parentWidget(), w.schematicFrame);
    QCOMPARE(w.caseDrawing->parentWidget(), w.caseFrame);

    QCOMPARE(w.schematicFrame->title(), QStringLiteral("SCH"));
    QCOMPARE(w.caseFrame->title(), QStringLiteral("CASE"));
    QCOMPARE(w.pinoutFrame->title(), QStringLiteral("PINOUT"));
    // Plain colons here, full-width ones after a refresh; see pinCaptions().
    QCOMPARE(pinTexts(w),
             (QStringList{"PIN1:", "PIN2:", "PIN3:", "PIN4:", "PIN5:", "PIN6:", "PIN7:", "PIN8:"}));
    for (QGroupBox *frame : {w.pinoutFrame, w.schematicFrame, w.caseFrame}) {
        QCOMPARE(frame->palette().color(QPalette::WindowText), Colors::navy);
        QCOMPARE(frame->font().pixelSize(), 11);
        // A child widget paints its Window colour only when it fills its own background, so the
        // colour checked next would not show without this.
        QVERIFY(frame->autoFillBackground());
        QCOMPARE(frame->palette().color(QPalette::Window),
                 w.palette().color(QPalette::Active, QPalette::Highlight));
    }
    QCOMPARE(w.partCodeLine->palette().color(QPalette::WindowText), Colors::maroon);
    QCOMPARE(w.partTypeLine->palette().color(QPalette::WindowText), Colors::maroon);
    QCOMPARE(w.pinLines[0]->palette().color(QPalette::WindowText), Colors::navy);
    QCOMPARE(w.pinLines[0]->font().pixelSize(), 20);
    QCOMPARE(w.blinkTimer->interval(), 500);
    QVERIFY(!w.blinkTimer->isActive());

    // Closing hides it and stops the grid from refreshing it; nothing is deleted.
    openWindowAt(SchematicAndCase);
    QVERIFY(window_->close());
    QVERIFY(!window_->isVisible());
    QVERIFY(!main_->state().packageWindowOpen);
    // The window belongs to a unique_ptr, so deleting itself on close would leave that pointer
    // dangling.
    QVERIFY(!window_->testAttribute(Qt::WA_DeleteOnClose));
}

void TestPackageWindow::showsComponent_data()
{
    // QFETCH finds the columns by these names and types, so both must match showsComponent(). img1
    // is the pin-out drawing, img2 the schematic and img3 the case.
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("img1");
    QTest::addColumn<QSize>("img2");
    QTest::addColumn<QSize>("img3");
    QTest::addColumn<QString>("grp2Caption");
    QTest::addColumn<bool>("blinking");
    // Code and type in one text, parted by a single space, which showsComponent() splits again.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("pins");

    const QString sch = QStringLiteral("SCH");
    const QString pinout = QStringLiteral("PINOUT");
    const QStringList noPins = pinCaptions();
    // The fourth and fifth entries are empty because row AB holds NULL and an empty text there.
    const QStringList abPins = pinCaptions({"VCC", "GND", "OUT", "", "", "NC", "IN", "EN"});

    QTest::newRow("schematic and case, hyphen pin-out")
        << int(SchematicAndCase) << kNone << kSch << kCase << sch << false << "A1 TA1" << noPins;
    // In the slash form img2 shows the second pin-out, 34, instead of S1, and its frame is
    // captioned PINOUT and blinks to point that out.
    QTest::newRow("slash form: both pin-outs, blinking, no pin row")
        << int(SlashForm) << kPin12 << kPin34 << kCase << pinout << true << "B2 TB2" << noPins;
    QTest::newRow("digit form with a pin row; marks load nothing")
        << int(DigitWithPinRow) << kPin12 << kNone << kNone << sch << false << "C3 TC3" << abPins;
    QTest::newRow("digit form without a pin row; empty and NULL names load nothing")
        << int(DigitWithoutPinRow) << kPin56 << kNone << kNone << sch << false << "D4 TD4" << noPins;
    QTest::newRow("missing schematic: the rest still shows")
        << int(MissingSchematic) << kPin12 << kNone << kCase << sch << false << "E5 TE5" << abPins;
    QTest::newRow("undecodable case drawing: the rest still shows")
        << int(UndecodableCase) << kPin56 << kSch << kNone << sch << false << "F6 TF6" << noPins;
    // The slash in "x/../escape" alone decides the form: the caption changes and blinks even
    // though neither drawing loads.
    QTest::newRow("names leaving their folder load nothing, though the file exists")
        << int(EscapingNames) << kNone << kNone << kNone << pinout << true << "G7 TG7" << noPins;
    QTest::newRow("names in another letter case find their files; LIKE ignores case")
        << int(OtherLetterCase) << kPin12 << kSch << kCase << sch << false << "H8 TH8" << abPins;
    QTest::newRow("slash form with a missing second drawing: img2 empty, schematic replaced")
        << int(SlashMissingSecond) << kPin12 << kNone << kCase << pinout << true << "I9 TI9" << noPins;
    QTest::newRow("slash form: second name loaded even when a mark, first mark loads nothing")
        << int(SlashFirstOnlyMark) << kNone << kPinHyphen << kCase << pinout << true << "J10 TJ10" << noPins;
    // The header is a lone space, which splits into two empty parts: an empty code and an empty
    // type.
    QTest::newRow("all NULL: bare header lines, nothing loaded")
        << int(AllNull) << kNone << kNone << kNone << sch << false << " " << noPins;
    QTest::newRow("underscore pin-out: no pin-out drawing, no pins")
        << int(UnderscorePinout) << kNone << kSch << kCase << sch << false << "K11 TK11" << noPins;
}

void TestPackageWindow::showsComponent()
{
    QFETCH(int, row);
    QFETCH(QSize, img1);
    QFETCH(QSize, img2);
    QFETCH(QSize, img3);
    QFETCH(QString, grp2Caption);
    QFETCH(bool, blinking);
    QFETCH(QString, header);
    QFETCH(QStringList, pins);

    openWindowAt(row);
    Tudata &w = *window_;
    QCOMPARE(shownSize(w.pinoutDrawing), img1);
    QCOMPARE(shownSize(w.schematicDrawing), img2);
    QCOMPARE(shownSize(w.caseDrawing), img3);
    for (QLabel *image : {w.pinoutDrawing, w.schematicDrawing, w.caseDrawing}) {
        QCOMPARE(image->pos(), QPoint(10, 15));
        // Only a label with a picture has a defined size; nothing is promised for an empty one.
        if (!shownSize(image).isEmpty())
            QCOMPARE(image->size(), shownSize(image)); // sized to its picture
    }
    QCOMPARE(w.schematicFrame->title(), grp2Caption);
    QCOMPARE(w.pinoutFrame->title(), QStringLiteral("PINOUT"));
    QCOMPARE(w.caseFrame->title(), QStringLiteral("CASE"));
    QCOMPARE(w.blinkTimer->isActive(), blinking);
    // A refresh in the slash form starts the caption in red, before the first tick of the timer.
    QCOMPARE(w.schematicCaptionColor(), blinking ? Colors::red : Colors::navy);
    const QStringList codeAndType = header.split(QLatin1Char(' '));
    QCOMPARE(w.partCodeLine->text(), QStringLiteral("CODE：") + codeAndType.value(0));
    QCOMPARE(w.partTypeLine->text(), QStringLiteral("TYPE：") + codeAndType.value(1));
    QCOMPARE(pinTexts(w), pins);
}

void TestPackageWindow::pinsNeverCarriedToNextComponent()
{
    const QStringList abPins = pinCaptions({"VCC", "GND", "OUT", "", "", "NC", "IN", "EN"});
    // The first refresh after start-up in the slash form: the whole pin table's first row stays out.
    openWindowAt(SlashForm);
    QCOMPARE(pinTexts(*window_), pinCaptions());

    // Steps that show the pins of AB alternate with steps that show none, each of the latter for a
    // different reason. Pins left over from the step before would therefore be seen at once.
    const struct
    {
        int row;
        QString code;
        QStringList pins;
    } steps[] = {
        {DigitWithPinRow, "C3", abPins},
        {SchematicAndCase, "A1", pinCaptions()}, // "-": no lookup, and not the previous pins
        {MissingSchematic, "E5", abPins},
        {SlashForm, "B2", pinCaptions()}, // slash: no pin row of its own
        {OtherLetterCase, "H8", abPins},
        {DigitWithoutPinRow, "D4", pinCaptions()}, // lookup found nothing
        {OtherLetterCase, "H8", abPins},
        {AllNull, "", pinCaptions()},
    };
    for (const auto &step : steps) {
        // The window is already open, so changing the row is enough to refresh it. The code line
        // is compared first to prove that the refresh took place.
        goToRow(step.row);
        QCOMPARE(window_->partCodeLine->text(), QStringLiteral("CODE：") + step.code);
        QCOMPARE(pinTexts(*window_), step.pins);
    }
}

void TestPackageWindow::failingPinQueryShowsNothing()
{
    // A pin table without the CODE column: the lookup fails after the drawings and header are done.
    QVERIFY(QDir().mkpath(fx_->dir() + "broken-pins"));
    // The first inner list holds the column names, the second a data row. Opening the table works;
    // only the lookup by CODE has nothing to refer to.
    fx_->writeTable("broken-pins/pinout.kzx", {{"KEY", "PIN1"}, {{"AB", "VCC"}}});
    DataSet brokenPins;
    brokenPins.setConnectionString(
        Make_connection_string(fx_->dir() + "broken-pins/", "pinout.kzx", App_fixture::password()));
    brokenPins.setSql(QStringLiteral("select * from data "));
    brokenPins.Open();

    // The window is not open yet, so this moves the record without any refresh. The one below is
    // the only refresh that this window sees.
    goToRow(DigitWithPinRow);
    // Called directly, to pass in the broken pin table. Nothing here catches an exception, and
    // cleanup() rejects message boxes, so the failure has to stay inside the refresh and remain
    // silent.
    refreshPackageWindow(*window_, *main_->components, brokenPins);
    // Showing the window comes after the lookup, so a failed lookup leaves it hidden and not
    // marked as open.
    QVERIFY(!window_->isVisible());
    QVERIFY(!main_->state().packageWindowOpen);
    QCOMPARE(shownSize(window_->pinoutDrawing), kPin12); // done before the failure, kept
    QCOMPARE(window_->partCodeLine->text(), QStringLiteral("CODE：C3"));
    // The full-width captions show that the pin lines were reset before the lookup failed.
    QCOMPARE(pinTexts(*window_), pinCaptions());
}

void TestPackageWindow::followsGridWhileOpenOnly()
{
    openWindowAt(SchematicAndCase);
    for (int row : {DigitWithPinRow, SlashForm, DigitWithoutPinRow}) {
        // hide() sends no close event, so the window still counts as open and the next change of
        // row shows it again.
        window_->hide(); // each change of row brings it back
        goToRow(row);
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->partCodeLine->text(),
                 QStringLiteral("CODE：") +
                     main_->components->FieldByName(QStringLiteral("SMD_code")).AsString());
    }

    QVERIFY(window_->close());
    QVERIFY(!main_->state().packageWindowOpen);
    goToRow(DigitWithPinRow);
    QVERIFY(!window_->isVisible());
    // D4 was the last row of the loop. The grid now stands on C3, so the old text and drawing
    // prove that a closed window is not refreshed.
    QCOMPARE(window_->partCodeLine->text(), QStringLiteral("CODE：D4"));
    QCOMPARE(shownSize(window_->pinoutDrawing), kPin56);

    // The button opens it again with a fresh refresh.
    QTest::mouseClick(main_->packageButton, Qt::LeftButton);
    QVERIFY(window_->isVisible());
    QVERIFY(main_->state().packageWindowOpen);
    QCOMPARE(window_->partCodeLine->text(), QStringLiteral("CODE：C3"));
}

void TestPackageWindow::refreshLeavesTheKeyboardInTheMainWindow()
{
    openWindowAt(SchematicAndCase);
    // Activation arrives through the event loop, so the check is retried until it holds or times
    // out.
    QTRY_VERIFY(window_->isActiveWindow());
    main_->activateWindow();
    main_->grid->setFocus();
    QTRY_VERIFY(main_->isActiveWindow());

    // Keys go where the user types them: to the focus of the active window.
    for (int row = SchematicAndCase + 1; row <= DigitWithoutPinRow; ++row) {
        // Looked up anew for each key, never assumed to be the grid. If a refresh took the focus,
        // the next Down key would go to the package window and RecNo() would stay behind.
        QWidget *typingInto = QApplication::focusWidget();
        QVERIFY(typingInto != nullptr);
        QTest::keyClick(typingInto, Qt::Key_Down);
        // Lets pending activation changes arrive, so a window that grabs activation late is still
        // noticed below.
        QCoreApplication::processEvents();
        QCOMPARE(main_->components->RecNo(), row);
        QVERIFY(window_->isVisible());
        QCOMPARE(QApplication::activeWindow(), main_.get());
    }
    QCOMPARE(window_->partCodeLine->text(), QStringLiteral("CODE：D4"));
}

void TestPackageWindow::blinksInSlashFormOnly()
{
    openWindowAt(SlashForm);
    Tudata &w = *window_;
    QVERIFY(w.blinkTimer->isActive());
    QCOMPARE(w.blinkTimer->interval(), 500);
    // Red right after the refresh, then one change per blink(). Each pass checks first and blinks
    // afterwards, so the first entry is the state without any blink.
    const QList<QColor> expected = {Colors::red, Colors::navy, Colors::red, Colors::navy, Colors::red};
    for (qsizetype step = 0; step < expected.size(); ++step) {
        QCOMPARE(w.schematicCaptionColor(), expected[step]);
        // What is painted follows: red caption pixels exactly while the caption is red.
        QCOMPARE(redCaptionPixels(w.schematicFrame) > 0, expected[step] == Colors::red);
        // Called by hand instead of waiting 500 ms for each tick.
        w.blink();
    }
    // Only the schematic frame blinks, although both frames read PINOUT in this form.
    QCOMPARE(redCaptionPixels(w.pinoutFrame), 0);

    // Closing leaves the timer running; the next refresh stops it and turns the caption back to navy.
    QVERIFY(w.close());
    QVERIFY(w.blinkTimer->isActive());
    // Choosing the row does nothing while the window is closed; the click on the button brings the
    // refresh that stops the timer.
    openWindowAt(SchematicAndCase);
    QVERIFY(!w.blinkTimer->isActive());
    QCOMPARE(w.schematicCaptionColor(), Colors::navy);
    QCOMPARE(w.schematicFrame->title(), QStringLiteral("SCH"));
}

void TestPackageWindow::dragMovesImageUntilNextRefresh()
{
    openWindowAt(SlashForm);
    Tudata &w = *window_;
    // Pointer positions in the frame; each mouse event is given in the image's own coordinates, as the
    // image moves under the pointer.
    const auto at = [](QLabel *image, QPoint inFrame) { return inFrame - image->pos(); };

    for (QLabel *image : {w.pinoutDrawing, w.schematicDrawing, w.caseDrawing}) {
        // With the image at (10, 15) the press falls on (15, 21) in the frame, which is (5, 6)
        // within the image. That offset is what dragX and dragY must hold.
        const QPoint start = image->pos() + QPoint(5, 6);
        QTest::mousePress(image, Qt::LeftButton, {}, at(image, start));
        QVERIFY(main_->state().dragging);
        QCOMPARE(QPoint(main_->state().dragX, main_->state().dragY), QPoint(5, 6));

        QTest::mouseMove(image, at(image, start + QPoint(20, 7)));
        // The pointer is now at (35, 28) in the frame; less the grip of (5, 6) this gives (30,
        // 22).
        QCOMPARE(image->pos(), QPoint(30, 22));
        // No bounds: wholly out of the frame.
        QTest::mouseMove(image, at(image, QPoint(-300, 500)));
        QCOMPARE(image->pos(), QPoint(-305, 494));
        // The grip stays the same during the whole drag. Were it updated with each move, the image
        // would drift away from the pointer.
        QCOMPARE(QPoint(main_->state().dragX, main_->state().dragY), QPoint(5, 6));

        QTest::mouseRelease(image, Qt::LeftButton, {}, at(image, QPoint(-300, 500)));
        QVERIFY(!main_->state().dragging);
    }

    // Moves without a drag do nothing.
    QTest::mousePress(w.pinoutDrawing, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(w.pinoutDrawing, Qt::LeftButton, {}, QPoint(1, 1));
    // Built by hand so that it carries no button at all. Were it taken for a drag gripped at (1,
    // 1), the image would move by (39, 39).
    QMouseEvent stray(QEvent::MouseMove, QPointF(40, 40), w.pinoutDrawing->mapToGlobal(QPointF(40, 40)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, which an event on the stack
    // requires.
    QApplication::sendEvent(w.pinoutDrawing, &stray);
    QCOMPARE(w.pinoutDrawing->pos(), QPoint(-305, 494));

    // The next refresh puts every image back.
    goToRow(DigitWithPinRow);
    // C3 has neither schematic nor case drawing, so this also shows that images without a picture
    // are put back.
    for (QLabel *image : {w.pinoutDrawing, w.schematicDrawing, w.caseDrawing})
        QCOMPARE(image->pos(), QPoint(10, 15));
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it; without that the test does not link.
QTEST_MAIN(TestPackageWindow)
#include "tst_packagewindow.moc"
