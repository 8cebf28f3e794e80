#include "Settings.h"

#include "platform/Profile.h"

#include <QCoreApplication>

Settings Settings::defaults()
{
    Settings s;
    s.infoFileUrl = QStringLiteral("http://www.quorvel.example/soft/Freeinfo.ini");
    s.makerHomePage = QStringLiteral("http://www.quorvel.example/");
    s.supportAddress = QStringLiteral("support@quorvel.example");
    s.datasheetSearchUrl = QStringLiteral("https://duckduckgo.com/?q=%1+datasheet+pdf");
    s.bannerText = QCoreApplication::translate(
        "Settings",
        "Quorvel 贴片元器件代码查询：输入印在元件上的贴片代码，即可查到型号、功能、封装与引脚定义");
    return s;
}

Settings Settings::load(const QString &appDir)
{
    Settings s = defaults();
    // A missing file reads as an empty profile: defaults and no password.
    const Profile ini = Profile::fromFile(appDir + QStringLiteral("settings.ini"));
    const QString section = QStringLiteral("Settings");
    s.databasePassword = ini.ReadString(section, QStringLiteral("DatabasePassword"));
    const auto take = [&](const char *key, QString &target) {
        const QString value = ini.ReadString(section, QString::fromLatin1(key));
        if (!value.isEmpty())
            target = value;
    };
    take("InfoFileUrl", s.infoFileUrl);
    take("MakerHomePage", s.makerHomePage);
    take("SupportAddress", s.supportAddress);
    take("BannerText", s.bannerText);
    take("DatasheetSearchUrl", s.datasheetSearchUrl);
    take("MyPartsDatabase", s.myPartsDatabase);
    s.language = parseLanguage(ini.ReadString(section, QStringLiteral("Language")));
    return s;
}

Settings &appSettings()
{
    static Settings settings = Settings::defaults();
    return settings;
}
