// Widget tests of the editor as a desktop program: command line, a project named on it, Qt's own
// translations, room to work in the window, its remembered size, and where a second editor goes.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

#include "file_bytes.h"
#include "app/language_menu.h"
#include "app/startup.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "ui_fixture.h"

using kpx::app::CommandLine;
using Action = kpx::app::CommandLine::Action;
// Makes the enum usable as a table column: addColumn<Action> stores it by metatype and
// QFETCH(Action, ...) checks that type when reading it back. The macro has to stand at global
// scope, ahead of both uses.
Q_DECLARE_METATYPE(Action)

namespace {

// Builds the bytes of a valid new project in memory, with the caller choosing the model tag.
// Exactly modelTag.size() characters are copied and no terminator is looked for, so a shorter tag
// would make memcpy read past its end.
QByteArray projectBytes(const char* tag) {
  kpx::KeyTable table;
  kpx::project::clearTable(table);
  kpx::project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  kpx::ModelTag modelTag{};
  std::memcpy(modelTag.data(), tag, modelTag.size());
  const auto bytes = kpx::project::encode(table, kpx::project::SettingsBlock{7, 0, 0, 1, 255, 255, 255}, 0, modelTag);
  // The explicit length matters because a project holds zero bytes, and without it QByteArray
  // would stop at the first one. The constructor copies, so the result outlives the local buffer.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

using kpx::test::writeAll;

// Finds the label by its object name below the message panel. If the form's label is renamed, this
// returns null and the text checks that use it break.
QLabel* panelMessage(const MainWindow& form) { return form.messagePanel()->findChild<QLabel*>(QStringLiteral("Label64")); }

// The translation of one of Qt's own texts, as the translations folder has it.
QString qtText(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

}  // namespace

// Qt Test runs the private slots in the order declared, all in one process with one application
// object. A slot named with _data fills the table first, and its partner then runs once per row.
// Environment variables and installed translators therefore carry over from one test to the next
// unless a test takes them away.
class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void commandLine_data();
  void commandLine();
  void languageOption_data();
  void languageOption();
  void languageArgumentReadBeforeTheParser();
  void languageMenuRemembersTheChoice();
  void helpAndVersionFoundBeforeTheApplication_data();
  void helpAndVersionFoundBeforeTheApplication();
  void projectNamedOnCommandLine_data();
  void projectNamedOnCommandLine();
  // Has to stay ahead of qtDialogsReadTraditionalChinese. That test installs a translator on the
  // shared application and leaves it there, after which "Cancel" would no longer come back in
  // English.
  void missingTranslationsInstallNothing();
  void qtDialogsReadTraditionalChinese();
  void windowGrowsToFullExtentOfControls();
  void narrowFieldsShowWholeTextAsTooltip_data();
  void narrowFieldsShowWholeTextAsTooltip();
  void windowSizeIsRemembered();
  void maximisedStateIsRemembered();
  void instancesTakeSuccessiveSlots();
  void placeForSlot_data();
  void placeForSlot();
};

// The lists hold the arguments alone, without the program name. Where Help, Version or Error is
// expected the file column is empty, so a file given beside the option must not be reported.
void TestStartup::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("file");
  QTest::newRow("nothing") << QStringList{} << Action::Run << QString();
  QTest::newRow("file") << QStringList{"door.kpx"} << Action::Run << QString("door.kpx");
  QTest::newRow("help") << QStringList{"--help"} << Action::Help << QString();
  // The option counts even after a file name, and door.kpx is then dropped: the expected file is
  // empty, not "door.kpx".
  QTest::newRow("-h after file") << QStringList{"door.kpx", "-h"} << Action::Help << QString();
  QTest::newRow("version") << QStringList{"--version"} << Action::Version << QString();
  QTest::newRow("-v") << QStringList{"-v"} << Action::Version << QString();
  QTest::newRow("-V") << QStringList{"-V"} << Action::Version << QString();
  // "--verbose" begins like "--version" but must not pass for an abbreviation of it.
  QTest::newRow("unknown option") << QStringList{"--verbose"} << Action::Error << QString();
  QTest::newRow("two files") << QStringList{"a.kpx", "b.kpx"} << Action::Error << QString();
  // An empty argument is a usage error, unlike no argument at all, which runs the editor without a
  // file.
  QTest::newRow("empty name") << QStringList{""} << Action::Error << QString();
  // After "--" a leading dash no longer marks an option, so this and the next row expect plain
  // file names.
  QTest::newRow("dash file after --") << QStringList{"--", "-odd.kpx"} << Action::Run << QString("-odd.kpx");
  QTest::newRow("--help after -- is a file") << QStringList{"--", "--help"} << Action::Run << QString("--help");
}

