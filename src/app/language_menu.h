// The editor's language choice: a submenu of the settings menu whose choice is remembered and
// applied at the next start.
#pragma once

#include <QString>

#include "i18n/language.h"

class QMenu;

namespace kpx::app {

// Adds "語言 / Language" to `settingsMenu`: one checkable item per language, named in its own
// language, the one `remembered` checked, and a note that a choice applies at the next start.
// A choice is written to the settings file `settingsFile` (INI) at once.
QMenu* addLanguageMenu(QMenu& settingsMenu, const QString& settingsFile, i18n::Language remembered);

}  // namespace kpx::app
