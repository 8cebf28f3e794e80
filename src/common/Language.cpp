#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

Language languageOfLocale(const QString &localeName)
{
    // language[_territory][.codeset][@modifier]
    const QString language = localeName.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0);
    return language.compare(u"zh", Qt::CaseInsensitive) == 0 ? Language::Chinese : Language::English;
}

Language systemLanguage()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageOfLocale(value);
    }
    return Language::English;
}

std::optional<Language> parseLanguage(const QString &value)
{
    const QString name = value.trimmed();
    if (name.compare(u"zh", Qt::CaseInsensitive) == 0)
        return Language::Chinese;
    if (name.compare(u"en", Qt::CaseInsensitive) == 0)
        return Language::English;
    return std::nullopt;
}

namespace {

void install(QCoreApplication &app, const QString &name, const QString &directory)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(name, directory))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace

void installTranslations(QCoreApplication &app, Language language)
{
    // Built into the program (see translations/): an installed or copied program finds them wherever it is.
    if (language == Language::English) {
        install(app, QStringLiteral("quorvel_en"), QStringLiteral(":/i18n"));
    } else {
        install(app, QStringLiteral("quorvel_zh"), QStringLiteral(":/i18n"));
        // Qt's own texts are English; Debian's qt6-translations-l10n has them in Chinese.
        install(app, QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}
