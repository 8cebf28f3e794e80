// A label that acts as a link: its action runs on a left click, the press and the release both on the
// label, as a button does. Any other button, a release dragged off the label, or a release without a press
// on it does nothing.
//
//   connectLeftClick(lbl13, [this] { lbl13Click(); });
#pragma once

#include <functional>

class QWidget;

// Watches `label` for its lifetime; the watcher is a child of the label. Other event filters on the label
// (hints, timers) keep working beside it.
void connectLeftClick(QWidget *label, std::function<void()> action);
