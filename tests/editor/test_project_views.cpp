// Widget tests of the window as a view of the project: what undo and redo show, the question
// before unsaved typing is lost, the undo keys in a field, the value fields, saving over files.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>

#include "app/forms.h"
#include "document/project_file.h"
#include "file_bytes.h"
#include "tools/advanced_settings_dialog.h"
#include "transfer/load_dialog.h"
#include "ui_fixture.h"

namespace rec = kpx::rec;
namespace dev = kpx::dev;
namespace cell = kpx::cell;
namespace project = kpx::project;
using kpx::test::readAll;
using kpx::test::writeAll;
using Bytes = std::vector<std::uint8_t>;
using ByteChecks = QList<QPair<int, int>>;  // offset in the record, expected byte

namespace {

constexpr int kA = 2;  // the entry a change is made on
constexpr int kB = 9;  // the entry selected before undo
constexpr int kDraftEntry = 6;
const QString kDraftQuestion = QStringLiteral("按鍵 7 尚未儲存，是否儲存?");
const QString kSaveChanges = QStringLiteral("是否儲存變更?");

// All forms; a new project to start from.
struct Fixture : kpx::test::FormsFixture {
  Fixture() {
    form().newProject();
    prompts.messages.clear();
  }
  Bytes record(int i) const {
    const auto r = project().record(i);
    return {r.begin(), r.end()};
  }
  void typeInto(QLineEdit* field, const QString& text) const {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  void undo() const { item("menuUndo")->trigger(); }
  void redo() const { item("menuRedo")->trigger(); }
  // Entry 2 stored with TX bytes 41 42, relay item 2 and send mode item 3, and left selected.
  void storeEntryA() const {
    select(kA);
    type(0, QStringLiteral("2"));
    type(1, QStringLiteral("41"));
    type(2, QStringLiteral("42"));
    choose("ComboBox2", 2);
    choose("ComboBox3", 3);
    store();
  }
};

// What the window shows of a change. The entry parts (cells 0..2 and the relay, send-mode and
// read-value lists) are those of the changed entry; the name is that entry's (entry 2's for a
// change of the whole device).
struct Shown {
  QStringList cells;
  QList<int> entryLists;  // ComboBox2, ComboBox3, ComboBox4
  QString name;
  int contactMode = 1;    // the rbJointSetting button that is on
  QList<int> transfer;    // ComboBox8, ComboBox5, ComboBox6, ComboBox7
  bool led = false;       // lblLed1
  bool keypad = false;    // p6k
};

void verifyShown(const Fixture& f, int entry, const Shown& shown) {
  if (entry >= 0) {
    QCOMPARE(f.session().currentIndex(), entry);
    for (int k = 0; k < 3; ++k) QCOMPARE(f.cell(k)->text(), shown.cells[k]);
    const char* lists[] = {"ComboBox2", "ComboBox3", "ComboBox4"};
    for (int i = 0; i < 3; ++i) QCOMPARE(f.control<QComboBox>(lists[i])->currentIndex(), shown.entryLists[i]);
  }
  QCOMPARE(f.nameField(entry >= 0 ? entry : kA)->text(), shown.name);
  for (int n = 1; n <= 3; ++n)
    QCOMPARE(f.control<QRadioButton>(QStringLiteral("rbJointSetting%1").arg(n).toLatin1().constData())->isChecked(),
             n == shown.contactMode);
  for (int i = 40; i <= 43; ++i) QCOMPARE(f.nameField(i)->isEnabled(), shown.contactMode == 3);
  const char* transfer[] = {"ComboBox8", "ComboBox5", "ComboBox6", "ComboBox7"};
  for (int i = 0; i < 4; ++i) QCOMPARE(f.control<QComboBox>(transfer[i])->currentIndex(), shown.transfer[i]);
  QCOMPARE(f.control("lblLed1")->isVisible(), shown.led);
  QCOMPARE(f.control("p6k")->isVisible(), shown.keypad);
}

// verifyShown, ending the test at its first failed comparison.
#define VERIFY_SHOWN(f, entry, shown)            \
  do {                                           \
    verifyShown(f, entry, shown);                \
    if (QTest::currentTestFailed()) return;      \
  } while (false)

}  // namespace

Q_DECLARE_METATYPE(Shown)

class TestProjectViews : public QObject {
  Q_OBJECT

