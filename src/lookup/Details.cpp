#include "Details.h"

#include "LookupView.h"
#include "MakerRules.h"

#include "common/AppDir.h"
#include "common/Settings.h"
#include "platform/Dialogs.h"
#include "platform/OpenAddress.h"
#include "platform/Pictures.h"
#include "platform/TextRules.h"

#include "dataset/DataSet.h"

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

void clearLogo(const DetailView &view)
{
    view.makerLogo.clear();
    view.makerLogo.resize(0, 0);
    view.makerText.move(view.makerText.x(), view.makerLogo.y() + 5);
}

// The link points into the makers' current row; it goes dead before that row is replaced, so that a
// failing lookup leaves no link to a closed data set.
void deactivateLink(const DetailView &view)
{
    view.makerLinkActive = false;
    view.makerAddress.setToolTip(QString());
}

void refresh(const DetailView &view, DataSet &components, DataSet &makers)
{
    const auto value = [&components](const char *column) {
        return components.FieldByName(QLatin1String(column)).AsString();
    };
    const auto orUnknown = [](const QString &text) { return text.isEmpty() ? unknown() : text; };

    view.partCode.setText(value("SMD_code"));
    view.partType.setText(orUnknown(value("Type")));
    view.function.setText(orUnknown(value("Function")));
    view.caseName.setText(orUnknown(value("Case")));
    view.description.setPlainText(orUnknown(value("Short_description")));

    const QString maker = value("mnf");
    if (maker.isEmpty()) {
        // Nothing to look up: show no maker at all rather than the previous component's.
        view.makerName.setText(unknown());
        clearLogo(view);
        view.makerText.setPlainText(unknown());
        view.makerAddress.setText(unknown());
        deactivateLink(view);
    } else {
        view.makerName.setText(maker);
        const QImage logo =
            loadDataPicture(applicationDirectory(), QStringLiteral("mnf/"),
                            Maker_abbreviation(components.FieldByName(QStringLiteral("mnf")).AsWideString()));
        if (logo.isNull()) {
            clearLogo(view);
        } else {
            view.makerLogo.setPixmap(QPixmap::fromImage(logo));
            view.makerLogo.resize(logo.size());
            view.makerText.move(view.makerText.x(), view.makerLogo.y() + view.makerLogo.height() + 5);
        }

        deactivateLink(view);
        makers.Close();
        makers.setSql(QStringLiteral("select * from data where abb like :abb"));
        makers.setParameter(QStringLiteral("abb"), Trim(maker));
        makers.Open();
        const QString cont = makers.FieldByName(QStringLiteral("cont")).AsString();
        const QString url = makers.FieldByName(QStringLiteral("url_name")).AsString();
        view.makerText.setPlainText(Trim(cont).isEmpty() ? unknown() : cont);
        if (!Trim(url).isEmpty()) {
            view.makerAddress.setText(url);
            view.makerLinkActive = true;
        } else {
            view.makerAddress.setText(unknown());
        }
    }
    view.panel.setTitle(counterCaption(components.RecordCount()));
}

} // namespace

QString counterCaption(int rows)
{
    return QCoreApplication::translate("Details", "元器件详细信息-当前 %n 条数据", nullptr, rows);
}

void refreshDetails(const DetailView &view, DataSet &components, DataSet &makers)
{
    if (!components.Active() || components.RecordCount() == 0)
        return;
    try {
        refresh(view, components, makers);
    } catch (...) {
        Dialogs::message(
            QCoreApplication::translate("Details", "发生查询错误！错误原因：%1\r\n请将该错误发送此邮箱: %2")
                .arg(Dialogs::currentExceptionMessage(), appSettings().supportAddress));
    }
}

void clearDetails(const DetailView &view)
{
    for (QLabel *label : {&view.partCode, &view.partType, &view.function, &view.caseName, &view.makerName,
                          &view.makerAddress})
        label->clear();
    view.description.clear();
    view.makerText.clear();
    view.panel.setTitle(counterCaption(0));
    // A blank panel names no maker: neither the previous maker's logo nor its address stays.
    clearLogo(view);
    deactivateLink(view);
}

void openMakerLink(QWidget *owner, DataSet &makers, bool linkActive)
{
    if (!linkActive || !makers.Active())
        return;
    openAddress(owner, Trim(makers.FieldByName(QStringLiteral("url_name")).AsWideString()));
}

void showMakerLinkHint(QLabel &address, DataSet &makers, bool linkActive)
{
    if (!linkActive || !makers.Active())
        return;
    address.setToolTip(QCoreApplication::translate("Details", "点击可打开元器件生产厂家网址\r\n%1")
                           .arg(Trim(makers.FieldByName(QStringLiteral("url_name")).AsString())));
}
