// Texts for people from the Qt-free core: looked up in the chosen language through a translator
// that the Qt programs install, and filled with %1..%9 arguments.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text in a table for translation where it is looked up later with text::translate (the
// name is the one Qt's lupdate looks for; it leaves the text as it is).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x  // token for token as Qt defines it, so both may meet
#endif

namespace kpx::text {

// Turns a text (UTF-8) of `context` into the chosen language.
using Translator = std::string (*)(const char* context, const char* source);

// The text in the chosen language; `source` itself while no translator is installed, as in the
// tests and in the programs' default language.
std::string translate(const char* context, const char* source);

// Installed once at start-up, before any thread asks for a text; nullptr takes it away.
void setTranslator(Translator translator);

// `pattern` with each %1..%9 replaced by the argument of that number, in one pass: an argument
// that contains "%2" stays as it is. A marker without an argument, and "%%"-free other text, stay.
std::string arg(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace kpx::text
