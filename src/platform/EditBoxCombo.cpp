#include "EditBoxCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

namespace {

class EditBoxComboStyle : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (control != CC_ComboBox || combo == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*combo);
        frame.lineWidth = pixelMetric(PM_DefaultFrameWidth, combo, widget);
        frame.midLineWidth = 0;
        frame.state |= State_Sunken;
        drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);

        QStyleOption arrow = *combo;
        arrow.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        const QColor text = combo->palette.color(QPalette::Text);
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            arrow.palette.setColor(role, text);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }

    // A plain list rather than a menu: a menu takes the desktop's menu colours.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void drawAsEditBox(QComboBox *list)
{
    auto *style = new EditBoxComboStyle;
    style->setParent(list);
    list->setStyle(style);
    // The open list is a window of its own, which inherits no palette; its chosen entry stands out darker.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base).darker(140));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    list->view()->setPalette(palette);
}
