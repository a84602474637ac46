// Typing in an entry is never dropped without the question: every action of the menus and buttons
// with unstored typing, the selected entry's own name field with each answer, and the undo keys in
// every control that takes the focus, lists included.
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "document/key_table.h"
#include "ui_fixture.h"

using namespace kpx;
using namespace kpx::test;

namespace {

const QString kQuestion = QStringLiteral("按鍵 2 尚未儲存，是否儲存?");  // entry index 1
const QString kClearQuestion = QStringLiteral("確定要清除按鍵資料?");

// The top-level windows on screen other than menus, by name: what an action opened.
QStringList visibleWindows() {
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w)) names << w->objectName() + QLatin1Char(':') + w->metaObject()->className();
  names.sort();
  return names;
}

// Rejects the modal dialog the action runs in its own loop (the print dialog), once it is up.
void rejectModalDialogSoon() {
  QTimer::singleShot(0, qApp, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
}

}  // namespace

class TestDraftGuard : public QObject {
  Q_OBJECT

 private slots:
  void everyActionAsksAndCancelKeepsTheDraft_data();
  void everyActionAsksAndCancelKeepsTheDraft();
  void pressingTheSelectedEntryAsks_data();
  void pressingTheSelectedEntryAsks();
  void undoKeysWorkInAList();
  void valueTypingIsUnsavedWork();
  void aRenameIsPartOfTheDraft_data();
  void aRenameIsPartOfTheDraft();
};

// What a row does with unstored typing in entry 2 and what it must ask.
struct ActionRow {
  std::function<void(FormsFixture&)> run;
  QString question;  // the one question asked; empty: none
};
Q_DECLARE_METATYPE(ActionRow)

void TestDraftGuard::everyActionAsksAndCancelKeepsTheDraft_data() {
  QTest::addColumn<ActionRow>("row");
  const auto item = [](const char* name) {
    return [name](FormsFixture& f) {
      QAction* action = f.item(name);
      QVERIFY2(action, name);
      action->setEnabled(true);  // "載入" waits for a port; the guard comes first all the same
      action->trigger();
    };
  };
  // "檔案"
  QTest::newRow("開新檔案") << ActionRow{item("menuNewFile"), kQuestion};
  QTest::newRow("開啟舊檔") << ActionRow{item("N6"), kQuestion};
  QTest::newRow("儲存檔案") << ActionRow{item("N7"), kQuestion};
  QTest::newRow("列印/匯出 PDF") << ActionRow{[item](FormsFixture& f) {
                                               rejectModalDialogSoon();
                                               item("menuPrintSheet")(f);
                                             },
                                             kQuestion};
  QTest::newRow("檢查專案") << ActionRow{item("menuCheckProject"), kQuestion};
  for (const char* name : {"N1x31", "N2x31", "N2x41", "N3x31", "N3x41"})
    QTest::newRow(qPrintable(QStringLiteral("新專案 %1").arg(QLatin1String(name)))) << ActionRow{item(name), kQuestion};
  // "編輯": a focused field's own typing is undone first, so the focus is on a button here.
  const auto fromButton = [item](const char* name) {
    return [item, name](FormsFixture& f) {
      f.control<QWidget>("Button1")->setFocus(Qt::OtherFocusReason);
      item(name)(f);
    };
  };
  QTest::newRow("復原") << ActionRow{fromButton("menuUndo"), kQuestion};
  QTest::newRow("重做") << ActionRow{fromButton("menuRedo"), kQuestion};
  // "設定"
  for (const char* name : {"N1x32", "N2x32", "N2x42", "N3x32", "N3x42"})
    QTest::newRow(qPrintable(QStringLiteral("轉換 %1").arg(QLatin1String(name)))) << ActionRow{item(name), kQuestion};
  QTest::newRow("連接埠選單") << ActionRow{item("COM1"), QString()};
  // The menu bar's items.
  QTest::newRow("載入") << ActionRow{item("N3"), kQuestion};
  QTest::newRow("進階設定") << ActionRow{item("menuAdvSetting"), QString()};
  QTest::newRow("Test") << ActionRow{item("N9"), QString()};
  QTest::newRow("16進制") << ActionRow{item("N161"), kQuestion};
  QTest::newRow("ASCII") << ActionRow{item("ASCII1"), kQuestion};
  QTest::newRow("鍵盤") << ActionRow{item("N11"), QString()};
  QTest::newRow("版本資訊") << ActionRow{item("N13"), QString()};
  // The buttons and presses.
  QTest::newRow("清除") << ActionRow{[](FormsFixture& f) { QTest::mouseClick(f.control<QWidget>("Button2"), Qt::LeftButton); },
                                     kClearQuestion};
  QTest::newRow("另一按鍵") << ActionRow{[](FormsFixture& f) { f.select(3); }, kQuestion};
  QTest::newRow("另一按鍵右鍵") << ActionRow{[](FormsFixture& f) { f.select(3, Qt::RightButton); }, kQuestion};
  QTest::newRow("關閉視窗") << ActionRow{[](FormsFixture& f) { QVERIFY(!f.form().close()); }, kQuestion};
}

