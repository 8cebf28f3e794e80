// Videos of drawn part markings as a camera over a bench would film them: the first part comes into focus
// (a blur that clears), pans slowly with sensor noise in every frame, then a cut to a second part, which
// pans the same way. Encoded by Debian's ffmpeg command (H.264 in MP4 or MJPEG in AVI, by the file's
// extension). Needs a QGuiApplication.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace markings {

struct VideoPlan
{
    QImage first, second; // the two parts' photos
    // Small and short, for the tests' time: at this size the drawn codes are still read as in a photo. The
    // first part stays longer: the reading of a blurred frame is still under way when the focus clears.
    int fps = 10;
    double focusSeconds = 0.5; // the blur clears over this time
    double firstSeconds = 5.0; // then the cut
    double secondSeconds = 4.0;
    QSize size{320, 240};
    QColor board{70, 95, 60}; // around the part
    int noise = 12;           // sensor noise: up to this much added to or taken from each channel
    quint32 noiseSeed = 1;
};

// Frame number `index` of the plan, as it goes into the encoder.
QImage videoFrame(const VideoPlan &plan, int index);
int videoFrameCount(const VideoPlan &plan);

// Writes the plan's video to path; false, with the encoder's complaint in *error, when it fails.
bool writeVideo(const VideoPlan &plan, const QString &path, QString *error);

} // namespace markings
