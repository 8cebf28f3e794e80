// The edit dialog of one of the user's parts: every field, texts trimmed, and what the store refuses (an
// empty code, a field longer than the data file's columns hold) said in the dialog, which stays open.
//
//   PartDialog dialog(owner, prefilled);
//   if (dialog.exec() == QDialog::Accepted) store.add(dialog.part());
#pragma once

#include "myparts/Part.h"

#include <QDialog>

#include <array>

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

    void accept() override;

private:
    myparts::Part original_;
    std::array<QLineEdit *, myparts::kDataFieldCount> fields_{};
    QPlainTextEdit *note_ = nullptr;
    QLabel *problem_ = nullptr;
};
