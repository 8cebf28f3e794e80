/*
 * Offers past searches in a menu under the search box and replays the one picked. A click on the
 * search button or Enter stores the current mode and text, and the menu is rebuilt from the
 * history at each opening, so it needs no updating in between. A picked entry runs through the
 * search button, just as a typed search does, and so is remembered again.
 */
#include "SearchHistoryMenu.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// history_ is built from store_, so store_ has to stay declared before it: members are initialised
// in the order of their declaration.
SearchHistoryMenu::SearchHistoryMenu(QLineEdit &text, QComboBox &mode, QPushButton &search)
    : QObject(&text), text_(text), mode_(mode), search_(search),
      store_(SearchHistory::userSettingsPath(), QSettings::IniFormat), history_(store_), menu_(&text)
{
    menu_.setObjectName(QStringLiteral("historyMenu"));
    QAction *arrow =
        text_.addAction(text_.style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    arrow->setObjectName(QStringLiteral("historyButton"));
    arrow->setToolTip(QCoreApplication::translate("SearchHistoryMenu", "查询记录 (Alt+↓)"));
    connect(arrow, &QAction::triggered, this, &SearchHistoryMenu::showList);
    text_.installEventFilter(this);
    const auto remember = [this] { history_.remember(mode_.currentIndex(), text_.text()); };
    connect(&search_, &QPushButton::clicked, this, remember);
    connect(&text_, &QLineEdit::returnPressed, this, remember);
}

void SearchHistoryMenu::showList()
{
    menu_.clear();
    for (const PastSearch &entry : history_.entries()) {
        QString shown = entry.text;
        // A menu reads & as a shortcut mark: doubled, it shows itself.
        shown.replace(u'&', QStringLiteral("&&"));
        QAction *action = menu_.addAction(QStringLiteral("%1    %2").arg(shown, mode_.itemText(entry.mode)));
        // The entry is captured by value, as the loop's reference is gone by the time the user
        // picks. Mode and text are set before the click, which starts the search with them.
        connect(action, &QAction::triggered, this, [this, entry] {
            mode_.setCurrentIndex(entry.mode);
            text_.setText(entry.text);
            search_.click();
        });
    }
    menu_.addSeparator();
    QAction *enabled = menu_.addAction(QCoreApplication::translate("SearchHistoryMenu", "记住查询记录"));
    enabled->setObjectName(QStringLiteral("historyEnabled"));
    enabled->setCheckable(true);
    // Set before the connection below, so that showing the present state does not count as the
    // user switching it.
    enabled->setChecked(history_.enabled());
    connect(enabled, &QAction::toggled, this, [this](bool on) { history_.setEnabled(on); });
    menu_.popup(text_.mapToGlobal(QPoint(0, text_.height())));
}

bool SearchHistoryMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &text_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            showList();
            // Handled here, so the key does not also reach the text box.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
