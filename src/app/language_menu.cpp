// The editor's language choice in the settings menu.
#include "app/language_menu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>

namespace kpx::app {

QMenu* addLanguageMenu(QMenu& settingsMenu, const QString& settingsFile, i18n::Language remembered) {
  // The title names itself in both languages, so that a user who cannot read the current one
  // still finds it.
  auto* menu = new QMenu(QStringLiteral("語言 / Language"), &settingsMenu);
  menu->setObjectName(QStringLiteral("menuLanguage"));
  menu->menuAction()->setObjectName(QStringLiteral("menuLanguage"));
  settingsMenu.addAction(menu->menuAction());

  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  struct Choice {
    i18n::Language language;
    const char* name;    // each language named in its own words, never translated
    const char* object;
  };
  const Choice choices[] = {{i18n::Language::TraditionalChinese, "繁體中文", "menuLanguageZhTw"},
                            {i18n::Language::English, "English", "menuLanguageEn"}};
  for (const Choice& choice : choices) {
    QAction* item = menu->addAction(QString::fromUtf8(choice.name));
    item->setObjectName(QString::fromLatin1(choice.object));
    item->setCheckable(true);
    item->setChecked(choice.language == remembered);
    group->addAction(item);
    QObject::connect(item, &QAction::triggered, menu, [settingsFile, language = choice.language] {
      QSettings settings(settingsFile, QSettings::IniFormat);
      i18n::rememberLanguage(settings, language);
    });
  }
  menu->addSeparator();
  QAction* note = menu->addAction(QCoreApplication::translate("LanguageMenu", "下次啟動時套用"));
  note->setObjectName(QStringLiteral("menuLanguageNote"));
  note->setEnabled(false);
  return menu;
}

}  // namespace kpx::app
