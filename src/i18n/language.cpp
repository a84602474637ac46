// The language of the programs' texts: loading the translations and the remembered choice.
#include "i18n/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <cstring>
#include <memory>

#include "text/ui_text.h"

namespace kpx::i18n {

namespace {

const QString kLanguageKey = QStringLiteral("ui/language");
// Where the build puts the compiled translations (one or more files per language).
const QString kTranslationsFolder = QStringLiteral(":/i18n");

std::string translateForCore(const char* context, const char* source, const char* disambiguation, int count) {
  return QCoreApplication::translate(context, source, disambiguation, count).toStdString();
}

bool installTranslator(QCoreApplication& app, const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>(&app);
  if (!translator->load(name, folder)) return false;
  app.installTranslator(translator.release());  // owned by the application from here on
  return true;
}

}  // namespace

std::optional<Language> languageFromCode(QStringView code) {
  if (code == QLatin1String(kTraditionalChineseCode)) return Language::TraditionalChinese;
  if (code == QLatin1String(kEnglishCode)) return Language::English;
  return std::nullopt;
}

QString languageCode(Language language) {
  return QString::fromLatin1(language == Language::English ? kEnglishCode : kTraditionalChineseCode);
}

QString languageArgument(int argc, const char* const* argv) {
  QString value;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) break;
    if (std::strcmp(argument, "--lang") == 0) {
      if (i + 1 < argc && argv[i + 1] != nullptr) value = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strncmp(argument, "--lang=", 7) == 0) {
      value = QString::fromLocal8Bit(argument + 7);
    }
  }
  return value;
}

bool installTranslations(QCoreApplication& app, Language language) {
  if (language == Language::TraditionalChinese) {
    // The sources hold the designed texts: nothing to look up.
    text::setTranslator(nullptr);
    return true;
  }
  // Every compiled translation of ours into English (the build puts them under :/i18n).
  const QStringList files = QDir(kTranslationsFolder).entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name);
  bool complete = !files.isEmpty();
  for (const QString& file : files) complete = installTranslator(app, file, kTranslationsFolder) && complete;
  text::setTranslator(&translateForCore);
  return complete;
}

bool installQtTexts(QCoreApplication& app, Language language, const QString& directory) {
  if (language == Language::English) {
    // Qt's own texts are English without a translation.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return true;
  }
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
  return installTranslator(app, QStringLiteral("qtbase_zh_TW"),
                           directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory);
}

Language rememberedLanguage(const QSettings& settings) {
  return languageFromCode(settings.value(kLanguageKey).toString()).value_or(Language::TraditionalChinese);
}

void rememberLanguage(QSettings& settings, Language language) {
  settings.setValue(kLanguageKey, languageCode(language));
  settings.sync();
}

}  // namespace kpx::i18n