 private slots:
  void undoAndRedoShowTheChange_data();
  void undoAndRedoShowTheChange();
  void unsavedTypingAsksFirst_data();
  void unsavedTypingAsksFirst();
  void undoKeysInAFieldUndoTheTypingFirst_data();
  void undoKeysInAFieldUndoTheTypingFirst();
  void valueFieldsTakeValuesWhenLeft_data();
  void valueFieldsTakeValuesWhenLeft();
  void savingOverAnExistingFileAsks_data();
  void savingOverAnExistingFileAsks();
  void savingOverAChangedFileAsks_data();
  void savingOverAChangedFileAsks();
};

void TestProjectViews::undoAndRedoShowTheChange_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<int>("entry");  // the changed entry; -1: a change of the whole device
  QTest::addColumn<Shown>("before");
  QTest::addColumn<Shown>("after");
  QTest::addColumn<int>("record");  // the record whose bytes are checked after redo
  QTest::addColumn<ByteChecks>("bytes");

  const QList<int> lists{5, 0, 0, 1};
  const Shown stored{{"02", "41", "42"}, {2, 3, 255}, "OK", 1, lists, false, false};
  const auto with = [](Shown s, auto change) {
    change(s);
    return s;
  };
  const int c0 = int(cell::byteOffset(0)), c1 = int(cell::byteOffset(1)), c2 = int(cell::byteOffset(2));
  const int name = int(rec::kRecordName);

  QTest::newRow("store") << "store" << kA << stored
                         << with(stored, [](Shown& s) { s.cells[2] = "43"; }) << kA
                         << ByteChecks{{rec::kInUse, 1}, {c0, 0x02}, {c1, 0x41}, {c2, 0x43}, {rec::kSendMode, 3}, {name, 'O'}};
  QTest::newRow("clear") << "clear" << kA << stored
                         << Shown{{"", "", ""}, {0, 1, 0}, "", 1, lists, false, false} << kA
                         << ByteChecks{{rec::kInUse, 0}, {c0, 0}, {c1, 0}, {rec::kSendMode, 1}, {name, 0}};
  QTest::newRow("paste") << "paste" << 5 << Shown{{"", "", ""}, {-1, 1, 255}, "", 1, lists, false, false} << stored << 5
                         << ByteChecks{{rec::kInUse, 1}, {rec::kRecordIndex, 5}, {c0, 0x02}, {c1, 0x41}, {c2, 0x42},
                                       {rec::kSendMode, 3}, {name, 'O'}};
  QTest::newRow("rename") << "rename" << kA << stored << with(stored, [](Shown& s) { s.name = "Lamp"; }) << kA
                          << ByteChecks{{rec::kInUse, 1}, {c0, 0x02}, {name, 'L'}, {name + 1, 'a'}, {name + 2, 'm'},
                                        {name + 3, 'p'}, {name + 4, 0}};
  QTest::newRow("contact mode") << "contact mode" << -1 << stored << with(stored, [](Shown& s) { s.contactMode = 3; })
                                << int(kpx::kDeviceSettingsIndex) << ByteChecks{{dev::kJointSetting, 2}};
  QTest::newRow("transfer list") << "transfer list" << -1 << stored << with(stored, [](Shown& s) { s.transfer[0] = 7; })
                                 << kA << ByteChecks{{rec::kInUse, 1}, {rec::kSerialFormat, 0x78}, {c1, 0x41}};
  QTest::newRow("advanced settings") << "advanced settings" << -1 << stored << with(stored, [](Shown& s) { s.led = true; })
                                     << int(kpx::kDeviceSettingsIndex) << ByteChecks{{dev::kLedFunction, 1}};
  // The 6-key template: LED function 0A (no LED labels), a model name "KSV640".
  QTest::newRow("layout convert") << "layout convert" << -1 << stored << with(stored, [](Shown& s) { s.keypad = true; })
                                  << int(kpx::kDeviceSettingsIndex)
                                  << ByteChecks{{dev::kLedFunction, 0x0A}, {int(dev::kModelName), 'K'}, {int(dev::kModelName) + 3, '6'}};
}

