// Deployment settings: settings.ini in the application directory, section [Settings], read by the profile
// reader's rules (Profile.h): names in any letter case, blanks and one pair of quotes around a value dropped.
// Every key but the password has a compiled-in default; a missing file means defaults and no password.
// The password is kept only here and in the connection strings; it is never shown, logged or written.
#pragma once

#include "Language.h"

#include <QString>

#include <optional>

struct Settings
{
    QString databasePassword;
    QString infoFileUrl;
    QString makerHomePage;
    QString supportAddress;
    QString bannerText;
    QString datasheetSearchUrl;       // %1 stands for a part's type, URL-encoded
    QString myPartsDatabase;          // empty: the local file; else the shared book's PostgreSQL address
    std::optional<Language> language; // Language=zh|en; none: the system locale's

    static Settings defaults();
    static Settings load(const QString &appDir);
};

// The settings in force for this run.
Settings &appSettings();
