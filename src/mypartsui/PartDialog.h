// The edit dialog of one of the user's parts: every field, texts trimmed, and what the store refuses (an
// empty code, a field longer than the data file's columns hold) said in the dialog, which stays open.
//
//   PartDialog dialog(owner, prefilled);
//   dialog.setSaver([&](const Part &typed) { ...store.add(typed)...; return why it failed, or ""; });
//   dialog.exec();  // a failed save (the server lost) is said in the dialog, which keeps what was typed
#pragma once

#include "myparts/Part.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Every text field trimmed.
myparts::Part trimmedPart(myparts::Part part);

class PartDialog : public QDialog
{
    Q_OBJECT

public:
    PartDialog(QWidget *parent, const myparts::Part &part);

    // The part as typed, trimmed; id, version, origin and photo as given.
    myparts::Part part() const;

    // Called by OK once the part passes the checks; a non-empty answer (why it was not saved) keeps the
    // dialog open with what was typed.
    using Saver = std::function<QString(const myparts::Part &)>;
    void setSaver(Saver saver) { saver_ = std::move(saver); }

    void accept() override;

private:
    Saver saver_;
    myparts::Part original_;
    std::array<QLineEdit *, myparts::kDataFieldCount> fields_{};
    QPlainTextEdit *note_ = nullptr;
    QLabel *problem_ = nullptr;
};
