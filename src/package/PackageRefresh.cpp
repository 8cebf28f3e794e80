#include "PackageRefresh.h"

#include "PackageWindow.h"
#include "Pinout.h"

#include "common/AppDir.h"
#include "common/ProgramState.h"
#include "platform/Colors.h"
#include "platform/Pictures.h"

#include "dataset/DataSet.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

const QString kSchFolder = QStringLiteral("Sch/");
const QString kStFolder = QStringLiteral("St/");
const QString kPinoutFolder = QStringLiteral("Pinout/");

// An image takes the size of its picture; an empty one keeps its size and shows nothing.
void showDrawing(QLabel *image, const QString &folder, const QString &name)
{
    const QImage picture = loadDataPicture(applicationDirectory(), folder, name);
    if (picture.isNull()) {
        image->clear();
        return;
    }
    image->setPixmap(QPixmap::fromImage(picture));
    image->resize(picture.size());
}

QString pinCaption(int pin)
{
    return QCoreApplication::translate("Tudata", "PIN%1：").arg(pin);
}

void refresh(Tudata &window, DataSet &components, DataSet &pins)
{
    QLabel *const images[] = {window.pinoutDrawing, window.schematicDrawing, window.caseDrawing};
    for (QLabel *image : images)
        image->clear();
    for (QLabel *image : images)
        image->move(10, image->y());
    for (QLabel *image : images)
        image->move(image->x(), 15);

    window.schematicFrame->setTitle(QStringLiteral("SCH"));
    window.pinoutFrame->setTitle(QStringLiteral("PINOUT"));
    window.blinkTimer->stop();
    window.setSchematicCaptionColor(Colors::navy);

    // Pins shown belong to this component or to none: never to the one shown before.
    const auto &pinLines = window.pinLines;
    for (int i = 0; i < 8; ++i)
        pinLines[size_t(i)]->setText(pinCaption(i + 1));

    const auto value = [&components](const char *column) {
        return components.FieldByName(QLatin1String(column)).AsString();
    };

    const QString schematic = value("SCH");
    if (namesADrawing(schematic))
        showDrawing(window.schematicDrawing, kSchFolder, schematic);
    const QString caseDrawing = value("st");
    if (namesADrawing(caseDrawing))
        showDrawing(window.caseDrawing, kStFolder, caseDrawing);

    window.partCodeLine->setText(QCoreApplication::translate("Tudata", "CODE：%1").arg(value("SMD_code")));
    window.partTypeLine->setText(QCoreApplication::translate("Tudata", "TYPE：%1").arg(value("type")));

    if (const std::optional<PinoutParts> pinout = Split_pinout(value("Pinout"))) {
        if (pinout->form == PinoutParts::Form::Slash) {
            window.schematicFrame->setTitle(QStringLiteral("PINOUT"));
            window.setSchematicCaptionColor(Colors::red);
            window.blinkTimer->start();
            // The second drawing replaces the schematic whatever its name; a missing one leaves img2 empty.
            showDrawing(window.schematicDrawing, kPinoutFolder, pinout->secondName);
            if (namesADrawing(pinout->firstName))
                showDrawing(window.pinoutDrawing, kPinoutFolder, pinout->firstName);
            // A slash-form value carries no pin-table code: no pin row belongs to it.
        } else {
            if (!pinout->firstName.isEmpty())
                showDrawing(window.pinoutDrawing, kPinoutFolder, pinout->firstName);
            pins.Close();
            pins.setSql(QStringLiteral("select * from data where CODE like :code"));
            pins.setParameter(QStringLiteral("code"), pinout->pinTableCode);
            pins.Open();
            if (pins.RecordCount() > 0) {
                for (int i = 0; i < 8; ++i)
                    pinLines[size_t(i)]->setText(
                        pinCaption(i + 1) + pins.FieldByName(QStringLiteral("PIN%1").arg(i + 1)).AsString());
            }
        }
    }

    // Opened, it takes the keyboard; refreshed while open (the user moving through the grid), it comes to
    // the front and leaves the keyboard where the user is typing.
    const bool opening = !window.state().packageWindowOpen;
    window.setAttribute(Qt::WA_ShowWithoutActivating, !opening);
    window.show();
    window.raise();
    if (opening)
        window.activateWindow();
    window.state().packageWindowOpen = true;
}

} // namespace

void refreshPackageWindow(Tudata &window, DataSet &components, DataSet &pins)
{
    try {
        refresh(window, components, pins);
    } catch (...) {
        // Dropped on purpose: what was done stays, the rest is skipped, and the window is not shown.
    }
}
