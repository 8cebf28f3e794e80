/*
 * Joins the user's own parts to the main window's search: it supplies them as the data set's
 * companion table, marks their rows, offers to add a code that found nothing, and runs the add,
 * edit, remove, import and export dialogs. The store is opened on first need through snapshot(),
 * and report() turns its errors into a box or the away state. While away, companion() answers with
 * the last table read and tryAgainAside() tries the store on another thread. After a change,
 * changed() emits partsChanged() and repeats the search or listing that rememberSearch() noted.
 */
#include "MyParts.h"

#include "MyPartsWindow.h"
#include "PartDialog.h"
#include "PartPhoto.h"
#include "PartsTable.h"

#include "lookup/DataFiles.h"
#include "lookup/ResultText.h"
#include "lookup/SmartSearch.h"
#include "myparts/PartStore.h"
#include "myparts/PartsCsv.h"
#include "platform/Dialogs.h"

#include "dataset/Companion.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QThread>

namespace {

// Pale yellow: a user's row stands out from the grid's white and its selection's blue alike.
const QColor kMarkColor(0xff, 0xf0, 0xa8);

QString caption()
{
    return QCoreApplication::translate("MyParts", "我的元件");
}

const QKeySequence &windowShortcut()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_M);
    return keys;
}

QString windowButtonTip()
{
    return QCoreApplication::translate("MyParts", "我的元件（%1）")
        .arg(windowShortcut().toString(QKeySequence::NativeText));
}

// Why a change typed in the edit dialog was not saved, or empty once it was.
QString saveFailure(const std::function<void()> &save)
{
    // MyPartsError alone becomes text here; another exception passes through to the caller.
    try {
        save();
        return {};
    } catch (const myparts::MyPartsError &error) {
        return error.message();
    }
}

} // namespace

QString myPartMark()
{
    return QCoreApplication::translate("MyParts", "我的元件", "the mark of one row");
}

MyParts::MyParts(const MyPartsView &view, PartStoreOpener openStore)
    : QObject(&view.window), view_(view), openStore_(std::move(openStore))
{
    setObjectName(QStringLiteral("myParts"));
    // The data set may outlive this object (the window deletes its children in the order made).
    view_.components.setCompanionSource([self = QPointer<MyParts>(this)] {
        return self ? self->companion() : std::shared_ptr<const dataset::Companion>();
    });
    view_.grid.setCompanionMark(myPartMark(), QColor(kMarkColor));

    // Beside the photo button, outside the layout rule: the search bar's buttons move only rightwards of it.
    windowButton_ = new QPushButton(&view_.searchBar);
    windowButton_->setObjectName(QStringLiteral("myPartsButton"));
    windowButton_->setIcon(view_.searchBar.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    windowButton_->setGeometry(view_.photoButton.x() + view_.photoButton.width() + 2, view_.photoButton.y(),
                               view_.photoButton.width(), view_.photoButton.height());
    windowButton_->setToolTip(windowButtonTip());
    windowButton_->setAccessibleName(caption());
    connect(windowButton_, &QPushButton::clicked, this, &MyParts::showWindow);
    auto *shortcut = new QShortcut(windowShortcut(), &view_.window);
    connect(shortcut, &QShortcut::activated, this, &MyParts::showWindow);

    // Right of the code's value, where the panel has room: no control of the panel moves.
    detailMark_ = new QLabel(myPartMark(), &view_.details);
    detailMark_->setObjectName(QStringLiteral("myPartMark"));
    detailMark_->setTextFormat(Qt::PlainText);
    detailMark_->setAlignment(Qt::AlignCenter);
    QFont small = detailMark_->font();
    small.setPixelSize(10);
    detailMark_->setFont(small);
    detailMark_->setAutoFillBackground(true);
    QPalette palette = detailMark_->palette();
    palette.setColor(QPalette::Window, kMarkColor);
    palette.setColor(QPalette::WindowText, Qt::black);
    detailMark_->setPalette(palette);
    detailMark_->setGeometry(280, 38, 44, 17);
    detailMark_->hide();

    // In the maker logo's place, blank while nothing was found.
    offer_ = new QPushButton(&view_.details);
    offer_->setObjectName(QStringLiteral("offerAddButton"));
    offer_->setFlat(true);
    offer_->setCursor(Qt::PointingHandCursor);
    QPalette link = offer_->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    offer_->setPalette(link);
    offer_->setGeometry(12, 275, 307, 22);
    offer_->hide();
    connect(offer_, &QPushButton::clicked, this, [this] {
        myparts::Part part;
        part.code = view_.searchText.text().trimmed();
        addPart(part, &view_.window);
    });

    // rememberSearch() must run before showOffer(), which tests shown_. When the data set closes,
    // the remembered search is kept, so changed() can still repeat it, and the offer is hidden.
    connect(&view_.components, &DataSet::activeChanged, this, [this](bool active) {
        if (active)
            rememberSearch();
        showOffer();
    });
    connect(&view_.components, &DataSet::dataChanged, this, &MyParts::showRowMark);
    connect(&view_.components, &DataSet::activeChanged, this, &MyParts::showRowMark);

    view_.gridView.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view_.gridView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        auto *menu = new QMenu(&view_.gridView);
        menu->setObjectName(QStringLiteral("gridMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setToolTipsVisible(true);
        // A click below the last row gives row -1, for which addGridActions() adds nothing.
        addGridActions(*menu, view_.gridView.indexAt(at).row());
        menu->popup(view_.gridView.viewport()->mapToGlobal(at));
    });
}

MyParts::~MyParts() = default;

// Runs a step that may touch the store and tells whether it finished; on false, whatever the step
// was to assign keeps its earlier value. An unreachable store sets away_ and shows on the button
// instead of in a box. Other errors are compared with the last one reported: messages A, A, B, A
// give three boxes.
bool MyParts::report(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const myparts::MyPartsError &error) {
        if (error.unreachable()) {
            away_ = true;
            showUnreachable(error.message());
            return false;
        }
        // Once: a damaged file must not answer every search with a box.
        if (error.message() != lastReported_) {
            lastReported_ = error.message();
            Dialogs::errorBox(error.message());
        }
        return false;
    }
}