void TestDraftGuard::everyActionAsksAndCancelKeepsTheDraft() {
  QFETCH(ActionRow, row);
  FormsFixture f;
  f.form().newProject();
  // A history to undo and to redo: two stored entries, the second undone.
  f.select(5);
  f.store();
  f.select(6);
  f.store();
  f.project().undoStack()->undo();
  QVERIFY(f.project().undoStack()->canUndo() && f.project().undoStack()->canRedo());
  f.select(1);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("2A"));
  QVERIFY(f.session().draftPending());
  const KeyTable table = f.project().table();
  const int historyIndex = f.project().undoStack()->index();
  const QString fileName = f.project().fileName();
  const QStringList windows = visibleWindows();
  f.prompts.messages.clear();
  f.prompts.threeWayAnswers = {Answer::Cancel};
  f.prompts.answers = {false};

  row.run(f);
  if (row.question.isEmpty()) {
    QCOMPARE(f.prompts.asked, std::vector<QString>{});
  } else {
    QCOMPARE(f.prompts.asked, std::vector<QString>{row.question});
    if (row.question == kQuestion) QCOMPARE(f.prompts.threeWaySubjects, std::vector<Unsaved>{Unsaved::Entry});
  }
  // 取消 (or the row's own 否): the typing, the project and its history stay; nothing else opened.
  QVERIFY(f.session().draftPending());
  QCOMPARE(f.session().currentIndex(), 1);
  QCOMPARE(f.cell(0)->text(), QStringLiteral("1"));
  QCOMPARE(f.cell(1)->text(), QStringLiteral("2A"));
  QVERIFY(std::ranges::equal(f.project().table().bytes(), table.bytes()));
  QCOMPARE(f.project().undoStack()->index(), historyIndex);
  QCOMPARE(f.project().fileName(), fileName);
  if (!row.question.isEmpty()) QCOMPARE(visibleWindows(), windows);
}

void TestDraftGuard::pressingTheSelectedEntryAsks_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Answer>("answer");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<bool>("goesOn");
  QTest::newRow("left 儲存") << Qt::LeftButton << Answer::Save << true << true;
  QTest::newRow("left 不儲存") << Qt::LeftButton << Answer::Discard << false << true;
  QTest::newRow("left 取消") << Qt::LeftButton << Answer::Cancel << false << false;
  QTest::newRow("right 儲存") << Qt::RightButton << Answer::Save << true << true;
  QTest::newRow("right 不儲存") << Qt::RightButton << Answer::Discard << false << true;
  QTest::newRow("right 取消") << Qt::RightButton << Answer::Cancel << false << false;
}

void TestDraftGuard::pressingTheSelectedEntryAsks() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(Answer, answer);
  QFETCH(bool, stored);
  QFETCH(bool, goesOn);
  EditorFixture f;
  f.newProject();
  f.select(1);
  const auto before = f.project().record(1);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("2A"));
  QCOMPARE(f.focused(), f.cell(1));
  auto* menu = f.form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  QVERIFY(menu && !menu->isVisible());
  f.prompts.threeWayAnswers = {answer};

  f.select(1, button);
  QCOMPARE(f.prompts.asked, std::vector<QString>{kQuestion});
  QCOMPARE(f.session().currentIndex(), 1);
  const auto record = f.project().record(1);
  if (stored) {
    QCOMPARE(record[rec::kInUse], std::uint8_t{1});
    QCOMPARE(record[cell::byteOffset(0)], std::uint8_t{0x01});
    QCOMPARE(record[cell::byteOffset(1)], std::uint8_t{0x2A});
  } else {
    QVERIFY(std::ranges::equal(record, before));
  }
  if (goesOn) {
    QVERIFY(!f.session().draftPending());
    QCOMPARE(f.session().currentCell(), 0);
    if (button == Qt::RightButton) {
      QTRY_VERIFY(menu->isVisible());
      menu->hide();
    } else {
      QCOMPARE(f.focused(), f.cell(0));
      QVERIFY(!menu->isVisible());
    }
    // Stored, or the prepared entry's empty cell shown again.
    QCOMPARE(f.cell(1)->text(), stored ? QStringLiteral("2A") : QString());
  } else {
    QVERIFY(f.session().draftPending());
    QCOMPARE(f.cell(0)->text(), QStringLiteral("1"));
    QCOMPARE(f.cell(1)->text(), QStringLiteral("2A"));
    QCOMPARE(f.focused(), f.cell(1));
    QVERIFY(!menu->isVisible());
  }
}

