// The "我的元件" window: the user's parts in a table with a filter box, and the buttons that add, edit,
// remove, import and export them. Every change goes through MyParts, which re-runs the main window's
// search.
#pragma once

#include "myparts/Part.h"

#include <QWidget>

#include <vector>

class MyParts;
class PartsListModel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

class MyPartsWindow : public QWidget
{
    Q_OBJECT

public:
    MyPartsWindow(MyParts &parts, QWidget *parent);

    // Reads the parts again (after any change, and when shown).
    void reload();
    // The id of the part in the table's selected row, or 0.
    int64_t selectedId() const;
    // The buttons that change parts, enabled as the selection and the store's rights allow.
    void showRights();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MyParts &parts_;
    QLineEdit *filter_ = nullptr;
    QTableView *table_ = nullptr;
    PartsListModel *model_ = nullptr;
    QSortFilterProxyModel *filtered_ = nullptr;
    QPushButton *add_ = nullptr;
    QPushButton *edit_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *importCsv_ = nullptr;
};