// Opens the store on the first call, on the calling thread. A failed open leaves snapshot_ null,
// so the next call tries again, and callers have to check the result for null.
PartsSnapshot *MyParts::snapshot()
{
    if (!snapshot_)
        report([this] { snapshot_ = std::make_unique<PartsSnapshot>(openStore_()); });
    return snapshot_.get();
}

std::shared_ptr<const dataset::Companion> MyParts::companion()
{
    // While away_ is set the store is not asked on this thread, so a search does not wait for it.
    // A reading that works clears the warning and is kept in lastParts_ for later outages; a
    // failure other than an unreachable store gives no companion at all.
    if (PartsSnapshot *parts = away_ ? nullptr : snapshot()) {
        std::shared_ptr<const dataset::Companion> table;
        if (report([&] { table = parts->table(); })) {
            showUnreachable({});
            lastParts_ = table;
            return table;
        }
    }
    // Away before, or found away just now.
    if (!away_)
        return nullptr;
    tryAgainAside();
    return lastParts_;
}

void MyParts::tryAgainAside()
{
    // Searches made during an attempt share it; without this, each one would start another thread.
    // The flag is cleared when the attempt's finished signal is handled.
    if (tryingAside_)
        return;
    tryingAside_ = true;
    struct Attempt
    {
        std::shared_ptr<myparts::PartStore> store;
        std::optional<myparts::MyPartsError> error;
    };
    // Shared by the thread and the finished handler, so the result lives until both are done with
    // it, whichever ends first. The opener is copied into the thread's function for the same
    // reason: nothing there touches this object.
    auto attempt = std::make_shared<Attempt>();
    QThread *thread = QThread::create([attempt, open = openStore_] {
        try {
            attempt->store = open();
            // Opening alone is not taken as proof: the store must also answer a request before it
            // counts as reached.
            attempt->store->changeCounter();
        } catch (const myparts::MyPartsError &error) {
            attempt->store.reset();
            attempt->error = error;
        }
    });
    // The thread outlives this object when the window closes during an attempt: it ends by itself.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With this as the context object, the handler runs in this object's own thread and is dropped
    // once the object is gone. That is why the members below need no lock.
    connect(thread, &QThread::finished, this, [this, attempt] {
        tryingAside_ = false;
        if (attempt->store) {
            snapshot_ = std::make_unique<PartsSnapshot>(std::move(attempt->store));
            away_ = false;
            showUnreachable({});
        } else if (attempt->error && attempt->error->unreachable()) {
            // Still away: the message is brought up to date, and the next call of companion()
            // starts another attempt.
            showUnreachable(attempt->error->message());
        } else {
            // Reached, but refused: the next search says why, as any other failure.
            snapshot_.reset();
            away_ = false;
        }
    });
    thread->start();
}

