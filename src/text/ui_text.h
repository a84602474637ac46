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
// The same for a text looked up later with text::translateN (lupdate gives it plural forms).
#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(scope, x) x
#endif

namespace kpx::text {

// Turns a text (UTF-8) of `context` into the chosen language. `disambiguation` tells apart two
// uses of one source text (nullptr for none); `count` is the number a text with %n counts (it picks
// the plural form and replaces %n), -1 for a text without a count.
using Translator = std::string (*)(const char* context, const char* source, const char* disambiguation, int count);

// The text in the chosen language; `source` itself while no translator is installed, as in the
// tests and in the programs' default language.
std::string translate(const char* context, const char* source);

// A text that counts something: `source` holds %n, which becomes `count` in decimal, and the
// translator picks the form for that number ("%n 個位元組" -> "1 byte", "2 bytes"). Without a
// translator only %n is replaced, so the designed (Chinese) text, which has one form, stays as it is.
// Called this way (nullptr or a disambiguation third) lupdate reads it as Qt's translate with a
// count and gives the message a <numerusform> per plural form of the language.
std::string translate(const char* context, const char* source, const char* disambiguation, int count);

// The same for a text marked with QT_TRANSLATE_N_NOOP in a table and looked up later.
std::string translateN(const char* context, const char* source, int count);

// Installed once at start-up, before any thread asks for a text; nullptr takes it away.
void setTranslator(Translator translator);

// `pattern` with each %1..%9 replaced by the argument of that number, in one pass: an argument
// that contains "%2" stays as it is. A marker without an argument, and "%%"-free other text, stay.
std::string arg(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace kpx::text