void TestStartup::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QString, file);
  const CommandLine line = kpx::app::parseCommandLine(arguments);
  QCOMPARE(line.action, action);
  QCOMPARE(line.projectFile, file);
  // Checks both directions: an error must carry a text, and a successful parse must leave the text
  // empty.
  QCOMPARE(line.error.isEmpty(), action != Action::Error);
}

// --lang chooses the language for this run; any other value than en or zh_TW is a usage error.
void TestStartup::languageOption_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("language");  // -1: none given; else the Language value
  QTest::addColumn<QString>("error");
  // The column holds plain integers so that -1 can stand beside the enum values for "none given".
  const int zh = static_cast<int>(kpx::i18n::Language::TraditionalChinese);
  const int en = static_cast<int>(kpx::i18n::Language::English);
  QTest::newRow("none") << QStringList{"door.kpx"} << Action::Run << -1 << QString();
  QTest::newRow("en") << QStringList{"--lang", "en", "door.kpx"} << Action::Run << en << QString();
  QTest::newRow("=zh_TW") << QStringList{"--lang=zh_TW"} << Action::Run << zh << QString();
  QTest::newRow("after the file") << QStringList{"door.kpx", "--lang", "en"} << Action::Run << en << QString();
  QTest::newRow("fr") << QStringList{"--lang", "fr"} << Action::Error << -1 << QString("--lang must be en or zh_TW, not 'fr'");
  // A locale name is refused whole; it is not shortened to its "en" part.
  QTest::newRow("locale form") << QStringList{"--lang=en_US.UTF-8"} << Action::Error << -1
                               << QString("--lang must be en or zh_TW, not 'en_US.UTF-8'");
  // The empty error column leaves the wording open. The test skips the exact comparison for this
  // row but still demands some text, because the action is Error.
  QTest::newRow("no value") << QStringList{"--lang"} << Action::Error << -1 << QString();
}

void TestStartup::languageOption() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(int, language);
  QFETCH(QString, error);
  const CommandLine line = kpx::app::parseCommandLine(arguments);
  QCOMPARE(line.action, action);
  // The language is optional, so it is dereferenced only when present; an absent one maps to -1 to
  // match the table.
  QCOMPARE(line.language ? static_cast<int>(*line.language) : -1, language);
  if (!error.isEmpty()) QCOMPARE(line.error, error);
  QCOMPARE(line.error.isEmpty(), action != Action::Error);
}

// Checks the scan of raw argv that can run before the full parser. It has to step over options it
// does not know, such as Qt's -platform, stop at "--", and give an empty string when there is no
// usable value. "--language en" must not match by its first letters.
void TestStartup::languageArgumentReadBeforeTheParser() {
  const struct {
    std::vector<const char*> argv;
    const char* value;
  } cases[] = {
      {{"r7b52k-editor"}, ""},
      {{"r7b52k-editor", "--lang", "en"}, "en"},
      {{"r7b52k-editor", "-platform", "offscreen", "--lang=zh_TW", "x.kpx"}, "zh_TW"},
      {{"r7b52k-editor", "--", "--lang", "en"}, ""},  // a file named --lang, then one named en
      {{"r7b52k-editor", "--lang"}, ""},
      {{"r7b52k-editor", "--language", "en"}, ""},
  };
  for (const auto& c : cases)
    QCOMPARE(kpx::i18n::languageArgument(static_cast<int>(c.argv.size()), c.argv.data()), QString::fromLatin1(c.value));
  // The locale does not choose: with no --lang the editor speaks its remembered language.
  qputenv("LANGUAGE", "en");
  qputenv("LANG", "en_US.UTF-8");
  const char* bare[] = {"r7b52k-editor"};
  // With no argument the scan gives an empty code, and that must convert to no language rather
  // than to a default, so the caller can fall back on the remembered one.
  QVERIFY(!kpx::i18n::languageFromCode(kpx::i18n::languageArgument(1, bare)));
  // A settings file in a new temporary folder has nothing stored, so the result below is the
  // built-in default even though both locale variables ask for English.
  QTemporaryDir folder;
  QSettings fresh(folder.filePath("fresh.ini"), QSettings::IniFormat);
  QCOMPARE(kpx::i18n::rememberedLanguage(fresh), kpx::i18n::Language::TraditionalChinese);
  // The environment belongs to the whole process, so both variables are taken out again before the
  // later tests run.
  qunsetenv("LANGUAGE");
  qunsetenv("LANG");
}

