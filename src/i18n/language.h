// The language of the programs' texts: Traditional Chinese as designed (the texts in the sources),
// or English from the translation compiled into the resources. Chosen by --lang or, in the editor,
// by the remembered menu choice; never by the locale.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QCoreApplication;
class QSettings;

namespace kpx::i18n {

enum class Language { TraditionalChinese, English };

// The codes of --lang and of the remembered choice.
inline constexpr char kTraditionalChineseCode[] = "zh_TW";
inline constexpr char kEnglishCode[] = "en";

// The language of a --lang value ("en" or "zh_TW"); nothing for any other value.
std::optional<Language> languageFromCode(QStringView code);
QString languageCode(Language language);

// The value of --lang in raw arguments ("--lang X" or "--lang=X", before any "--"), read before the
// parser exists so that the help the parser prints is already in that language. Empty when absent.
QString languageArgument(int argc, const char* const* argv);

// Makes `language` the one our texts speak: our translation (none for Traditional Chinese, whose
// texts are the sources') and the translator of the Qt-free core. False when the translation is
// missing; the texts then stay as designed.
bool installTranslations(QCoreApplication& app, Language language);

// Qt's own texts (file dialogs, standard buttons) and the default locale (dates, the file dialog's
// columns) in `language`: what the editor adds, so that Qt's dialogs follow the choice. Qt's
// Traditional Chinese comes from `directory` (Qt's translations folder when empty); English is
// built in. False when the translation is not there.
bool installQtTexts(QCoreApplication& app, Language language, const QString& directory = QString());

// The editor's remembered choice; Traditional Chinese when none was made.
Language rememberedLanguage(const QSettings& settings);
void rememberLanguage(QSettings& settings, Language language);

}  // namespace kpx::i18n