// A change made with entry 2 (or 5) selected, another entry selected, then undo: the changed
// entry is selected again and every control shows the project as before; redo shows it as after
// the change, with the entry's bytes as the change left them.
void TestProjectViews::undoAndRedoShowTheChange() {
  QFETCH(QString, change);
  QFETCH(int, entry);
  QFETCH(Shown, before);
  QFETCH(Shown, after);
  QFETCH(int, record);
  QFETCH(ByteChecks, bytes);
  Fixture f;
  f.storeEntryA();

  if (change == "store") {
    f.type(2, QStringLiteral("43"));
    f.store();
  } else if (change == "clear") {
    QTest::mouseClick(f.control("Button2"), Qt::LeftButton);
  } else if (change == "paste") {
    f.form().records().copyEntry();
    f.select(entry);
    VERIFY_SHOWN(f, entry, before);
    f.form().records().pasteEntry();
  } else if (change == "rename") {
    f.form().selection().startRename();
    f.typeInto(f.nameField(kA), QStringLiteral("Lamp"));
    QTest::keyClick(f.nameField(kA), Qt::Key_Return);
  } else if (change == "contact mode") {
    QTest::mouseClick(f.control("rbJointSetting3"), Qt::LeftButton, {}, QPoint(4, 4));
  } else if (change == "transfer list") {
    f.choose("ComboBox8", 7);
  } else if (change == "advanced settings") {
    AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
    f.form().settings().showAdvancedSettings();
    dialog.findChild<QComboBox*>(QStringLiteral("cmbLedFunc"))->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
  } else if (change == "layout convert") {
    f.form().layouts().convert(6);
  }
  VERIFY_SHOWN(f, entry, after);
  const Bytes changed = f.record(record);
  const int steps = f.form().undoStack()->index();

  // A conversion includes selecting entry 0: its undo selects again the entry selected before it
  // (entry A), its redo entry 0, so no entry is left prepared while another is selected.
  const bool selects = change == "layout convert";
  f.select(kB);
  f.undo();
  QCOMPARE(f.form().undoStack()->index(), steps - 1);
  QCOMPARE(f.session().currentIndex(), selects ? kA : entry >= 0 ? entry : kB);
  VERIFY_SHOWN(f, entry, before);

  f.redo();
  QCOMPARE(f.form().undoStack()->index(), steps);
  QCOMPARE(f.session().currentIndex(), selects ? 0 : entry >= 0 ? entry : kB);
  VERIFY_SHOWN(f, entry, after);
  for (const auto& [offset, value] : bytes) {
    QVERIFY2(int(f.project().record(record)[static_cast<std::size_t>(offset)]) == value,
             qPrintable(QStringLiteral("byte %1 of record %2").arg(offset).arg(record)));
  }
  QVERIFY(f.record(record) == changed);
  QVERIFY(f.prompts.threeWayQuestions.empty());
}

// Entry 7 holds typing that was not stored; each flow that would lose it asks first.
void TestProjectViews::unsavedTypingAsksFirst_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("refused");     // the typing is a TX count over 45: the store is refused
  QTest::addColumn<bool>("thenAsks");    // the flow asks "是否儲存變更?" after the typing is settled
  QTest::addColumn<bool>("savedToFile");  // the flow saves the project first: the file shows the entry
  const struct {
    const char* action;
    bool thenAsks, savedToFile;
  } actions[] = {{"select", false, false}, {"close", true, true},   {"new", false, true},  {"open", true, true},
                 {"undo", false, false},   {"ascii mode", true, true}, {"load", false, false}};
  const struct {
    const char* name;
    kpx::Answer answer;
    bool refused;
  } answers[] = {{"cancel", kpx::Answer::Cancel, false},
                 {"don't save", kpx::Answer::Discard, false},
                 {"save", kpx::Answer::Save, false},
                 {"save refused", kpx::Answer::Save, true}};
  for (const auto& a : actions)
    for (const auto& answer : answers)
      QTest::addRow("%s, %s", a.action, answer.name)
          << QString::fromLatin1(a.action) << int(answer.answer) << answer.refused << a.thenAsks << a.savedToFile;
}