// "語言 / Language" under the settings menu: the remembered language checked, a choice written to the
// settings file at once, and a note that it applies at the next start.
void TestStartup::languageMenuRemembersTheChoice() {
  QTemporaryDir folder;
  const QString file = folder.filePath("r7b52k-editor.ini");
  QMenu settingsMenu;
  QMenu* menu = kpx::app::addLanguageMenu(settingsMenu, file, kpx::i18n::Language::TraditionalChinese);
  // The language entry must be the last one in the settings menu at the time it is added.
  QCOMPARE(settingsMenu.actions().last(), menu->menuAction());
  QCOMPARE(menu->title(), QStringLiteral("語言 / Language"));
  // The actions are found by object name, not by their text, so these names have to stay the same
  // when a label is reworded.
  auto* chinese = menu->findChild<QAction*>(QStringLiteral("menuLanguageZhTw"));
  auto* english = menu->findChild<QAction*>(QStringLiteral("menuLanguageEn"));
  auto* note = menu->findChild<QAction*>(QStringLiteral("menuLanguageNote"));
  QVERIFY(chinese && english && note);
  QCOMPARE(chinese->text(), QStringLiteral("繁體中文"));
  QCOMPARE(english->text(), QStringLiteral("English"));
  QCOMPARE(note->text(), QStringLiteral("下次啟動時套用"));
  // The note is information inside a menu, so it is disabled and cannot be chosen.
  QVERIFY(!note->isEnabled());
  QVERIFY(chinese->isChecked() && !english->isChecked());

  // trigger() activates the action as a click would. The two languages exclude each other:
  // checking one must clear the other, and the stored code must follow at once without the menu
  // being closed.
  english->trigger();
  QVERIFY(english->isChecked() && !chinese->isChecked());
  QCOMPARE(QSettings(file, QSettings::IniFormat).value("ui/language").toString(), QStringLiteral("en"));
  QCOMPARE(kpx::i18n::rememberedLanguage(QSettings(file, QSettings::IniFormat)), kpx::i18n::Language::English);
  chinese->trigger();
  QCOMPARE(QSettings(file, QSettings::IniFormat).value("ui/language").toString(), QStringLiteral("zh_TW"));

  // A value that is no language (edited by hand) reads as the default.
  QSettings(file, QSettings::IniFormat).setValue("ui/language", "klingon");
  QCOMPARE(kpx::i18n::rememberedLanguage(QSettings(file, QSettings::IniFormat)), kpx::i18n::Language::TraditionalChinese);
}

void TestStartup::helpAndVersionFoundBeforeTheApplication_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("asks");
  QTest::newRow("none") << QStringList{} << false;
  QTest::newRow("file") << QStringList{"door.kpx"} << false;
  // The scan sees the arguments before Qt has removed its own, so "-platform offscreen" must not
  // hide the --help behind it.
  QTest::newRow("qt option then help") << QStringList{"-platform", "offscreen", "--help"} << true;
  QTest::newRow("version") << QStringList{"--version"} << true;
  QTest::newRow("after --") << QStringList{"--", "--version"} << false;
}

void TestStartup::helpAndVersionFoundBeforeTheApplication() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, asks);
  // The first entry stands for the program name, as in main, so the row "none" still gives a count
  // of 1. The byte arrays own the text that argv points into and must outlive the call.
  std::vector<QByteArray> storage{QByteArrayLiteral("r7b52k-editor")};
  for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // Pointers are taken in a second loop, once the storage has stopped growing, so no later
  // insertion can disturb them.
  for (QByteArray& a : storage) argv.push_back(a.data());
  QCOMPARE(kpx::app::asksForHelpOrVersion(static_cast<int>(argv.size()), argv.data()), asks);
}

// A file named on the command line goes through the open command's reading and checks, without
// its dialog: accepted, or refused (another model, too short, unreadable) with the open command's
// message and nothing changed.
void TestStartup::projectNamedOnCommandLine_data() {
  QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
  QTest::addColumn<bool>("opened");
  QTest::addColumn<QString>("message");   // %1: the path; empty: no message
  QTest::newRow("this model") << projectBytes("7B52") << true << QString();
  // Differs from the accepted file in its four tag characters alone, so the refusal comes from the
  // model check and not from the length or the contents.
  QTest::newRow("other model") << projectBytes("7B53") << false << QStringLiteral("版本錯誤，請檢查檔案版本。");
  // The boundary case: a whole project is 13732 bytes, and left(13731) drops just the last one.
  // The message must give the size that was found.
  QTest::newRow("too short") << projectBytes("7B52").left(13731) << false
                             << QStringLiteral("檔案「%1」太短 (13731 位元組)，不是完整的專案檔案。\n目前的專案保持不變。");
  QTest::newRow("missing") << QByteArray() << false << QStringLiteral("無法讀取檔案「%1」。\n目前的專案保持不變。");
}

