/*
 * Builds a form from a part, one line per data field plus a note, and turns the typed texts back
 * into a part. One index ties the captions, kFieldLimits and fields_ together, so the three must
 * keep the same order. OK runs accept(), which checks the part, then calls the saver if one is
 * set; a message from either is shown in the form and keeps it open. A saver therefore has to be
 * set before the dialog runs.
 */
#include "PartDialog.h"

#include "myparts/PartCheck.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The captions of the data columns, as the grid and the details name them.
const char *const kCaptions[] = {
    QT_TRANSLATE_NOOP("PartDialog", "代号"),     QT_TRANSLATE_NOOP("PartDialog", "型号"),
    QT_TRANSLATE_NOOP("PartDialog", "功能"),     QT_TRANSLATE_NOOP("PartDialog", "参数描述"),
    QT_TRANSLATE_NOOP("PartDialog", "封装"),     QT_TRANSLATE_NOOP("PartDialog", "生产厂家"),
    QT_TRANSLATE_NOOP("PartDialog", "引脚代号"), QT_TRANSLATE_NOOP("PartDialog", "原理图"),
    QT_TRANSLATE_NOOP("PartDialog", "封装图"),
};

// The index must be below 9, the number of captions.
QString caption(size_t field)
{
    return QCoreApplication::translate("PartDialog", kCaptions[field]);
}

} // namespace

myparts::Part trimmedPart(myparts::Part part)
{
    // Goes through the member pointers, so a field added to the table is trimmed too. Only the
    // ends are cut: " R 10 " becomes "R 10".
    for (const myparts::PartField &field : myparts::kFieldLimits)
        part.*field.member = (part.*field.member).trimmed();
    return part;
}

PartDialog::PartDialog(QWidget *parent, const myparts::Part &part) : QDialog(parent), original_(part)
{
    setObjectName(QStringLiteral("partDialog"));
    // An id of 0 marks a part not yet stored.
    setWindowTitle(part.id == 0 ? QCoreApplication::translate("PartDialog", "添加我的元件")
                                : QCoreApplication::translate("PartDialog", "编辑我的元件"));
    auto *form = new QFormLayout;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const myparts::PartField &field = myparts::kFieldLimits[i];
        auto *edit = new QLineEdit(part.*field.member, this);
        // Named after the data column it fills, for tests and tools.
        edit->setObjectName(QLatin1String(field.column));
        fields_[i] = edit;
        form->addRow(caption(i) + u':', edit);
    }
    note_ = new QPlainTextEdit(part.note, this);
    note_->setObjectName(QStringLiteral("note"));
    // Tab moves on to the next control instead of being typed into the note.
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(60);
    form->addRow(QCoreApplication::translate("PartDialog", "备注") + u':', note_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    // Messages may carry text from elsewhere, such as a saver's error, and are shown literally
    // rather than read as markup.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setWordWrap(true);
    problem_->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PartDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PartDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

myparts::Part PartDialog::part() const
{
    // Starting from the part as given carries over what the form does not show, such as id and
    // photo.
    myparts::Part part = original_;
    for (size_t i = 0; i < fields_.size(); ++i)
        part.*myparts::kFieldLimits[i].member = fields_[i]->text();
    part.note = note_->toPlainText();
    return trimmedPart(std::move(part));
}

void PartDialog::accept()
{
    // The check sees trimmed text, so a code of blanks alone counts as empty.
    if (const QString problem = myparts::partProblem(part()); !problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    // Without a saver, OK just closes the dialog and the caller takes the result from part().
    if (saver_) {
        if (const QString failed = saver_(part()); !failed.isEmpty()) {
            problem_->setText(QCoreApplication::translate("PartDialog", "没有保存：%1").arg(failed));
            problem_->show();
            return;
        }
    }
    // Reached only when check and saver raise no problem; this closes the dialog as accepted.
    QDialog::accept();
}
