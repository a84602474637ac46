// Texts for people from r7b52k-cli in the language chosen with --lang: the source text itself (the
// designed text) until a translation is installed on the application.
#pragma once

#include <QCoreApplication>

#include <string>

namespace kpx::cli {

// `source` (UTF-8) of `context` in the chosen language.
inline std::string translate(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace kpx::cli
