// Which language a run speaks, and the translations that make it speak it. The program's texts are written
// in Chinese and translated into English (translations/quorvel_en.ts); quorvel-db's own texts, and those of
// the plain C++ libraries under it, are written in English and translated into Chinese (quorvel_zh.ts).
//
//   languageOfLocale("zh_CN.UTF-8") -> Chinese      languageOfLocale("zh_TW") -> Chinese
//   languageOfLocale("en_GB.UTF-8") -> English      languageOfLocale("C") / ("") -> English
//   parseLanguage(" ZH ") -> Chinese   parseLanguage("en") -> English   parseLanguage("de") -> nullopt
#pragma once

#include <QString>

#include <optional>

class QCoreApplication;

enum class Language { Chinese, English };

// Any Chinese locale reads Chinese (traditional ones too, until a translation of their own exists).
Language languageOfLocale(const QString &localeName);

// The system locale's language: LC_ALL, else LC_MESSAGES, else LANG, the first one set and not empty.
Language systemLanguage();

// "zh" or "en", letter case and surrounding blanks ignored; anything else chooses nothing.
std::optional<Language> parseLanguage(const QString &value);

// Installs, into `app`, the translation of Quorvel's texts for `language` and Qt's own for its standard
// buttons and dialogs. Call once, before any window or message is made.
void installTranslations(QCoreApplication &app, Language language);