void TestDraftGuard::undoKeysWorkInAList() {
  EditorFixture f;
  f.newProject();
  auto* baud = f.control<QComboBox>("ComboBox8");
  QVERIFY(baud && baud->isEditable());
  const int start = baud->currentIndex();
  QCOMPARE(f.project().settings().baudIndex, start);
  const int steps = f.project().undoStack()->count();
  baud->setFocus(Qt::TabFocusReason);
  QCOMPARE(f.focused(), baud);
  QTest::keyClick(baud, Qt::Key_Down);  // the next baud, chosen with the keyboard
  QCOMPARE(baud->currentIndex(), start + 1);
  QCOMPARE(f.project().settings().baudIndex, start + 1);
  QCOMPARE(f.project().undoStack()->count(), steps + 1);

  QTest::keyClick(baud, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.project().settings().baudIndex, start);
  QCOMPARE(baud->currentIndex(), start);
  QTest::keyClick(baud, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(f.project().settings().baudIndex, start + 1);
  QCOMPARE(baud->currentIndex(), start + 1);
  QCOMPARE(f.project().undoStack()->index(), steps + 1);
}

void TestDraftGuard::valueTypingIsUnsavedWork() {
  EditorFixture f;
  f.newProject();
  // Nothing unsaved after a new project: the title has no "*".
  QVERIFY(!f.form->windowTitle().startsWith(QLatin1Char('*')));
  auto* off = f.control<QLineEdit>("Edit184");
  QVERIFY(off);
  QTest::mouseClick(off, Qt::LeftButton);
  off->selectAll();
  QTest::keyClicks(off, QStringLiteral("77"));
  QVERIFY(off->hasFocus());  // the field was not left
  QVERIFY(f.session().valueTypingPending());
  QVERIFY(f.form->windowTitle().startsWith(QLatin1Char('*')));
  // Taken back to the project's value by hand: nothing is unsaved any more.
  off->selectAll();
  QTest::keyClicks(off, QString::number(f.project().settings().offValue));
  QVERIFY(!f.session().valueTypingPending());
  QVERIFY(!f.form->windowTitle().startsWith(QLatin1Char('*')));
}

void TestDraftGuard::aRenameIsPartOfTheDraft_data() {
  QTest::addColumn<Answer>("answer");
  QTest::addColumn<QString>("name");     // the field's text afterwards
  QTest::addColumn<bool>("renaming");    // the field still takes typing
  QTest::newRow("儲存") << Answer::Save << QStringLiteral("OKAB") << false;
  QTest::newRow("不儲存") << Answer::Discard << QStringLiteral("OK") << false;
  QTest::newRow("取消") << Answer::Cancel << QStringLiteral("OKAB") << true;
}

void TestDraftGuard::aRenameIsPartOfTheDraft() {
  QFETCH(Answer, answer);
  QFETCH(QString, name);
  QFETCH(bool, renaming);
  EditorFixture f;
  f.newProject();
  f.select(1);
  f.store();  // in use, named "OK"
  f.select(1, Qt::RightButton);
  auto* menu = f.form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  QTRY_VERIFY(menu->isVisible());
  menu->hide();
  f.item("N12")->trigger();  // "改變名稱"
  QVERIFY(!f.nameField(1)->isReadOnly());
  QCOMPARE(f.nameField(1)->text(), QStringLiteral("OK"));
  QTest::keyClicks(f.nameField(1), QStringLiteral("AB"));
  QCOMPARE(f.session().draft().pendingName, std::optional<QString>(QStringLiteral("OKAB")));
  QVERIFY(f.session().draftPending());
  f.prompts.asked.clear();

  // A left press into the name being typed places the cursor: no question, the rename goes on.
  f.select(1);
  QCOMPARE(f.prompts.asked, std::vector<QString>{});
  QVERIFY(!f.nameField(1)->isReadOnly());
  QCOMPARE(f.nameField(1)->text(), QStringLiteral("OKAB"));

  // The right button asks.
  f.prompts.threeWayAnswers = {answer};
  f.select(1, Qt::RightButton);
  QCOMPARE(f.prompts.asked, std::vector<QString>{kQuestion});
  QCOMPARE(f.nameField(1)->text(), name);
  QCOMPARE(!f.nameField(1)->isReadOnly(), renaming);
  QCOMPARE(menu->isVisible(), !renaming);
  menu->hide();
  const std::string stored(kpx::recordName(f.project().record(1)));
  QCOMPARE(QString::fromStdString(stored), answer == Answer::Save ? QStringLiteral("OKAB") : QStringLiteral("OK"));
  QCOMPARE(f.session().draftPending(), renaming);
}

QTEST_MAIN(TestDraftGuard)
#include "test_draft_guard.moc"
