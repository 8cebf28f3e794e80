#include "Details.h"

#include "LookupView.h"
#include "MakerRules.h"

#include "AppDir.h"
#include "Dialogs.h"
#include "OpenAddress.h"
#include "Pictures.h"
#include "Settings.h"
#include "TextRules.h"
#include "Varall.h"

#include "DataSet.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

QString unknown()
{
    return QCoreApplication::translate("Details", "未知");
}

void Refresh(const Detail_view &view, DataSet &components, DataSet &makers)
{
    const auto value = [&components](const char *column) {
        return components.FieldByName(QLatin1String(column)).AsString();
    };
    const QString kUnknown = unknown();
    const auto orUnknown = [&kUnknown](const QString &text) { return text.isEmpty() ? kUnknown : text; };

    view.lbl4.setText(value("SMD_code"));
    view.lbl5.setText(orUnknown(value("Type")));
    view.lbl7.setText(orUnknown(value("Function")));
    view.lbl9.setText(orUnknown(value("Case")));
    view.mmo1.setPlainText(orUnknown(value("Short_description")));

    const QString maker = value("mnf");
    if (maker.isEmpty()) {
        // Nothing to look up: show no maker at all rather than the previous component's.
        view.lbl11.setText(kUnknown);
        view.img1.clear();
        view.img1.resize(0, 0);
        view.mmo2.move(view.mmo2.x(), view.img1.y() + 5);
        view.mmo2.setPlainText(kUnknown);
        view.lbl13.setText(kUnknown);
        varall::Maker_link_active = false;
    } else {
        view.lbl11.setText(maker);
        const QImage logo = Load_data_picture(
            applicationDirectory(), QStringLiteral("mnf/"),
            Maker_abbreviation(components.FieldByName(QStringLiteral("mnf")).AsWideString()));
        if (logo.isNull()) {
            view.img1.clear();
            view.img1.resize(0, 0);
        } else {
            view.img1.setPixmap(QPixmap::fromImage(logo));
            view.img1.resize(logo.size());
        }
        view.mmo2.move(view.mmo2.x(), view.img1.y() + view.img1.height() + 5);

        makers.Close();
        makers.setSql(QStringLiteral("select * from data where abb like :abb"));
        makers.setParameter(QStringLiteral("abb"), Trim(maker));
        makers.Open();
        const QString cont = makers.FieldByName(QStringLiteral("cont")).AsString();
        const QString url = makers.FieldByName(QStringLiteral("url_name")).AsString();
        view.mmo2.setPlainText(Trim(cont).isEmpty() ? kUnknown : cont);
        if (!Trim(url).isEmpty()) {
            view.lbl13.setText(url);
            varall::Maker_link_active = true;
        } else {
            view.lbl13.setText(kUnknown);
            varall::Maker_link_active = false;
        }
    }
    if (!varall::Maker_link_active)
        view.lbl13.setToolTip(QString());
    view.grp1.setTitle(Counter_caption(components.RecordCount()));
}

} // namespace

QString Counter_caption(int rows)
{
    return QCoreApplication::translate("Details", "元器件详细信息-当前 %1 条数据").arg(rows);
}

void Refresh_details(const Detail_view &view, DataSet &components, DataSet &makers)
{
    if (!components.Active() || components.RecordCount() == 0)
        return;
    try {
        Refresh(view, components, makers);
    } catch (...) {
        Dialogs::message(
            QCoreApplication::translate("Details", "发生查询错误！错误原因：%1\r\n请将该错误发送此邮箱: %2")
                .arg(Dialogs::currentExceptionMessage(), appSettings().supportAddress));
    }
}

void Clear_details(const Detail_view &view)
{
    for (QLabel *label : {&view.lbl4, &view.lbl5, &view.lbl7, &view.lbl9, &view.lbl11, &view.lbl13})
        label->clear();
    view.mmo1.clear();
    view.mmo2.clear();
    view.grp1.setTitle(Counter_caption(0));
    // A blank panel links nowhere: the previous maker's address must not open from it.
    varall::Maker_link_active = false;
    view.lbl13.setToolTip(QString());
}

void Open_maker_link(QWidget *owner, DataSet &makers)
{
    if (!varall::Maker_link_active)
        return;
    Open_address(owner, Trim(makers.FieldByName(QStringLiteral("url_name")).AsWideString()));
}

void Show_maker_link_hint(QLabel &lbl13, DataSet &makers)
{
    if (!varall::Maker_link_active)
        return;
    lbl13.setToolTip(QCoreApplication::translate("Details", "点击可打开元器件生产厂家网址\r\n%1")
                         .arg(Trim(makers.FieldByName(QStringLiteral("url_name")).AsString())));
}