bool MyParts::readOnly() const
{
    // False until a store has been opened, since its rights are not known before that. The menus
    // and the offer then allow adding.
    return snapshot_ && snapshot_->store().readOnly();
}

QString MyParts::readOnlyText()
{
    return QCoreApplication::translate("MyParts", "共享元件库只读：这个用户只能查看，不能修改");
}

void MyParts::showUnreachable(const QString &problem)
{
    // companion() calls this with an empty text after each successful reading, so the usual case
    // ends here without touching the button or the window.
    if (problem == unreachable_)
        return;
    unreachable_ = problem;
    const QStyle::StandardPixmap icon =
        problem.isEmpty() ? QStyle::SP_FileDialogDetailedView : QStyle::SP_MessageBoxWarning;
    windowButton_->setIcon(view_.searchBar.style()->standardIcon(icon));
    // The server's own words and the address from settings.ini: a tooltip would read them as markup.
    windowButton_->setToolTip(problem.isEmpty()
                                  ? windowButtonTip()
                                  : QStringLiteral("<qt>%1<br>%2</qt>")
                                        .arg(windowButtonTip().toHtmlEscaped(), problem.toHtmlEscaped()));
    windowButton_->setAccessibleDescription(problem);
    if (window_)
        window_->showRights();
}

// An empty list can mean no parts, a store that did not open or a failed reading; the caller
// cannot tell them apart from the result.
std::vector<myparts::Part> MyParts::allParts()
{
    std::vector<myparts::Part> parts;
    if (PartsSnapshot *s = snapshot())
        report([&] { parts = s->store().all(); });
    return parts;
}

// Call after anything that may have altered the store. Listeners are told first, then the grid is
// filled again; if nothing was ever searched or listed, the grid is left alone.
void MyParts::changed()
{
    emit partsChanged();
    if (shown_ == Shown::Nothing)
        return;
    // The grid shows what it showed, with the change.
    if (shown_ == Shown::Listing) {
        Dialogs::reportExceptions(view_.listAll);
        return;
    }
    // The user may have typed something else since the grid was filled, so both the mode and the
    // text are put back to those of the search on show before it is run again.
    const QString text = shownText_;
    view_.searchMode.setCurrentIndex(shownMode_);
    view_.searchText.setText(text);
    view_.search();
}

void MyParts::rememberSearch()
{
    // The statement itself tells a full listing from a search; the search box may still hold text
    // that has nothing to do with the rows on show.
    if (view_.components.sql() == allRowsStatement()) {
        shown_ = Shown::Listing;
    } else {
        shown_ = Shown::Search;
        shownText_ = view_.searchText.text();
        shownMode_ = view_.searchMode.currentIndex();
    }
}

void MyParts::showRowMark()
{
    const DataSet &components = view_.components;
    // companionRow() is negative for a row that did not come from the user's parts; a closed data
    // set hides the mark as well.
    detailMark_->setVisible(components.Active() && components.companionRow(components.RecNo()) >= 0);
}

void MyParts::showOffer()
{
    const DataSet &components = view_.components;
    const QString code = view_.searchText.text().trimmed();
    // An empty result counts only if it came from a search: an empty full listing says nothing
    // about the code in the box. A read-only store gets no offer, as the part could not be saved.
    const bool nothingFound =
        components.Active() && components.RecordCount() == 0 && shown_ == Shown::Search && !readOnly();
    if (nothingFound && !code.isEmpty()) {
        offer_->setText(QCoreApplication::translate("MyParts", "把“%1”添加到我的元件…").arg(code));
        offer_->show();
        offer_->raise();
    } else {
        offer_->hide();
    }
}