void TestProjectViews::unsavedTypingAsksFirst() {
  QFETCH(QString, action);
  QFETCH(int, answer);
  QFETCH(bool, refused);
  QFETCH(bool, thenAsks);
  QFETCH(bool, savedToFile);
  Fixture f;
  const QString other = f.path("other.kpx"), out = f.path("out.kpx");
  f.prompts.saveNames = {other};  // the file "開啟舊檔" opens: an empty project
  QVERIFY(f.form().files().save());
  f.select(kDraftEntry);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("41"));
  f.store();  // unsaved, and a change to undo
  f.type(0, refused ? QStringLiteral("46") : QStringLiteral("2"));
  f.type(2, QStringLiteral("42"));
  QVERIFY(f.session().draftPending());

  const Bytes file = f.project().fileBytes();
  const int steps = f.form().undoStack()->index();
  f.prompts.threeWayAnswers = {static_cast<kpx::Answer>(answer), kpx::Answer::Save};
  f.prompts.saveNames = {out};
  f.prompts.openNames = {other};
  LoadDialog& load = f.app->forms().loadDialog;
  if (action == "select") f.select(kDraftEntry + 1);
  else if (action == "close") f.form().close();
  else if (action == "new") f.form().newProject();
  else if (action == "open") f.form().openProject();
  else if (action == "undo") {
    QTest::mouseClick(f.cell(5), Qt::LeftButton, {}, QPoint(3, 3));  // a cell without typing of its own
    f.undo();
  }
  else if (action == "ascii mode") f.form().displayMode().choose(1);
  else if (action == "load") f.form().loads().start();

  const bool stops = answer == int(kpx::Answer::Cancel) || refused;
  std::vector<QString> asked{kDraftQuestion};
  if (thenAsks && !stops) asked.push_back(kSaveChanges);
  QCOMPARE(f.prompts.asked, asked);
  QCOMPARE(f.prompts.threeWayQuestions.front().text, kDraftQuestion);
  if (refused) {
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QCOMPARE(f.prompts.messages.front().text, QStringLiteral("總位元組數錯誤，請輸入正確的數值"));
  } else {
    QVERIFY(f.prompts.messages.empty());
  }
  if (stops) {
    // Nothing happened: the entry, its typing, the window and the project are as they were.
    QCOMPARE(f.session().currentIndex(), kDraftEntry);
    QVERIFY(f.session().draftPending());
    QCOMPARE(f.cell(0)->text(), refused ? QStringLiteral("46") : QStringLiteral("2"));
    QCOMPARE(f.cell(2)->text(), QStringLiteral("42"));
    QVERIFY(f.form().isVisible());
    QVERIFY(f.project().fileBytes() == file);
    QCOMPARE(f.form().undoStack()->index(), steps);
    QCOMPARE(f.project().fileName(), other);
    QCOMPARE(f.session().asciiMode(), 0);
    QVERIFY(!load.isVisible());
    QVERIFY(!QFile::exists(out));
    return;
  }

  // The action went on.
  if (action == "select") QCOMPARE(f.session().currentIndex(), kDraftEntry + 1);
  else if (action == "close") QVERIFY(!f.form().isVisible());
  else if (action == "new") QCOMPARE(int(f.project().record(kDraftEntry)[rec::kInUse]), 0);
  else if (action == "open") QCOMPARE(f.project().fileName(), other);
  else if (action == "ascii mode") QCOMPARE(f.session().asciiMode(), 1);
  else if (action == "load") QVERIFY(load.isVisible());
  if (action == "new" || action == "open" || action == "ascii mode") QCOMPARE(f.form().undoStack()->count(), 0);

  // Stored: the typing with "儲存" (01 41 → 02 41 42), what was stored before with "不儲存".
  const bool saved = answer == int(kpx::Answer::Save);
  const std::size_t at = kDraftEntry * kpx::kRecordSize;
  Bytes entry;
  if (savedToFile) {
    const QByteArray written = readAll(out);
    QCOMPARE(written.size(), qsizetype(project::kFileSize));
    entry.assign(written.begin() + qsizetype(at), written.begin() + qsizetype(at + kpx::kRecordSize));
  } else if (action == "undo") {
    // "儲存" stored the typing as a change of its own, which the undo then took back.
    QCOMPARE(f.form().undoStack()->count(), saved ? 2 : 1);
    QCOMPARE(f.form().undoStack()->index(), saved ? 1 : 0);
    if (!saved) {
      QCOMPARE(int(f.project().record(kDraftEntry)[rec::kInUse]), 0);
      return;
    }
    QCOMPARE(int(f.project().record(kDraftEntry)[cell::byteOffset(0)]), 0x01);
    f.redo();
    entry = f.record(kDraftEntry);
  } else {
    entry = f.record(kDraftEntry);
  }
  QCOMPARE(int(entry[rec::kInUse]), 1);
  QCOMPARE(int(entry[cell::byteOffset(0)]), saved ? 0x02 : 0x01);
  QCOMPARE(int(entry[cell::byteOffset(1)]), 0x41);
  QCOMPARE(int(entry[cell::byteOffset(2)]), saved ? 0x42 : 0xFF);
}

