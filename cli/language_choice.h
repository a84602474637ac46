// The language r7b52k-cli speaks to people, chosen with --lang before the command line is parsed.
#pragma once

#include "i18n/language.h"

namespace kpx::cli {

// What --lang chose; Traditional Chinese (the designed texts) without it.
i18n::Language chosenLanguage();

// Ends the application that carries the translation, for a command that needs a Gui application
// instead (only one application may exist); that command installs the translation on its own.
void releaseTextApplication();

}  // namespace kpx::cli