void MyParts::showWindow()
{
    // Made on first use and kept; later calls bring the same window forward. Until then window_ is
    // null, which showUnreachable() has to test for.
    if (!window_)
        window_ = new MyPartsWindow(*this, &view_.window);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

myparts::Part MyParts::partFromRow(int row) const
{
    myparts::Part part;
    const DataSet &components = view_.components;
    // A row out of range gives an empty part, so the add dialog opens blank.
    if (!components.Active() || row < 0 || row >= components.RecordCount())
        return part;
    for (int i = 0; i < myparts::kDataFieldCount; ++i) {
        const myparts::PartField &field = myparts::kFieldLimits[i];
        // Columns are looked up by name, and a field whose column the result lacks stays empty.
        // The id, version and photo are not filled in, so the part is a new one and not a
        // reference to a stored row.
        const int column = components.columnIndex(QLatin1String(field.column));
        if (column >= 0)
            part.*field.member = components.value(row, column);
    }
    return part;
}

int64_t MyParts::idAtRow(int row) const
{
    const DataSet &components = view_.components;
    const int mine = components.companionRow(row);
    if (mine < 0 || !snapshot_)
        return 0;
    // The index counts in the companion table the grid was opened with, which may be older than
    // the snapshot's current one, so that table is passed along with it. 0 means that the row is
    // not one of the user's parts.
    return snapshot_->idAt(components.openCompanion().get(), mine);
}

void MyParts::addGridActions(QMenu &menu, int row)
{
    if (row < 0)
        return;
    const bool writable = !readOnly();
    const QString why = writable ? QString() : readOnlyText();
    QAction *add = menu.addAction(QCoreApplication::translate("MyParts", "添加到我的元件…"));
    add->setObjectName(QStringLiteral("addToMyParts"));
    add->setEnabled(writable);
    add->setToolTip(why);
    connect(add, &QAction::triggered, this, [this, row] { addPart(partFromRow(row), &view_.window); });
    // Edit and remove appear for the user's own rows alone. They capture the id, not the row, so
    // they still mean the same part if the grid is filled again while the menu is open.
    if (const int64_t id = idAtRow(row)) {
        QAction *edit = menu.addAction(QCoreApplication::translate("MyParts", "编辑…"));
        edit->setObjectName(QStringLiteral("editMyPart"));
        edit->setEnabled(writable);
        edit->setToolTip(why);
        connect(edit, &QAction::triggered, this, [this, id] { editPart(id, &view_.window); });
        QAction *remove = menu.addAction(QCoreApplication::translate("MyParts", "删除…"));
        remove->setObjectName(QStringLiteral("removeMyPart"));
        remove->setEnabled(writable);
        remove->setToolTip(why);
        connect(remove, &QAction::triggered, this, [this, id] { removePart(id, &view_.window); });
    }
}

void MyParts::addPart(const myparts::Part &prefilled, QWidget *owner)
{
    PartsSnapshot *parts = snapshot();
    if (!parts)
        return;
    PartDialog dialog(owner, prefilled);
    // The failure goes back to the dialog as text, because an exception must not travel through
    // the event loop that exec() runs.
    dialog.setSaver([parts](const myparts::Part &typed) { return saveFailure([&] { parts->add(typed); }); });
    if (dialog.exec() == QDialog::Accepted)
        changed();
}

void MyParts::addFromPhoto(const QString &code, const QImage &image, const QRect &box, QWidget *owner)
{
    myparts::Part part;
    part.code = code.trimmed();
    part.origin = myparts::Origin::Photo;
    part.photoPng = partPhotoPng(image, box);
    addPart(part, owner);
}

namespace {

void tellMeanwhile(QWidget *owner, const myparts::EditResult &result)
{
    using Outcome = myparts::EditResult::Outcome;
    // Outcome Done matches neither branch, so callers can pass a result without testing it first.
    if (result.outcome == Outcome::RemovedMeanwhile)
        Dialogs::warning(owner, caption(),
                         QCoreApplication::translate("MyParts", "这个元件已被另一处删除，没有保存。"));
    else if (result.outcome == Outcome::ChangedMeanwhile)
        Dialogs::warning(
            owner, caption(),
            QCoreApplication::translate("MyParts", "这个元件已被另一处修改，没有保存；请重新打开后再改。"));
}

} // namespace

// Reads the part afresh from the store, so that its version and photo are current when an edit or
// removal begins. Returns nothing for a missing snapshot, id 0, a failed reading or a part that is
// gone; in the last case the user is told and the grid refreshed here, so callers just return.
std::optional<myparts::Part> MyParts::storedPart(PartsSnapshot *parts, int64_t id, QWidget *owner)
{
    if (!parts || id == 0)
        return std::nullopt;
    std::optional<myparts::Part> part;
    if (!report([&] { part = parts->store().find(id); }))
        return std::nullopt;
    if (!part) {
        tellMeanwhile(owner, {myparts::EditResult::Outcome::RemovedMeanwhile, std::nullopt});
        changed();
    }
    return part;
}

void MyParts::editPart(int64_t id, QWidget *owner)
{
    PartsSnapshot *parts = snapshot();
    const std::optional<myparts::Part> part = storedPart(parts, id, owner);
    if (!part)
        return;
    PartDialog dialog(owner, *part);
    myparts::EditResult result;
    // A part changed or removed elsewhere is an outcome, not an exception, so the dialog receives
    // the same empty text as after a save. The result is kept outside the saver for
    // tellMeanwhile() to explain once the dialog has closed.
    dialog.setSaver(
        [&](const myparts::Part &typed) { return saveFailure([&] { result = parts->update(typed); }); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    tellMeanwhile(owner, result);
    changed();
}

void MyParts::removePart(int64_t id, QWidget *owner)
{
    PartsSnapshot *parts = snapshot();
    const std::optional<myparts::Part> part = storedPart(parts, id, owner);
    if (!part)
        return;
    // Both values go into one arg() call: with two calls, a "%2" inside the code would be taken
    // for the place of the type.
    const QString question =
        part->type.isEmpty()
            ? QCoreApplication::translate("MyParts", "删除我的元件“%1”？").arg(part->code)
            : QCoreApplication::translate("MyParts", "删除我的元件“%1”（%2）？").arg(part->code, part->type);
    if (Dialogs::question(owner, caption(), question) != Dialogs::Answer::Yes)
        return;
    myparts::EditResult result;
    // The version is the one read before the question was asked, so a change made while the box
    // was open is noticed. If the part was read at 3 and saved elsewhere as 4,
    // SqlitePartStore::remove() finds 4, deletes nothing and returns ChangedMeanwhile.
    if (!report([&] { result = parts->remove(part->id, part->version); }))
        return;
    tellMeanwhile(owner, result);
    changed();
}

namespace {

QString csvFilter()
{
    return QCoreApplication::translate("MyParts", "CSV 文件 (*.csv);;所有文件 (*)");
}

// The first bad lines, one a line, then how many more: a box must still fit on the screen.
QString badLines(const std::vector<myparts::CsvProblem> &problems)
{
    constexpr size_t shown = 10;
    QStringList lines;
    for (size_t i = 0; i < problems.size() && i < shown; ++i)
        lines << QCoreApplication::translate("MyParts", "第 %1 行：%2")
                     .arg(qulonglong(problems[i].line))
                     .arg(problems[i].message);
    // With 12 problems, ten are listed and this line reports the other 2; with exactly ten there
    // is no such line.
    if (problems.size() > shown)
        lines << QCoreApplication::translate("MyParts", "另有 %1 行有错")
                     .arg(qulonglong(problems.size() - shown));
    return lines.join(u'\n');
}

} // namespace

void MyParts::importCsv(QWidget *owner)
{
    PartsSnapshot *parts = snapshot();
    if (!parts)
        return;
    const QString title = QCoreApplication::translate("MyParts", "导入我的元件");
    const QString path = Dialogs::chooseFile(owner, Dialogs::FileMode::Open, title, csvFilter());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::warning(owner, title,
                         QCoreApplication::translate("MyParts", "无法读取 %1：%2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    const myparts::PartsFromCsv read = myparts::readPartsCsv(file.readAll());
    // One bad line stops the whole import before the store is touched, so the user can correct the
    // file and import it again without leftovers from the first try.
    if (!read.problems.empty()) {
        Dialogs::warning(owner, title,
                         QCoreApplication::translate("MyParts", "%1 有错，没有导入任何元件：\n%2")
                             .arg(QDir::toNativeSeparators(path), badLines(read.problems)));
        return;
    }
    myparts::ImportResult result;
    // False asks for a real import, not a dry run. Rows identical to stored ones are counted and
    // skipped, so importing the same file twice adds nothing the second time.
    if (!report([&] { result = parts->store().import(read.parts, false); }))
        return;
    Dialogs::message(
        QCoreApplication::translate("MyParts", "已添加 %1 个元件，跳过 %2 个与已有元件相同的元件。")
            .arg(result.added)
            .arg(result.identical));
    changed();
}

void MyParts::exportCsv(QWidget *owner)
{
    PartsSnapshot *parts = snapshot();
    if (!parts)
        return;
    std::vector<myparts::Part> all;
    // The parts are read before a path is asked for, so a failed reading ends here and no file is
    // chosen or written. The export holds the parts as they were at this moment, photos included.
    const bool read = report([&] { all = parts->store().allWithPhotos(); });
    if (!read)
        return;
    const QString title = QCoreApplication::translate("MyParts", "导出我的元件");
    const QString path = Dialogs::chooseFile(owner, Dialogs::FileMode::Save, title, csvFilter());
    if (path.isEmpty())
        return;
    QString error;
    if (!saveWhole(path, myparts::writePartsCsv(all), &error))
        Dialogs::warning(owner, title, error);
}
