// Drawing helpers and the drawing catalogues of the sample deployment's artwork generator.
// Everything is drawn with QPainter from fixed geometry, so the same sources give the same JPEGs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace art {

// One drawing of a catalogue: the file name it is saved under (without ".jpg") and how to draw it.
struct Drawing
{
    QString name;
    std::function<QImage()> draw;
};

// Latin text in DejaVu Sans, Chinese falling back to Noto Sans CJK SC; sizes in pixels.
QFont font(int pixelSize, bool bold = false);
QImage canvas(int width, int height, const QColor &background = Qt::white);
void begin(QPainter &p, QImage &image);
void arrowHead(QPainter &p, QPointF tip, QPointF from, double size);
void centredText(QPainter &p, QPointF centre, const QString &text);

// Symbol pieces shared by the schematics and the inner-connection pin-out drawings.
struct BjtLeads
{
    QPointF base, collector, emitter; // outer ends of the three leads
};
BjtLeads bjt(QPainter &p, QPointF centre, bool pnp);
void pinTag(QPainter &p, QPointF at, const QString &number); // a numbered pin circle

std::vector<Drawing> schematicDrawings(); // Sch/
std::vector<Drawing> caseDrawings();      // St/
std::vector<Drawing> pinoutDrawings();    // Pinout/

// Maker wordmarks, keyed by the trimmed abbreviation; makers without a style get no logo.
bool hasLogoStyle(const QString &trimmedAbbreviation);
QImage makerLogo(const QString &trimmedAbbreviation);

} // namespace art
