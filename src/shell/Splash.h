// The splash window shown while the program starts, and the wait that keeps it up.
#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;

class Tlogoin : public QWidget
{
    Q_OBJECT
public:
    explicit Tlogoin(QWidget *parent = nullptr);

    QLabel *artwork = nullptr; // artwork
    QLabel *version = nullptr; // version

    // Our own 400 x 250 artwork.
    static QImage drawArtwork();
};

// A monotonic clock and a way to pass time; tests replace both.
struct SplashClock
{
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;

    static SplashClock system();
};

// Returns once at least `minimum` has passed since `start` (exactly `minimum` is enough), sleeping
// instead of spinning. The splash is not repainted meanwhile, as nothing else runs on the thread.
void splashWait(std::chrono::steady_clock::time_point start, std::chrono::milliseconds minimum,
                const SplashClock &clock);
