#include "PartDialog.h"

#include "PartsTable.h"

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

QString caption(size_t field)
{
    return QCoreApplication::translate("PartDialog", kCaptions[field]);
}

// The note is the user's own and no data column: long enough for a datasheet's remarks, not a file.
constexpr int kNoteLimit = 4000;

} // namespace

PartLimits defaultPartLimits()
{
    // A data file's text columns hold 255 characters; the description is a memo.
    PartLimits limits;
    limits.fill(255);
    limits[3] = 65535;
    return limits;
}

myparts::Part trimmedPart(myparts::Part part)
{
    for (const PartField field : partFields())
        part.*field = (part.*field).trimmed();
    part.note = part.note.trimmed();
    return part;
}

std::optional<QString> partProblem(const myparts::Part &typed, const PartLimits &limits)
{
    const myparts::Part part = trimmedPart(typed);
    if (part.code.isEmpty())
        return QCoreApplication::translate("PartDialog", "代号不能为空。");
    for (size_t i = 0; i < partFields().size(); ++i) {
        const qsizetype length = (part.*partFields()[i]).size();
        if (length > limits[i])
            return QCoreApplication::translate("PartDialog", "“%1”最多 %2 个字符，现在有 %3 个。")
                .arg(caption(i))
                .arg(limits[i])
                .arg(length);
    }
    if (part.note.size() > kNoteLimit)
        return QCoreApplication::translate("PartDialog", "“%1”最多 %2 个字符，现在有 %3 个。")
            .arg(QCoreApplication::translate("PartDialog", "备注"))
            .arg(kNoteLimit)
            .arg(part.note.size());
    return std::nullopt;
}

PartDialog::PartDialog(QWidget *parent, const myparts::Part &part, const PartLimits &limits)
    : QDialog(parent), original_(part), limits_(limits)
{
    setObjectName(QStringLiteral("partDialog"));
    setWindowTitle(part.id == 0 ? QCoreApplication::translate("PartDialog", "添加我的元件")
                                : QCoreApplication::translate("PartDialog", "编辑我的元件"));
    auto *form = new QFormLayout;
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto *edit = new QLineEdit(part.*partFields()[i], this);
        // Named after the data column it fills, for tests and tools.
        edit->setObjectName(partColumns()[qsizetype(i)]);
        fields_[i] = edit;
        form->addRow(caption(i) + u':', edit);
    }
    note_ = new QPlainTextEdit(part.note, this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(60);
    form->addRow(QCoreApplication::translate("PartDialog", "备注") + u':', note_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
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
    myparts::Part part = original_;
    for (size_t i = 0; i < fields_.size(); ++i)
        part.*partFields()[i] = fields_[i]->text();
    part.note = note_->toPlainText();
    return trimmedPart(std::move(part));
}

void PartDialog::accept()
{
    if (const auto problem = partProblem(part(), limits_)) {
        problem_->setText(*problem);
        problem_->show();
        return;
    }
    QDialog::accept();
}