void TestProjectViews::undoKeysInAFieldUndoTheTypingFirst_data() {
  QTest::addColumn<int>("k");  // the cell typed into
  QTest::addColumn<QString>("stored");  // what it shows of the stored entry
  QTest::newRow("cell typed and stored before") << 1 << "41";
  QTest::newRow("cell not typed before") << 2 << "";
}

// Ctrl+Z and Ctrl+Y in a cell with typing: the typing first, then the project's history.
void TestProjectViews::undoKeysInAFieldUndoTheTypingFirst() {
  QFETCH(int, k);
  QFETCH(QString, stored);
  Fixture f;
  f.select(kDraftEntry);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("41"));
  f.store();
  QUndoStack* stack = f.form().undoStack();
  const int steps = stack->index();
  f.type(k, QStringLiteral("5"));
  QCOMPARE(f.cell(k)->text(), QStringLiteral("5"));
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(f.cell(k)), 5000);

  const auto press = [&f](Qt::Key key, int in) { QTest::keyClick(f.cell(in), key, Qt::ControlModifier); };
  press(Qt::Key_Z, k);
  QCOMPARE(f.cell(k)->text(), stored);
  QCOMPARE(stack->index(), steps);
  press(Qt::Key_Y, k);
  QCOMPARE(f.cell(k)->text(), QStringLiteral("5"));
  QCOMPARE(stack->index(), steps);
  press(Qt::Key_Z, k);
  QCOMPARE(f.cell(k)->text(), stored);
  QVERIFY(!f.session().draftPending());

  // No typing left: the project's last change (the store), without a question.
  press(Qt::Key_Z, k);
  QCOMPARE(stack->index(), steps - 1);
  QCOMPARE(int(f.project().record(kDraftEntry)[rec::kInUse]), 0);
  QCOMPARE(f.cell(1)->text(), QString());
  // Ctrl+Y in a cell without typing to redo: the project's change again.
  QTest::mouseClick(f.cell(5), Qt::LeftButton, {}, QPoint(3, 3));
  press(Qt::Key_Y, 5);
  QCOMPARE(stack->index(), steps);
  QCOMPARE(int(f.project().record(kDraftEntry)[cell::byteOffset(1)]), 0x41);
  QCOMPARE(f.cell(1)->text(), QStringLiteral("41"));
  QVERIFY(f.prompts.asked.empty());
}

void TestProjectViews::valueFieldsTakeValuesWhenLeft_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("offset");  // in the settings block of the file
  QTest::newRow("1 ON") << "Edit183" << "1 ON" << int(project::kBlockOnValue1);
  QTest::newRow("OFF") << "Edit184" << "OFF" << int(project::kBlockOffValue);
  QTest::newRow("2 ON") << "Edit185" << "2 ON" << int(project::kBlockOnValue2);
}

// A value field left with 300 says why and keeps the project's value; left with 7 it is an
// undoable change; selecting entries leaves the fields alone.
void TestProjectViews::valueFieldsTakeValuesWhenLeft() {
  QFETCH(QString, field);
  QFETCH(QString, label);
  QFETCH(int, offset);
  Fixture f;
  f.select(3);
  f.store();  // entry 4 holds the values 255 in its own bytes
  auto* edit = f.control<QLineEdit>(field.toLatin1().constData());
  QCOMPARE(edit->text(), QStringLiteral("255"));
  const int steps = f.form().undoStack()->index();
  const auto leave = [&f] { QTest::mouseClick(f.cell(5), Qt::LeftButton, {}, QPoint(3, 3)); };
  const auto savedValue = [&f, offset](const char* name) {
    f.prompts.saveNames = {f.path(name)};
    if (!f.form().files().save()) return QByteArray();
    return readAll(f.path(name)).mid(qsizetype(project::kSettingsBlockOffset) + offset, 4);
  };

  f.typeInto(edit, QStringLiteral("300"));
  leave();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QVERIFY2(f.prompts.messages.front().text.contains(QStringLiteral("「%1」").arg(label)) &&
               f.prompts.messages.front().text.contains(QStringLiteral("0 至 255")),
           qPrintable(f.prompts.messages.front().text));
  QCOMPARE(f.form().undoStack()->index(), steps);
  QCOMPARE(savedValue("refused.kpx"), QByteArray("\xFF\0\0\0", 4));

  f.typeInto(edit, QStringLiteral("7"));
  leave();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.form().undoStack()->index(), steps + 1);
  f.undo();
  QCOMPARE(edit->text(), QStringLiteral("255"));
  f.redo();
  QCOMPARE(edit->text(), QStringLiteral("7"));

  f.select(4);
  f.select(3);
  QCOMPARE(edit->text(), QStringLiteral("7"));
  for (const char* name : {"Edit183", "Edit184", "Edit185"})
    if (QString::fromLatin1(name) != field) QCOMPARE(f.control<QLineEdit>(name)->text(), QStringLiteral("255"));
  QCOMPARE(savedValue("taken.kpx"), QByteArray("\x07\0\0\0", 4));
}

