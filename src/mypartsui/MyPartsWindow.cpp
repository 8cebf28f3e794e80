/*
 * Lists the user's parts in a table that can be sorted and filtered, and hands each button press
 * to MyParts, which does the work. Parts flow from MyParts::allParts() through reload() into
 * PartsListModel, and a proxy between that model and the view sorts and filters them. The way back
 * is by part id, not row number, because sorting, filtering and reloading all move rows. The
 * signal partsChanged and showing the window both lead to reload(), and showRights() then sets the
 * buttons to suit the selection and the store.
 */
#include "MyPartsWindow.h"

#include "MyParts.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// Asked through the proxy, this role answers for the row as displayed, so callers need not map
// proxy rows back to rows of parts_.
constexpr int kIdRole = Qt::UserRole + 1;

// Only marked for translation here; headerData() looks the text up when the view asks for it.
const char *const kHeaders[] = {
    QT_TRANSLATE_NOOP("MyPartsWindow", "代号"),     QT_TRANSLATE_NOOP("MyPartsWindow", "型号"),
    QT_TRANSLATE_NOOP("MyPartsWindow", "功能"),     QT_TRANSLATE_NOOP("MyPartsWindow", "参数描述"),
    QT_TRANSLATE_NOOP("MyPartsWindow", "封装"),     QT_TRANSLATE_NOOP("MyPartsWindow", "生产厂家"),
    QT_TRANSLATE_NOOP("MyPartsWindow", "引脚代号"), QT_TRANSLATE_NOOP("MyPartsWindow", "原理图"),
    QT_TRANSLATE_NOOP("MyPartsWindow", "封装图"),   QT_TRANSLATE_NOOP("MyPartsWindow", "备注"),
};
// A column number indexes both arrays, so their order must agree as well; this checks only the
// count.
static_assert(std::size(kHeaders) == std::size(myparts::kFieldLimits), "a column per field");

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The parts as rows, each field a column; a part's id under kIdRole in every column. The parts are held as
// the store gave them, not copied into an item per field: a book of many parts stays light.
class PartsListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setParts(std::vector<myparts::Part> parts)
    {
        // The reset tells the proxy and the view to drop their indexes into the old vector, so the
        // swap must stay between the two calls.
        beginResetModel();
        parts_ = std::move(parts);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(parts_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(std::size(kHeaders));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The row is one of parts_, not of the table on screen: the proxy has already mapped it.
        const myparts::Part &part = parts_[size_t(index.row())];
        if (role == kIdRole)
            return QVariant::fromValue(part.id);
        // Plain text in the view, never markup.
        if (role == Qt::DisplayRole)
            return part.*myparts::kFieldLimits[index.column()].member;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < columnCount())
            return QCoreApplication::translate("MyPartsWindow", kHeaders[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<myparts::Part> parts_;
};

// Qt::Window makes this a window of its own even with a parent, which still deletes it. MyParts is
// held by reference and must outlive it.
MyPartsWindow::MyPartsWindow(MyParts &parts, QWidget *parent) : QWidget(parent, Qt::Window), parts_(parts)
{
    setObjectName(QStringLiteral("myPartsWindow"));
    setWindowTitle(QCoreApplication::translate("MyPartsWindow", "我的元件"));
    resize(760, 420);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QCoreApplication::translate("MyPartsWindow", "筛选"));
    filter_->setClearButtonEnabled(true);

    model_ = new PartsListModel(this);
    filtered_ = new QSortFilterProxyModel(this);
    filtered_->setSourceModel(model_);
    // Column -1 matches the text against every column, and as a fixed string, so typed punctuation
    // is no pattern: "stm" finds "STM32", and an empty filter shows all rows.
    filtered_->setFilterKeyColumn(-1);
    filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(filter_, &QLineEdit::textChanged, filtered_, &QSortFilterProxyModel::setFilterFixedString);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("parts"));
    table_->setModel(filtered_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSortingEnabled(true);
    // Sorting goes by the displayed text, so "R10" comes before "R9".
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(20);

    add_ = button(this, "add", QCoreApplication::translate("MyPartsWindow", "添加…"));
    edit_ = button(this, "edit", QCoreApplication::translate("MyPartsWindow", "编辑…"));
    remove_ = button(this, "remove", QCoreApplication::translate("MyPartsWindow", "删除…"));
    importCsv_ = button(this, "importCsv", QCoreApplication::translate("MyPartsWindow", "导入CSV…"));
    // Needs no member, since showRights() leaves export enabled for a read-only store too.
    auto *exportCsv = button(this, "exportCsv", QCoreApplication::translate("MyPartsWindow", "导出CSV…"));
    connect(add_, &QPushButton::clicked, this, [this] { parts_.addPart(myparts::Part{}, this); });
    connect(edit_, &QPushButton::clicked, this, [this] { parts_.editPart(selectedId(), this); });
    connect(table_, &QTableView::doubleClicked, this, [this] { parts_.editPart(selectedId(), this); });
    connect(remove_, &QPushButton::clicked, this, [this] { parts_.removePart(selectedId(), this); });
    connect(importCsv_, &QPushButton::clicked, this, [this] { parts_.importCsv(this); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { parts_.exportCsv(this); });
    // Has to come after setModel(), which gives the table the selection model connected here.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MyPartsWindow::showRights);
    // A reset clears the selection without emitting selectionChanged, so the buttons would keep
    // their old state without this connection.
    connect(filtered_, &QAbstractItemModel::modelReset, this, &MyPartsWindow::showRights);
    connect(filtered_, &QAbstractItemModel::layoutChanged, this, &MyPartsWindow::showRights);
    connect(&parts_, &MyParts::partsChanged, this, &MyPartsWindow::reload);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add_, edit_, remove_, importCsv_, exportCsv})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    showRights();
}

void MyPartsWindow::showRights()
{
    // A shared book this user may only read: every change refused up front, and the tooltip says why.
    const bool writable = !parts_.readOnly();
    const QString why = writable ? QString() : MyParts::readOnlyText();
    const bool selected = selectedId() != 0;
    // With a writable store and no row selected, add and import are enabled, edit and remove
    // disabled; a read-only store disables all four.
    for (const auto &[b, enabled] :
         {std::pair{add_, writable}, std::pair{importCsv_, writable}, std::pair{edit_, writable && selected},
          std::pair{remove_, writable && selected}}) {
        b->setEnabled(enabled);
        b->setToolTip(why);
    }
}

void MyPartsWindow::showEvent(QShowEvent *event)
{
    reload();
    QWidget::showEvent(event);
}

void MyPartsWindow::reload()
{
    // Read before setParts(), whose reset clears the selection.
    const int64_t selected = selectedId();
    model_->setParts(parts_.allParts());
    table_->resizeColumnsToContents();
    // Looks for the same id among the rows that pass the filter. If the part is gone or filtered
    // out, nothing is selected and showRights() disables edit and remove.
    for (int row = 0; row < filtered_->rowCount(); ++row) {
        if (filtered_->index(row, 0).data(kIdRole).toLongLong() == selected) {
            table_->selectRow(row);
            break;
        }
    }
    showRights();
}

int64_t MyPartsWindow::selectedId() const
{
    // Single selection allows one row at most, and 0 stands for none, the same value that marks a
    // part not yet stored.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.front().data(kIdRole).toLongLong();
}
