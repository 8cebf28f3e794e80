// The edit dialog of one of the user's parts: every field, the code required, texts trimmed, each data
// column no longer than the data file's own column (a message in the dialog says which field is too long,
// and it stays open).
//
//   PartDialog dialog(owner, prefilled, limits);
//   if (dialog.exec() == QDialog::Accepted) store.add(dialog.part());
#pragma once

#include "myparts/Part.h"

#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The longest text, in characters, of each data column (partColumns() order): the data file's declared
// lengths where it has them.
using PartLimits = std::array<int, 9>;
PartLimits defaultPartLimits();

// What is wrong with a part as typed (trimmed first), or nothing: the code empty, a field past its limit.
std::optional<QString> partProblem(const myparts::Part &part, const PartLimits &limits);
// Every text field trimmed.
myparts::Part trimmedPart(myparts::Part part);

class PartDialog : public QDialog
{
    Q_OBJECT

public:
    PartDialog(QWidget *parent, const myparts::Part &part, const PartLimits &limits);

    // The part as typed, trimmed; id, version, origin and photo as given.
    myparts::Part part() const;

    void accept() override;

private:
    myparts::Part original_;
    PartLimits limits_;
    std::array<QLineEdit *, 9> fields_{};
    QPlainTextEdit *note_ = nullptr;
    QLabel *problem_ = nullptr;
};
