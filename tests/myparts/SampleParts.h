// A part with every field filled (quotes, a line break, SQL in the note, a photo with zero bytes) and the
// comparison of what a store gave back, for the stores' tests.
#pragma once

#include "myparts/Part.h"

#include <QTest>

Q_DECLARE_METATYPE(myparts::Part)

using namespace myparts;

inline Part samplePart(const QString &code = QStringLiteral("1AM"))
{
    Part part;
    part.code = code;
    part.type = QStringLiteral("BC846A");
    part.function = QStringLiteral("NPN三极管");
    part.description = QStringLiteral("Vceo 65V, \"Ic\" 100mA,\n±5%");
    part.caseName = QStringLiteral("SOT-23");
    part.maker = QStringLiteral("NXP");
    part.pinout = QStringLiteral("1A");
    part.schematic = QStringLiteral("NPN");
    part.caseDrawing = QStringLiteral("SOT-23");
    part.note = QStringLiteral("'); DROP TABLE parts; --");
    part.origin = Origin::Photo;
    part.photoPng = QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 16);
    return part;
}

inline void compareFields(const Part &actual, const Part &expected, bool withPhoto)
{
    for (const PartField &field : kFieldLimits)
        QCOMPARE(actual.*field.member, expected.*field.member);
    QCOMPARE(actual.origin, expected.origin);
    QCOMPARE(actual.photoPng, withPhoto ? expected.photoPng : QByteArray());
}
