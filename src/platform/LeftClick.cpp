#include "LeftClick.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class LeftClickFilter : public QObject
{
public:
    LeftClickFilter(QWidget *label, std::function<void()> action)
        : QObject(label), m_label(label), m_action(std::move(action))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_label)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                m_pressed = m_label->rect().contains(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const bool click = m_pressed && m_label->rect().contains(mouse->position().toPoint());
            m_pressed = false;
            if (click)
                m_action();
            break;
        }
        case QEvent::Hide:
        case QEvent::EnabledChange:
            m_pressed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_label;
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace

void connectLeftClick(QWidget *label, std::function<void()> action)
{
    label->installEventFilter(new LeftClickFilter(label, std::move(action)));
}
