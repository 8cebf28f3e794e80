// Compiled into the window tests: the test speaks the language its locale chooses (ctest sets LANG, see
// quorvel_add_test), through the program's own translations and choice.
#include "common/Language.h"

#include <QCoreApplication>

namespace {

void installTestTranslations()
{
    installTranslations(*QCoreApplication::instance(), systemLanguage());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTestTranslations)