void TestProjectViews::savingOverAnExistingFileAsks_data() {
  QTest::addColumn<bool>("proposed");  // the existing file is the name the save dialog proposes
  QTest::addColumn<bool>("yes");
  QTest::newRow("proposed name, no") << true << false;
  QTest::newRow("proposed name, yes") << true << true;
  QTest::newRow("another file, no") << false << false;
}

// A new project never owns a file: saving onto any existing one asks first.
void TestProjectViews::savingOverAnExistingFileAsks() {
  QFETCH(bool, proposed);
  QFETCH(bool, yes);
  Fixture f;
  const QString target = f.path("target.kpx");
  if (proposed) {
    // Saved, changed, then "開新檔案" saves first: the new project keeps that file's name.
    f.prompts.saveNames = {target};
    QVERIFY(f.form().files().save());
    f.select(1);
    f.store();
    f.prompts.saveNames = {target};
    f.form().newProject();
    QCOMPARE(f.project().fileName(), target);
  } else {
    QVERIFY(writeAll(target, QByteArrayLiteral("another program's file")));
  }
  QVERIFY(f.prompts.asked.empty());
  const QByteArray existing = readAll(target);

  f.prompts.answers = {yes};
  f.prompts.saveNames = {target};
  QCOMPARE(f.form().files().save(), yes);
  if (proposed) QCOMPARE(f.prompts.saveRequests.back().proposedName, target);
  QCOMPARE(f.prompts.asked, std::vector<QString>{QStringLiteral("檔案「%1」已存在，是否覆蓋?").arg(target)});
  const std::vector<std::uint8_t> bytes = f.project().fileBytes();
  const QByteArray project(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QCOMPARE(readAll(target), yes ? project : existing);
}

void TestProjectViews::savingOverAChangedFileAsks_data() {
  QTest::addColumn<QString>("rewrite");  // what another program does to the opened file
  QTest::addColumn<bool>("yes");
  QTest::newRow("other size, no") << "other size" << false;
  QTest::newRow("same size, no") << "same size" << false;
  QTest::newRow("same size, yes") << "same size" << true;
  QTest::newRow("unchanged") << "none" << false;
}

// Another program rewrote the opened file: saving over it asks; an untouched file is saved quietly.
void TestProjectViews::savingOverAChangedFileAsks() {
  QFETCH(QString, rewrite);
  QFETCH(bool, yes);
  Fixture f;
  const QString target = f.path("opened.kpx");
  f.select(1);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("41"));
  f.store();
  f.prompts.saveNames = {target};
  QVERIFY(f.form().files().save());
  f.prompts.openNames = {target};
  QVERIFY(f.form().files().openChosen());
  f.select(1);
  f.type(1, QStringLiteral("42"));
  f.store();

  QByteArray foreign = readAll(target);
  const qsizetype cell1 = qsizetype(1 * kpx::kRecordSize + cell::byteOffset(1));
  QCOMPARE(int(std::uint8_t(foreign[cell1])), 0x41);
  if (rewrite == "other size") foreign = QByteArrayLiteral("rewritten");
  else if (rewrite == "same size") foreign[cell1] = char(0x7E);
  if (rewrite != "none") QVERIFY(writeAll(target, foreign));

  f.prompts.answers = {yes};
  f.prompts.saveNames = {target};
  const bool asks = rewrite != "none";
  QCOMPARE(f.form().files().save(), !asks || yes);
  QCOMPARE(f.prompts.asked, asks ? std::vector<QString>{QStringLiteral("檔案「%1」已被其他程式修改，是否覆蓋?").arg(target)}
                                 : std::vector<QString>{});
  const QByteArray now = readAll(target);
  if (asks && !yes) {
    QCOMPARE(now, foreign);
  } else {
    QCOMPARE(now.size(), qsizetype(project::kFileSize));
    QCOMPARE(int(std::uint8_t(now[cell1])), 0x42);
  }
}

QTEST_MAIN(TestProjectViews)
#include "test_project_views.moc"
