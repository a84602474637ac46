// Widget tests of document changes: every change marks the project modified and can be undone and
// redone; closing asks; refused opens change nothing; record 63 and disabled fields are never
// entries; decimal values are never cut to 8 bits; the wheel never changes an unfocused list.
#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "file_bytes.h"
#include "app/forms.h"
#include "document/cp950.h"
#include "document/project_file.h"
#include "tools/advanced_settings_dialog.h"
#include "transfer/load_dialog.h"
#include "ui_fixture.h"

namespace rec = kpx::rec;
namespace dev = kpx::dev;
namespace project = kpx::project;
using Bytes = std::vector<std::uint8_t>;

namespace {

// All forms, every port one that does not exist.
struct Fixture : kpx::test::FormsFixture {
  Bytes table() const {
    const auto t = project().table().bytes();
    return {t.begin(), t.end()};
  }
  Bytes record(std::size_t i) const {
    const auto r = project().table().record(i);
    return {r.begin(), r.end()};
  }
  void typeInto(const char* field, const QString& text) const {
    auto* edit = control<QLineEdit>(field);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // A new project with entry 2 stored and saved, entry 2 selected.
  void savedProject() {
    form().newProject();
    select(2);
    type(0, QStringLiteral("1"));
    type(1, QStringLiteral("41"));
    store();
    prompts.saveNames = {path("saved.kpx")};
    QVERIFY(form().files().save());
    prompts.saveRequests.clear();
  }
  void undo() const { item("menuUndo")->trigger(); }
  void redo() const { item("menuRedo")->trigger(); }
  bool unsavedMarker() const { return form().windowTitle().startsWith(QLatin1Char('*')); }
};

using kpx::test::readAll;
using kpx::test::writeAll;

// A project file as this build saves it, advanced or not, with the given value fields and tag.
QByteArray projectFile(std::int32_t advancedFlag, const char* tag, std::array<std::int32_t, 3> values = {1, 2, 3}) {
  kpx::KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  auto r = table.record(5);
  kpx::fillRecord(r, 2, 111, 0xFF);
  r[rec::kInUse] = 1;
  r[rec::kRecordIndex] = 5;
  kpx::setRecordName(r, "K5");
  project::SettingsBlock block{3, 0, 1, 0, values[0], values[1], values[2]};
  kpx::ModelTag modelTag{};
  std::memcpy(modelTag.data(), tag, modelTag.size());
  const auto bytes = project::encode(table, block, advancedFlag, modelTag);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class TestDocumentChanges : public QObject {
  Q_OBJECT

 private slots:
  void everyChangeIsModifiedAndUndoable_data();
  void everyChangeIsModifiedAndUndoable();
  void editMenuFollowsTheHistory();
  void closeAsksWithThreeAnswers_data();
  void closeAsksWithThreeAnswers();
  void refusedOpenChangesNothing_data();
  void refusedOpenChangesNothing();
  void newProjectAfterForeignTagReopens();
  void valueFieldsComeFromTheFile();
  void deviceSettingsAndDisabledFieldsAreNoEntries();
  void enterInAnotherNameFieldDoesNothing();
  void storeKeepsTheName();
  void decimalValuesAreNeverCut_data();
  void decimalValuesAreNeverCut();
  void advancedSaveWithoutChangeKeepsRecord63();
  void displayModeSwitchResetsDeviceSettings();
  void wheelOverUnfocusedListScrollsTheWindow();
  void overwritingAnotherFileAsks();
  void savingOntoAFifoIsRefused();
  void focusMovesAreScrolledIntoView();
};

// Each change, made as the user makes it on a saved project: the project is modified and
// marked in the title; undo gives back the saved bytes and the unmarked title; redo the change.
void TestDocumentChanges::everyChangeIsModifiedAndUndoable_data() {
  QTest::addColumn<QString>("change");
  for (const char* change : {"store", "clear button", "clear data", "paste", "rename", "contact mode", "transfer list",
                             "entry serial settings", "advanced settings", "layout convert"})
    QTest::newRow(change) << QString::fromLatin1(change);
}

void TestDocumentChanges::everyChangeIsModifiedAndUndoable() {
  QFETCH(QString, change);
  Fixture f;
  f.savedProject();
  if (change == "paste") {
    // Copying changes nothing, and selecting an empty entry prepares it without unsaved work; the
    // paste is the change looked at here.
    f.form().records().copyEntry();
    f.select(7);
  }
  QVERIFY(!f.project().isModified());
  QVERIFY(!f.unsavedMarker());
  const Bytes saved = f.table();
  const int savedBaud = f.control<QComboBox>("ComboBox8")->currentIndex();

  if (change == "store") {
    f.type(1, QStringLiteral("42"));
    f.store();
  } else if (change == "clear button") {
    f.form().selection().nameFieldPressed(2, Qt::LeftButton);  // no typing: no question
    QTest::mouseClick(f.control("Button2"), Qt::LeftButton);
  } else if (change == "clear data") {
    f.form().records().clearEntryData();
  } else if (change == "paste") {
    f.form().records().pasteEntry();
  } else if (change == "rename") {
    f.form().selection().startRename();
    f.nameField(2)->setText(QStringLiteral("燈"));
    QTest::keyClick(f.nameField(2), Qt::Key_Return);
  } else if (change == "contact mode") {
    QTest::mouseClick(f.control<QRadioButton>("rbJointSetting3"), Qt::LeftButton, {}, QPoint(4, 4));
  } else if (change == "transfer list") {
    auto* baud = f.control<QComboBox>("ComboBox8");
    baud->setFocus();
    QTest::keyClick(baud, Qt::Key_Up);  // the user picks the item above
  } else if (change == "entry serial settings") {
    EntrySerialDialog& dialog = f.app->forms().entrySerialDialog;
    f.form().settings().showEntrySerialDialog();
    auto* dataBits = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox3"));
    dataBits->setCurrentIndex(1 - dataBits->currentIndex());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  } else if (change == "advanced settings") {
    AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
    f.form().settings().showAdvancedSettings();
    dialog.findChild<QComboBox*>(QStringLiteral("cmbLockSetting"))->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
  } else if (change == "layout convert") {
    f.form().layouts().convert(9);
  }

  const Bytes changed = f.table();
  const int changedBaud = f.control<QComboBox>("ComboBox8")->currentIndex();
  QVERIFY2(changed != saved || changedBaud != savedBaud, "the change changed nothing");
  QVERIFY(f.project().isModified());
  QVERIFY(f.unsavedMarker());
  QVERIFY(f.item("menuUndo")->isEnabled());

  f.undo();
  QVERIFY(f.table() == saved);
  QCOMPARE(f.control<QComboBox>("ComboBox8")->currentIndex(), savedBaud);
  QVERIFY(!f.project().isModified());
  QVERIFY(!f.unsavedMarker());
  QVERIFY(f.item("menuRedo")->isEnabled());

  f.redo();
  QVERIFY(f.table() == changed);
  QCOMPARE(f.control<QComboBox>("ComboBox8")->currentIndex(), changedBaud);
  QVERIFY(f.project().isModified());
  QVERIFY(f.unsavedMarker());
}

void TestDocumentChanges::editMenuFollowsTheHistory() {
  Fixture f;
  QAction* undo = f.item("menuUndo");
  QAction* redo = f.item("menuRedo");
  QCOMPARE(undo->text(), QStringLiteral("復原(&U)"));
  QCOMPARE(redo->text(), QStringLiteral("重做(&R)"));
  QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
  QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
  QCOMPARE(f.item("menuNewFile")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  QCOMPARE(f.item("N6")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  QCOMPARE(f.item("N7")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  f.savedProject();  // the save keeps the history: the store can still be undone
  QVERIFY(undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  f.type(1, QStringLiteral("43"));
  f.store();
  QVERIFY(undo->isEnabled());
  QCOMPARE(undo->text(), QStringLiteral("復原(&U)"));

  // A new project, an open and the display-mode switch start a fresh history.
  f.prompts.saveNames = {f.path("saved.kpx")};
  f.form().newProject();  // saves first
  QVERIFY(!undo->isEnabled());
  QVERIFY(!f.project().isModified());
  f.select(3);
  f.store();
  QVERIFY(undo->isEnabled());
  f.prompts.answers = {false};  // do not save first
  f.prompts.openNames = {f.path("saved.kpx")};
  f.form().openProject();
  QVERIFY(!undo->isEnabled());
  QVERIFY(!f.project().isModified());
  f.select(3);
  f.store();
  QVERIFY(undo->isEnabled());
  f.prompts.answers = {false};  // do not save first
  f.form().displayMode().choose(0);
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  QVERIFY(!f.project().isModified());
}

void TestDocumentChanges::closeAsksWithThreeAnswers_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("saveGivesName");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("saveDialogs");
  QTest::newRow("save") << int(kpx::Answer::Save) << true << true << 1;
  QTest::newRow("save, dialog cancelled") << int(kpx::Answer::Save) << false << false << 1;
  QTest::newRow("don't save") << int(kpx::Answer::Discard) << false << true << 0;
  QTest::newRow("cancel") << int(kpx::Answer::Cancel) << false << false << 0;
}

void TestDocumentChanges::closeAsksWithThreeAnswers() {
  QFETCH(int, answer);
  QFETCH(bool, saveGivesName);
  QFETCH(bool, closes);
  QFETCH(int, saveDialogs);
  Fixture f;
  f.savedProject();
  // Not modified: the window closes without a question.
  QVERIFY(f.form().close());
  QVERIFY(f.prompts.threeWayQuestions.empty());
  f.form().show();

  f.type(1, QStringLiteral("44"));
  f.store();
  const Bytes edited = f.table();
  f.prompts.threeWayAnswers = {static_cast<kpx::Answer>(answer)};
  if (saveGivesName) f.prompts.saveNames = {f.path("saved.kpx")};
  QCOMPARE(f.form().close(), closes);
  QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(f.prompts.threeWayQuestions.front().text, QStringLiteral("是否儲存變更?"));
  QCOMPARE(f.prompts.saveRequests.size(), std::size_t(saveDialogs));
  QCOMPARE(f.form().isVisible(), !closes);
  QVERIFY(f.table() == edited);
  const QByteArray file = readAll(f.path("saved.kpx"));
  const bool fileHasEdit =
      std::equal(edited.begin(), edited.end(), reinterpret_cast<const std::uint8_t*>(file.constData()));
  QCOMPARE(fileHasEdit, saveGivesName);
}

// A refused file leaves the project, its name, its title, its lists and its flags as they were,
// so the next save writes the project to its own file, and the refused file is left alone.
void TestDocumentChanges::refusedOpenChangesNothing_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("message");
  const QByteArray ordinary = projectFile(0, "7B52");
  QTest::newRow("another tag") << projectFile(0, "7B40") << QStringLiteral("版本錯誤，請檢查檔案版本。");
  QTest::newRow("short by one") << ordinary.left(13731) << QStringLiteral("太短");
  QTest::newRow("ends before the flag") << ordinary.left(13724) << QStringLiteral("太短");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("太短");
}

void TestDocumentChanges::refusedOpenChangesNothing() {
  QFETCH(QByteArray, file);
  QFETCH(QString, message);
  Fixture f;
  f.savedProject();
  f.type(1, QStringLiteral("45"));
  f.store();
  const Bytes table = f.table();
  const QString title = f.form().windowTitle();
  const QByteArray savedFile = readAll(f.path("saved.kpx"));
  const int lists[] = {f.control<QComboBox>("ComboBox8")->currentIndex(), f.control<QComboBox>("ComboBox5")->currentIndex()};
  const QString bad = f.path("bad.kpx");
  QVERIFY(writeAll(bad, file));

  f.prompts.answers = {false};  // do not save first
  f.prompts.openNames = {bad};
  f.form().openProject();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QVERIFY2(f.prompts.messages.front().text.contains(message), qPrintable(f.prompts.messages.front().text));
  QVERIFY(f.table() == table);
  QCOMPARE(f.form().windowTitle(), title);
  QCOMPARE(f.project().fileName(), f.path("saved.kpx"));
  QVERIFY(f.project().isModified());
  QVERIFY(f.form().loads().availability().readiness().projectReady);
  QCOMPARE(f.control<QComboBox>("ComboBox8")->currentIndex(), lists[0]);
  QCOMPARE(f.control<QComboBox>("ComboBox5")->currentIndex(), lists[1]);
  QVERIFY(f.item("menuAdvSetting")->isEnabled());
  QVERIFY(!f.form().messagePanel()->isVisible());
  QCOMPARE(readAll(f.path("saved.kpx")), savedFile);

  // The next save proposes the project's own file; the refused file keeps its bytes.
  f.prompts.saveNames = {f.path("saved.kpx")};
  QVERIFY(f.form().files().save());
  QCOMPARE(f.prompts.saveRequests.back().proposedName, f.path("saved.kpx"));
  QCOMPARE(readAll(bad), file);
  const QByteArray written = readAll(f.path("saved.kpx"));
  QVERIFY(std::equal(table.begin(), table.end(), reinterpret_cast<const std::uint8_t*>(written.constData())));
}

void TestDocumentChanges::newProjectAfterForeignTagReopens() {
  Fixture f;
  const QString foreign = f.path("foreign.kpx");
  QVERIFY(writeAll(foreign, projectFile(0, "9X99")));
  f.prompts.openNames = {foreign};
  f.form().openProject();
  // Whatever tag was read before, a new project carries this model's.
  f.setUp([](kpx::session::ProjectContents& c) { c.fileModelTag = {'9', 'X', '9', '9'}; });
  f.form().newProject();
  f.select(1);
  f.store();
  f.prompts.saveNames = {f.path("new.kpx")};
  QVERIFY(f.form().files().save());
  QCOMPARE(readAll(f.path("new.kpx")).mid(project::kModelTagOffset), QByteArray("7B52"));
  f.setUp([](kpx::session::ProjectContents& c) { c.fileModelTag = {'9', 'X', '9', '9'}; });
  f.form().layouts().newProject(9);  // a new project with a layout
  f.prompts.saveNames = {f.path("layout.kpx")};
  QVERIFY(f.form().files().save());
  QCOMPARE(readAll(f.path("layout.kpx")).mid(project::kModelTagOffset), QByteArray("7B52"));

  f.prompts.messages.clear();
  f.prompts.openNames = {f.path("new.kpx")};
  QVERIFY(f.form().files().openChosen());
  QVERIFY(f.prompts.messages.empty());
  QVERIFY(f.form().loads().availability().readiness().projectReady);
  QCOMPARE(f.nameField(1)->text(), QStringLiteral("OK"));
}

// An advanced file opened right after start-up, with no entry selected: the value fields show the
// file's values, so the load and the next save use them.
void TestDocumentChanges::valueFieldsComeFromTheFile() {
  Fixture f;
  const QString in = f.path("advanced.kpx");
  QVERIFY(writeAll(in, projectFile(1, "7B52", {12, 34, 56})));
  f.prompts.openNames = {in};
  QVERIFY(f.form().files().openChosen());
  QCOMPARE(f.session().currentIndex(), -1);
  QCOMPARE(f.control<QLineEdit>("Edit183")->text(), QStringLiteral("12"));
  QCOMPARE(f.control<QLineEdit>("Edit184")->text(), QStringLiteral("34"));
  QCOMPARE(f.control<QLineEdit>("Edit185")->text(), QStringLiteral("56"));
  // The values the load writes into the device frames.
  const kpx::protocol::WriteValues load = LoadDialog::writeValues(f.project());
  QCOMPARE(int(load.onValue1), 12);
  QCOMPARE(int(load.offValue), 34);
  QCOMPARE(int(load.onValue2), 56);
  QVERIFY(load.advancedFileOpen);
  f.prompts.saveNames = {f.path("again.kpx")};
  QVERIFY(f.form().files().save());
  const QByteArray again = readAll(f.path("again.kpx"));
  QCOMPARE(again.mid(project::kSettingsBlockOffset + project::kBlockOnValue1, 4), QByteArray("\x0C\0\0\0", 4));
  QCOMPARE(again.mid(project::kSettingsBlockOffset + project::kBlockOffValue, 4), QByteArray("\x22\0\0\0", 4));
  QCOMPARE(again.mid(project::kSettingsBlockOffset + project::kBlockOnValue2, 4), QByteArray("\x38\0\0\0", 4));
}

void TestDocumentChanges::deviceSettingsAndDisabledFieldsAreNoEntries() {
  Fixture f;
  f.savedProject();
  const Bytes device = f.record(kpx::kDeviceSettingsIndex);
  QVERIFY(f.control<QRadioButton>("rbJointSetting1")->isChecked());  // fields 40..43 disabled
  for (const int field : {63, 40, 41, 42, 43}) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      f.form().selection().nameFieldPressed(field, button);
      QTest::mouseClick(f.nameField(field), button, {}, QPoint(5, 5));
      QCOMPARE(f.session().currentIndex(), 2);
    }
  }
  f.store();
  f.prompts.answers = {true};
  f.form().records().clearEntryData();  // clears entry 2, not record 63
  QVERIFY(f.record(kpx::kDeviceSettingsIndex) == device);
  QCOMPARE(f.record(2)[rec::kInUse], std::uint8_t{0});
}

void TestDocumentChanges::enterInAnotherNameFieldDoesNothing() {
  Fixture f;
  f.savedProject();
  const Bytes saved = f.table();
  // No rename going on: Enter in the selected entry's field or in another does nothing.
  for (const int field : {2, 5}) {
    QTest::keyClick(f.nameField(field), Qt::Key_Return);
    QVERIFY(f.table() == saved);
  }
  f.select(2);
  f.form().selection().startRename();
  f.nameField(2)->setText(QStringLiteral("燈"));
  QTest::keyClick(f.nameField(5), Qt::Key_Return);  // another field: the rename goes on
  QVERIFY(f.table() == saved);
  QTest::keyClick(f.nameField(2), Qt::Key_Return);
  QCOMPARE(QString::fromStdString(kpx::text::fromCp950(std::string(kpx::recordName(f.project().record(2))))),
           QStringLiteral("燈"));
}

void TestDocumentChanges::storeKeepsTheName() {
  Fixture f;
  f.savedProject();
  QCOMPARE(f.nameField(2)->text(), QStringLiteral("OK"));  // stored without a name
  f.form().selection().startRename();
  f.nameField(2)->setText(QStringLiteral("Lamp"));
  QTest::keyClick(f.nameField(2), Qt::Key_Return);
  f.select(2);
  f.type(1, QStringLiteral("7E"));
  f.store();
  QCOMPARE(f.nameField(2)->text(), QStringLiteral("Lamp"));
  QCOMPARE(std::string(kpx::recordName(f.project().record(2))), std::string("Lamp"));
  QCOMPARE(f.record(2)[kpx::cell::byteOffset(1)], std::uint8_t{0x7E});
}

// In hexadecimal mode a decimal cell or value field above 255 (or below 0) is refused with a
// message naming it, and nothing is written; ASCII mode keeps its cell rules.
void TestDocumentChanges::decimalValuesAreNeverCut_data() {
  QTest::addColumn<bool>("ascii");
  QTest::addColumn<QString>("field");  // a cell number, or a value field's name
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("named");  // empty: stored
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("stored");
  QTest::newRow("cell 64, 300") << false << "64" << "300" << "Cell 64" << 0 << 0;
  QTest::newRow("cell 82, 256") << false << "82" << "256" << "Cell 82" << 0 << 0;
  QTest::newRow("cell 99, -1") << false << "99" << "-1" << "Cell 99" << 0 << 0;
  QTest::newRow("cell 84, 255") << false << "84" << "255" << "" << int(kpx::cell::byteOffset(84)) << 0xFF;
  QTest::newRow("cell 84, 200") << false << "84" << "200" << "" << int(kpx::cell::byteOffset(84)) << 200;
  QTest::newRow("1 ON, 300") << false << "Edit183" << "300" << "1 ON" << 0 << 0;
  QTest::newRow("OFF, 256") << false << "Edit184" << "256" << "OFF" << 0 << 0;
  QTest::newRow("2 ON, 1000") << false << "Edit185" << "1000" << "2 ON" << 0 << 0;
  QTest::newRow("OFF, 254") << false << "Edit184" << "254" << "" << int(rec::kOffValue) << 254;
  QTest::newRow("ascii cell 64 holds a character") << true << "64" << "3" << "" << int(kpx::cell::byteOffset(64)) << int('3');
}

void TestDocumentChanges::decimalValuesAreNeverCut() {
  QFETCH(bool, ascii);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, named);
  QFETCH(int, offset);
  QFETCH(int, stored);
  Fixture f;
  f.savedProject();
  if (ascii) {
    f.prompts.answers = {false};
    f.form().displayMode().choose(1);
    f.select(2);
  }
  const Bytes before = f.table();
  const int steps = f.form().undoStack()->count();
  bool isCell = false;
  const int k = field.toInt(&isCell);
  if (isCell) {
    f.cell(k)->setText(text);
  } else {
    f.control<QLineEdit>(field.toLatin1().constData())->setText(text);
  }
  f.store();
  if (named.isEmpty()) {
    QVERIFY(f.prompts.messages.empty());
    QCOMPARE(int(f.record(2)[static_cast<std::size_t>(offset)]), stored);
  } else {
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QVERIFY2(f.prompts.messages.front().text.contains(QStringLiteral("「%1」").arg(named)),
             qPrintable(f.prompts.messages.front().text));
    QVERIFY(f.table() == before);
    QCOMPARE(f.form().undoStack()->count(), steps);
    // What a cell holds stays as unsaved typing of the entry; a refused value is no change.
    QCOMPARE(f.project().isModified(), isCell);
  }
}

// Record 63 bytes that no list can show (an ID of 40, a lock value of 7, a loop mask of no item)
// stay as they are through "儲存" without a change; a picked item writes only its own byte.
void TestDocumentChanges::advancedSaveWithoutChangeKeepsRecord63() {
  Fixture f;
  f.savedProject();
  f.setUp([](kpx::session::ProjectContents& c) {
    const auto device = c.table.deviceSettings();
    device[dev::kIdSetting] = 40;
    device[dev::kLockSetting] = 7;
    device[dev::ledUnitOffset(0) + dev::kLedModel] = 0x4B;
    device[dev::ledUnitOffset(0) + dev::kLedLoopHigh] = 0x12;
    device[dev::ledUnitOffset(0) + dev::kLedLoopLow] = 0x34;
    device[dev::ledUnitOffset(1) + dev::kLedId] = 0x77;
  });
  const Bytes odd = f.record(kpx::kDeviceSettingsIndex);

  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  auto* save = dialog.findChild<QPushButton*>(QStringLiteral("btnSave"));
  f.form().settings().showAdvancedSettings();
  QTest::mouseClick(save, Qt::LeftButton);
  QVERIFY(f.record(kpx::kDeviceSettingsIndex) == odd);
  QVERIFY(!f.project().isModified());

  f.form().settings().showAdvancedSettings();
  dialog.findChild<QComboBox*>(QStringLiteral("cmbLedDisplay"))->setCurrentIndex(1);
  QTest::mouseClick(save, Qt::LeftButton);
  Bytes expected = odd;
  expected[dev::kLedDisplay] = 1;
  QVERIFY(f.record(kpx::kDeviceSettingsIndex) == expected);
  QVERIFY(f.project().isModified());
}

// The display-mode switch clears the project: record 63 as in a new project, the contact mode
// buttons in step with it.
void TestDocumentChanges::displayModeSwitchResetsDeviceSettings() {
  Fixture f;
  f.form().newProject();
  const Bytes fresh = f.record(kpx::kDeviceSettingsIndex);
  f.setUp([](kpx::session::ProjectContents& c) { c.table.deviceSettings()[dev::kIdSetting] = 5; });
  QTest::mouseClick(f.control<QRadioButton>("rbJointSetting3"), Qt::LeftButton, {}, QPoint(4, 4));
  f.prompts.answers = {false};
  f.form().displayMode().choose(1);
  QVERIFY(f.record(kpx::kDeviceSettingsIndex) == fresh);
  QVERIFY(f.control<QRadioButton>("rbJointSetting1")->isChecked());
  QVERIFY(!f.nameField(40)->isEnabled());
}

// One wheel notch over the unfocused baud list, as when scrolling down the window: the list and
// the records stay as they were, and the window scrolls instead.
void TestDocumentChanges::wheelOverUnfocusedListScrollsTheWindow() {
  Fixture f;
  f.savedProject();
  const Bytes saved = f.table();
  QScrollBar* bar = f.form().scrollArea()->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  bar->setValue(0);
  for (const char* name : {"ComboBox8", "ComboBox3", "ComboBox5"}) {
    auto* list = f.control<QComboBox>(name);
    f.cell(1)->setFocus();
    const int index = list->currentIndex();
    const QPoint at = list->rect().center();
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    QCOMPARE(list->currentIndex(), index);
    QVERIFY(f.table() == saved);
  }
  QVERIFY(bar->value() > 0);
  QVERIFY(!f.project().isModified());
  QCOMPARE(f.control<QComboBox>("ComboBox8")->focusPolicy(), Qt::StrongFocus);
}

void TestDocumentChanges::overwritingAnotherFileAsks() {
  Fixture f;
  f.savedProject();
  const QByteArray other = projectFile(0, "7B52");
  QVERIFY(writeAll(f.path("other.kpx"), other));
  f.prompts.answers = {false};
  f.prompts.saveNames = {f.path("other.kpx")};
  QVERIFY(!f.form().files().save());
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QVERIFY(f.prompts.questions.front().text.contains(f.path("other.kpx")));
  QCOMPARE(readAll(f.path("other.kpx")), other);
  // The project's own file is saved again without a question.
  f.prompts.saveNames = {f.path("saved.kpx")};
  QVERIFY(f.form().files().save());
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QCOMPARE(f.prompts.saveRequests.back().defaultSuffix, QStringLiteral("kpx"));
}

// A FIFO under the chosen name is not replaced by a regular file: the save says why and the
// project stays unsaved under its old name.
void TestDocumentChanges::savingOntoAFifoIsRefused() {
  Fixture f;
  f.savedProject();
  f.type(1, QStringLiteral("43"));
  f.store();
  QVERIFY(f.project().isModified());
  const QString fifo = f.path("pipe.kpx");
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  f.prompts.saveNames = {fifo};
  f.prompts.answers = {true};  // overwrite the file that is there
  QVERIFY(!f.form().files().save());
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QCOMPARE(f.prompts.questions.front().text, QStringLiteral("檔案「%1」已存在，是否覆蓋?").arg(fifo));
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.prompts.messages.front(),
           (kpx::test::Prompt{QStringLiteral("無法儲存檔案「%1」：不是一般檔案（FIFO）\n專案尚未儲存，原有的檔案未被更動。").arg(fifo),
                              QStringLiteral("錯誤"), kpx::PromptIcon::Error}));
  QVERIFY(f.project().isModified());
  QCOMPARE(f.project().fileName(), f.path("saved.kpx"));
  QVERIFY(f.unsavedMarker());
  struct stat st {};
  QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  QVERIFY(S_ISFIFO(st.st_mode));
  // Nothing else was left in the folder: the saved project and the FIFO.
  QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           (QStringList{QStringLiteral("pipe.kpx"), QStringLiteral("saved.kpx")}));
}

void TestDocumentChanges::focusMovesAreScrolledIntoView() {
  Fixture f;
  f.form().newProject();
  QScrollArea* area = f.form().scrollArea();
  const auto visible = [area](QWidget* w) {
    const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(at);
  };
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  f.form().selection().nameFieldPressed(0, Qt::LeftButton);
  QVERIFY(visible(f.cell(0)));
  area->verticalScrollBar()->setValue(0);
  area->horizontalScrollBar()->setValue(0);
  f.session().setCurrentCell(kpx::cell::kChainLength - 1);  // the end of the chain: "儲存" is next
  QTest::keyClick(f.cell(81), Qt::Key_Return);
  QVERIFY(visible(f.control("Button1")));
}

QTEST_MAIN(TestDocumentChanges)
#include "test_document_changes.moc"