void TestStartup::projectNamedOnCommandLine() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, opened);
  QFETCH(QString, message);
  // A new fixture for every row starts with the start-up panel showing, which the refused rows
  // rely on when they check that it still covers the editor.
  kpx::test::EditorFixture f;
  const QString path = f.path("given on the command line.kpx");
  if (!bytes.isEmpty()) QVERIFY(writeAll(path, bytes));

  QCOMPARE(f.form->openProjectFile(path), opened);
  QVERIFY(f.prompts.openRequests.empty());  // no dialog
  if (opened) {
    QVERIFY(!f.form->messagePanel()->isVisible());
    // The label's text is set even though the panel is hidden, so it can be read here without
    // being on screen.
    QCOMPARE(panelMessage(*f.form)->text(), QStringLiteral("檔案已開啟"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - ") + path);
    QVERIFY(f.prompts.messages.empty());
  } else {
    // The start-up panel still covers the editor, and the title keeps the default name.
    QVERIFY(f.form->messagePanel()->isVisible());
    QCOMPARE(panelMessage(*f.form)->text(), QString());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - NU.kpx"));
    // Exactly one message may appear; a second one for the same failure would fail here.
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    // The path is filled in only where the text has a %1, since QString::arg warns when there is
    // no place marker to replace.
    QCOMPARE(f.prompts.messages[0].text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    QCOMPARE(f.prompts.messages[0].caption, QStringLiteral("錯誤"));
  }
}

void TestStartup::missingTranslationsInstallNothing() {
  QTemporaryDir empty;
  QVERIFY(!kpx::i18n::installQtTexts(*QCoreApplication::instance(), kpx::i18n::Language::TraditionalChinese, empty.path()));
  // With no translator holding the text, translate() returns the source string itself, which shows
  // that the failed installation left nothing behind.
  QCOMPARE(qtText("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestStartup::qtDialogsReadTraditionalChinese() {
  // Debian's qt6-translations-l10n puts them into Qt's translations folder.
  QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_TW.qm")),
           "qtbase_zh_TW.qm missing: install qt6-translations-l10n");
  // Must come before the dialogs below are built, because they take their button texts from the
  // translators installed at that time. The translator goes on the shared application and stays
  // for the tests after this one.
  QVERIFY(kpx::i18n::installQtTexts(*QCoreApplication::instance(), kpx::i18n::Language::TraditionalChinese));

  // Message box buttons, as the editor's questions and messages show them.
  QMessageBox question(QMessageBox::NoIcon, QStringLiteral("訊息"), QStringLiteral("是否儲存變更?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  // text() includes the mnemonic mark, so Yes and No are compared with their "(&Y)" and "(&N)"
  // endings.
  QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
  QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
  QCOMPARE(question.button(QMessageBox::Ok)->text(), QStringLiteral("確定"));
  QCOMPARE(question.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

  // The file dialog Qt draws itself: its buttons and labels.
  QFileDialog dialog;
  // Makes Qt build the dialog from its own widgets; with a native dialog there might be no button
  // box to find.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The accept mode decides that the button is Open rather than Save, so it is set before the
  // button is looked up.
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  QVERIFY(buttons);
  QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), qtText("QFileDialog", "&Open"));
  // The comparison above would also hold if both sides were still English. This one proves that a
  // translation exists, and the "Look in:" pair below works the same way.
  QVERIFY(qtText("QFileDialog", "&Open") != QStringLiteral("&Open"));
  QCOMPARE(dialog.labelText(QFileDialog::LookIn), qtText("QFileDialog", "Look in:"));
  QVERIFY(qtText("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
}

void TestStartup::windowGrowsToFullExtentOfControls() {
  kpx::test::EditorFixture f;
  // The start-up panel covers the editor, so it is hidden before the controls are measured.
  f.form->messagePanel()->hide();
  QVERIFY(f.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // At its designed size the controls beyond it are reached by scrolling.
  QCOMPARE(f.form->centralWidget()->size(), QSize(kClientWidth, kClientHeight));
  QScrollArea* scroller = f.form->scrollArea();
  // A scroll range above zero means the content is taller than the viewport at this size.
  QVERIFY(scroller->verticalScrollBar()->maximum() > 0);

  // As large as it gets: every control shows, no scroll bar is left, and no more room is taken.
  f.form->resize(3000, 3000);
  QTRY_COMPARE(f.form->centralWidget()->size(), f.form->clientArea()->size());
  QCOMPARE(f.form->size(), f.form->maximumSize());
  QTRY_COMPARE(scroller->viewport()->size(), f.form->clientArea()->size());
  QVERIFY(!scroller->verticalScrollBar()->isVisible() && !scroller->horizontalScrollBar()->isVisible());
  QVERIFY(f.form->clientArea()->width() > 900 && f.form->clientArea()->height() > 960);
  for (const char* name : {"Button3", "Edit118", "Edit149", "Edit32", "ComboBox1"}) {
    QWidget* control = f.control<QWidget>(name);
    // Translates the control's top left corner into viewport coordinates and keeps its size, so
    // contains() is true only when the whole control is visible, not just a corner of it.
    const QRect inViewport(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
    QVERIFY2(scroller->viewport()->rect().contains(inViewport),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a viewport of %6x%7")
                            .arg(QString::fromLatin1(name)).arg(inViewport.x()).arg(inViewport.y())
                            .arg(inViewport.width()).arg(inViewport.height())
                            .arg(scroller->viewport()->width()).arg(scroller->viewport()->height())));
  }
}

void TestStartup::narrowFieldsShowWholeTextAsTooltip_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("tooltip");
  QTest::newRow("name fits") << "Edit1" << "OK" << false;
  QTest::newRow("long name") << "Edit1" << "大門電動鐵捲門上升" << true;
  QTest::newRow("long name, entry 64") << "Edit149" << "Projector power on" << true;
  QTest::newRow("result fits") << "Edit118" << "01" << false;
  QTest::newRow("long result") << "Edit118" << "0A AA A0 4F 4B" << true;
  // Emptying a field must also remove the tooltip left by the longer text before it.
  QTest::newRow("emptied") << "Edit118" << "" << false;
}

void TestStartup::narrowFieldsShowWholeTextAsTooltip() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(bool, tooltip);
  kpx::test::EditorFixture f;
  auto* edit = f.control<QLineEdit>(field.toLatin1().constData());
  // Without this step the rows that expect no tooltip would pass even if an old one were never
  // removed, because a new field would have none to begin with.
  edit->setText(QStringLiteral("a text far too long for the field, to set a tooltip first"));
  edit->setText(text);
  QCOMPARE(edit->toolTip(), tooltip ? text : QString());
}

// Saves the size from one window and restores it into others: the same size, one beyond the
// maximum, and none stored. The windows after the first are not shown, so restoring has to work
// before show().
void TestStartup::windowSizeIsRemembered() {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("editor.ini"));
  QSize chosen;
  {
    kpx::test::EditorFixture f;
    f.form->resize(f.form->width() + 120, f.form->height() + 200);
    QTRY_VERIFY(f.form->size() != f.form->sizeHint());
    // The size is read back instead of calculated, since the window may limit what resize() asked
    // for; the next block compares with what was really saved.
    chosen = f.form->size();
    QSettings settings(ini, QSettings::IniFormat);
    kpx::app::saveWindowSize(*f.form, settings);
  }
  {
    // Prompts and channel are declared before the form, so they are destroyed after it. Keep this
    // order wherever a form is built by hand.
    kpx::test::ScriptedPrompts prompts;
    kpx::serial::SerialChannel channel;
    MainWindow form(prompts, channel);
    const QSettings settings(ini, QSettings::IniFormat);
    kpx::app::restoreWindowSize(form, settings);
    QCOMPARE(form.size(), chosen);
    QVERIFY(!form.isMaximized());
  }
  {
    // A remembered size larger than the controls' extent is cut to it.
    QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("mainWindow/size"), QSize(5000, 5000));
    kpx::test::ScriptedPrompts prompts;
    kpx::serial::SerialChannel channel;
    MainWindow form(prompts, channel);
    kpx::app::restoreWindowSize(form, QSettings(ini, QSettings::IniFormat));
    QCOMPARE(form.size(), form.maximumSize());
  }
  {
    // Nothing remembered: the designed size.
    kpx::test::ScriptedPrompts prompts;
    kpx::serial::SerialChannel channel;
    MainWindow form(prompts, channel);
    // none.ini is not created by this test, so there is no stored size to read and restoring must
    // leave the form at its size hint.
    kpx::app::restoreWindowSize(form, QSettings(dir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat));
    QCOMPARE(form.size(), form.sizeHint());
  }
}

void TestStartup::maximisedStateIsRemembered() {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("editor.ini"));
  {
    kpx::test::EditorFixture f;
    f.form->showMaximized();
    // Maximising may take effect only after the window system has answered, so the state is
    // awaited before it is saved.
    QTRY_VERIFY(f.form->isMaximized());
    QSettings settings(ini, QSettings::IniFormat);
    kpx::app::saveWindowSize(*f.form, settings);
  }
  QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("mainWindow/maximized")).toBool(), true);
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  MainWindow form(prompts, channel);
  kpx::app::restoreWindowSize(form, QSettings(ini, QSettings::IniFormat));
  // Checks the state flag on a form that has not been shown, so the maximised state must be set in
  // advance for the first show() to use.
  QVERIFY(form.windowState().testFlag(Qt::WindowMaximized));
}

