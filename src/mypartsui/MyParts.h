// The user's parts in the main window: found by its searches (as the component table's companion rows),
// marked in the grid and the details, and edited through the "我的元件" window, the edit dialog and the
// ways into them (a button beside the photo button and a shortcut, the grid's context menu, an empty
// result's offer to add the typed code). A change re-runs the search on show; another copy's change shows
// at the next search. The store is opened at the first search; a store that fails is reported once, and
// the searches go on over the data files alone.
#pragma once

#include "myparts/Part.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DataSet;
class DataSetModel;
class MyPartsWindow;
class PartsSnapshot;
class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRect;
class QTableView;
class QWidget;

namespace dataset {
class Companion;
}
namespace myparts {
class PartStore;
}

// The main window's parts that the user's parts touch. On the form: qry1, ds1, dbgrd1, grp1, grp3, edt1,
// cbb1 and BitBtn4.
struct MyPartsView
{
    QWidget &window;
    DataSet &components;
    DataSetModel &grid;
    QTableView &gridView;
    QGroupBox &details;
    QGroupBox &searchBar;
    QLineEdit &searchText;
    QComboBox &searchMode;
    QWidget &photoButton;
    std::function<void()> search;  // the search button's handler
    std::function<void()> listAll; // the whole-table button's handler
};

// Opens the store, or throws MyPartsError. Called on a worker thread as well (to see whether a store away is
// back), so it may read nothing the window's thread changes.
using PartStoreOpener = std::function<std::shared_ptr<myparts::PartStore>()>;

// The grid's and the details' mark of a user's row.
QString myPartMark();

class MyParts : public QObject
{
    Q_OBJECT

public:
    MyParts(const MyPartsView &view, PartStoreOpener openStore);
    ~MyParts() override;

    // Every part for the window; none while the store fails.
    std::vector<myparts::Part> allParts();
    // True when the open store says this user may only read it (a shared book's reading role).
    bool readOnly() const;
    static QString readOnlyText();
    // The edit dialog, then the store: each re-runs the search once done.
    void addPart(const myparts::Part &prefilled, QWidget *owner);
    // A reading of the photo window: the code prefilled, the picture kept as the part's photo.
    void addFromPhoto(const QString &code, const QImage &image, const QRect &box, QWidget *owner);
    void editPart(int64_t id, QWidget *owner);
    // After a confirmation that names the part.
    void removePart(int64_t id, QWidget *owner);
    void importCsv(QWidget *owner);
    void exportCsv(QWidget *owner);

    // The grid's actions for result row `row` (-1: none): add to my parts, prefilled from the row; edit and
    // remove on a user's row.
    void addGridActions(QMenu &menu, int row);
    // The part a grid row shows as a new part's fields (code, type, ...), the note and photo empty.
    myparts::Part partFromRow(int row) const;
    // The id of the user's part at result row `row`, or 0.
    int64_t idAtRow(int row) const;

    void showWindow();
    QPushButton *windowButton() const { return windowButton_; }
    QLabel *detailMark() const { return detailMark_; }
    QPushButton *offerButton() const { return offer_; }

signals:
    void partsChanged();

private:
    std::shared_ptr<const dataset::Companion> companion();
    // The store, opened on first use; nullptr while it fails (reported once per message).
    PartsSnapshot *snapshot();
    // The part as stored now, photo included; none when the store fails (said once) or it is gone (said,
    // and the search re-runs).
    std::optional<myparts::Part> storedPart(PartsSnapshot *parts, int64_t id, QWidget *owner);
    bool report(const std::function<void()> &step);
    // A store that cannot be reached now (a server away) is said on the window button, not in a box:
    // searches go on over the data files and try the store again. An empty problem clears it.
    void showUnreachable(const QString &problem);
    // While the store is away, searches do not wait for it: each starts, unless one runs, an attempt on a
    // thread of its own to open it again, and the store found comes back at the attempt's end.
    void tryAgainAside();
    void changed();
    void rememberSearch();
    void showRowMark();
    void showOffer();

    MyPartsView view_;
    PartStoreOpener openStore_;
    std::unique_ptr<PartsSnapshot> snapshot_;
    QString lastReported_;
    QString unreachable_;
    bool away_ = false; // searches leave the store alone until an attempt aside reaches it
    bool tryingAside_ = false;
    std::shared_ptr<const dataset::Companion> lastParts_; // the parts as last read, shown while away
    QPointer<MyPartsWindow> window_;
    QPushButton *windowButton_ = nullptr;
    QLabel *detailMark_ = nullptr;
    QPushButton *offer_ = nullptr;
    // What the grid shows, to show it again after a change: the listing, or a search of this text and mode.
    enum class Shown { Nothing, Listing, Search } shown_ = Shown::Nothing;
    QString shownText_;
    int shownMode_ = 0;
};