void TestStartup::instancesTakeSuccessiveSlots() {
  QTemporaryDir dir;
  // Held by pointer so that single slots can be given up in the middle of the test while the
  // others stay taken.
  auto first = std::make_unique<kpx::app::InstanceSlot>(dir.path());
  auto second = std::make_unique<kpx::app::InstanceSlot>(dir.path());
  auto third = std::make_unique<kpx::app::InstanceSlot>(dir.path());
  QCOMPARE(first->index(), 0);
  QCOMPARE(second->index(), 1);
  QCOMPARE(third->index(), 2);
  // The first editor ends: the next one started takes its place.
  first.reset();
  kpx::app::InstanceSlot next(dir.path());
  QCOMPARE(next.index(), 0);
  // A slot left behind by an editor that died is free again.
  second.reset();
  {
    // The number in the file name is the slot index, so this stands in the way of slot 1. The
    // inner block closes the file, and so writes it out, before the next slot is requested.
    QFile stale(dir.filePath(QStringLiteral("r7b52k-editor-1.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\nr7b52k-editor\n\n");  // a process that does not exist
  }
  kpx::app::InstanceSlot afterCrash(dir.path());
  // Slot 0 is held by next and slot 2 by third, so 1 is the lowest index left; any other result
  // would mean that the stale file still blocked it.
  QCOMPARE(afterCrash.index(), 1);
}

// The rows follow a diagonal of 32 pixels per slot. For 1280 x 1024, half the room is 445 across
// and 454 down, which holds 13 and 14 steps; the smaller count, 13, applies to both directions.
void TestStartup::placeForSlot_data() {
  QTest::addColumn<int>("slot");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QPoint>("place");
  const QRect screen(0, 0, 1280, 1024);
  QTest::newRow("first") << 0 << screen << QPoint(390, 116);
  QTest::newRow("second") << 1 << screen << QPoint(422, 148);
  QTest::newRow("third") << 2 << screen << QPoint(454, 180);
  // 1280 x 1024: half the room right of and below (390, 116) holds 13 steps; the 14th starts again.
  QTest::newRow("fourteenth") << 13 << screen << QPoint(390 + 32 * 13, 116 + 32 * 13);
  // Slot 14 starts again one step from the first place, not on it, so it shares (422, 148) with
  // slot 1 and leaves slot 0's place alone.
  QTest::newRow("fifteenth") << 14 << screen << QPoint(422, 148);
  // Half the room here is 205 by 242, enough for 6 steps, so slot 3 still gets its full three
  // steps: (486, 212).
  QTest::newRow("small screen") << 3 << QRect(0, 0, 800, 600) << QPoint(422 + 32 * 2, 148 + 32 * 2);
  // Half the room is 5 by 17, less than one step, yet later editors still move by one so that they
  // do not cover the first exactly.
  QTest::newRow("tiny screen") << 2 << QRect(0, 0, 400, 150) << QPoint(422, 148);
}

void TestStartup::placeForSlot() {
  QFETCH(int, slot);
  QFETCH(QRect, screen);
  QFETCH(QPoint, place);
  // The point (390, 116) is where the first editor stands, and slot 0 must return it unchanged.
  QCOMPARE(kpx::app::placeForSlot(QPoint(390, 116), slot, screen), place);
}

// These tests create widgets, so they need the full application object that QTEST_MAIN sets up;
// the guiless variant would not be enough.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
