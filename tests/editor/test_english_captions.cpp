// The main window in English: captions, list items and questions come from the translation, while
// what the controls write into the project (key names, list choices) stays the same bytes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "document/cell_rules.h"
#include "i18n/language.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;
namespace rec = kpx::rec;

// Checks the English main window from two sides: the texts the user reads, and the bytes a project
// receives. The translation is installed once, before the first test, and each test that needs a
// window then builds its own EditorFixture, so no typed data passes from one test to the next. The
// fixture finds controls by object name and records questions and messages in scripted prompts,
// with replies set before the action that asks. Only the button test uses the real message box,
// closing it from a timer.
class TestEnglishCaptions : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void menuCaptions();
  void controlCaptions_data();
  void controlCaptions();
  void listItems();
  void listsRowByRow();
  void questionsAndMessages();
  void keyNamesStayData();
  void unsavedQuestionButtons();
  void listChoicesStoreTheSameBytes();
};

void TestEnglishCaptions::initTestCase() {
  // Qt Test runs this before the test functions, so the translation is in place when the first
  // window is built. A failure here keeps the other tests from running.
  QVERIFY(kpx::i18n::installTranslations(*qApp, kpx::i18n::Language::English));
}

void TestEnglishCaptions::menuCaptions() {
  EditorFixture f;
  const std::pair<const char*, const char*> items[] = {
      {"N1", "&File"},        {"menuNewFile", "&New"},   {"N6", "&Open..."},
      {"N7", "&Save"},        {"N2", "&Settings"},       {"N3", "&Load"},
      {"N13", "&Version"},    {"menuEdit", "&Edit"},     {"menuUndo", "&Undo"},
      {"N4", "Clear data"},   {"N12", "Rename"},         {"menuAdvSetting", "Advanced settings"},
      {"menuCheckProject", "Chec&k project"},            {"menuPrintSheet", "&Print / Export PDF..."},
  };
  // The whole text is compared, ampersand included, so a shortcut letter that moves to another
  // place in a caption fails too.
  for (const auto& [name, caption] : items) QCOMPARE(f.item(name)->text(), QString::fromUtf8(caption));
  // The port menu keeps the device's port names.
  QCOMPARE(f.item("COM1")->text(), QStringLiteral("&COM"));
  // Object name and caption differ here: the item named COM21 shows COM2.
  QCOMPARE(f.item("COM21")->text(), QStringLiteral("COM2"));
}

// Each row runs controlCaptions once with a new window. The trailing blank in "Baud rate " is part
// of the expected caption.
void TestEnglishCaptions::controlCaptions_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("caption");
  QTest::newRow("run-time label") << "Label62" << "Transfer settings";
  QTest::newRow("parity label") << "Label21" << "Parity";
  QTest::newRow("send mode label") << "lblSendMode" << "Send mode";
  QTest::newRow("padded label") << "lblTestBaud" << "Baud rate ";
  QTest::newRow("store button") << "Button1" << "Store";
  QTest::newRow("clear button") << "Button2" << "Clear";
  QTest::newRow("test send button") << "Button3" << "Send";
  QTest::newRow("contact mode") << "rbJointSetting2" << "Fwd/Rev";
  QTest::newRow("device term") << "CheckBox1" << "RX / UP";
}

void TestEnglishCaptions::controlCaptions() {
  QFETCH(QString, control);
  QFETCH(QString, caption);
  EditorFixture f;
  QWidget* widget = f.control<QWidget>(control.toLatin1().constData());
  QVERIFY(widget);
  // QWidget itself has no text(), so the caption is read through the concrete base: QLabel, or
  // QAbstractButton, which covers push buttons, check boxes and radio buttons alike.
  if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
  else QFAIL("no caption");
}

void TestEnglishCaptions::listItems() {
  EditorFixture f;
  const auto* sendMode = f.control<QComboBox>("ComboBox3");
  QCOMPARE(sendMode->count(), 58);
  QCOMPARE(sendMode->itemText(0), QStringLiteral("DBCLICK"));
  QCOMPARE(sendMode->itemText(1), QStringLiteral("Single code"));
  QCOMPARE(sendMode->itemText(2), QStringLiteral("5 ms repeat"));
  // The repeat step changes after row 21: rows 2 to 21 fit steps of 5 ms (5 + 19 × 5 = 100), and
  // rows 21 to 57 fit steps of 25 ms (100 + 36 × 25 = 1000). Row 22 is the first after the change.
  QCOMPARE(sendMode->itemText(22), QStringLiteral("125 ms repeat"));
  QCOMPARE(sendMode->itemText(57), QStringLiteral("1000 ms repeat"));
  const auto* parity = f.control<QComboBox>("ComboBox5");
  QCOMPARE(parity->itemText(0), QStringLiteral("None"));
  QCOMPARE(parity->itemText(2), QStringLiteral("Even"));
  QCOMPARE(f.control<QComboBox>("ComboBox2")->itemText(5), QStringLiteral("1 ON 2 OFF"));
  // Numbers are data: the baud list is the same in every language.
  QCOMPARE(f.control<QComboBox>("ComboBox1")->itemText(5), QStringLiteral("9600"));
}

// The window's lists and the contact-mode buttons in English, row by row: the captions of the
// field table's lists, the numbers and bit counts as data.
void TestEnglishCaptions::listsRowByRow() {
  EditorFixture f;
  // A list that isn't found gives an empty QStringList, so the comparison after it fails with a
  // readable message instead of a null access.
  const auto items = [&f](const char* name) {
    QStringList texts;
    const auto* list = f.control<QComboBox>(name);
    for (int i = 0; list && i < list->count(); ++i) texts << list->itemText(i);
    return texts;
  };
  const QStringList sendModes = items("ComboBox3");
  // The size is checked first because a failed QCOMPARE leaves the test, which keeps the row
  // lookups below within the list.
  QCOMPARE(sendModes.size(), 58);
  const std::pair<int, const char*> sendModeRows[] = {{0, "DBCLICK"},          {1, "Single code"},     {2, "5 ms repeat"},
                                                      {21, "100 ms repeat"},   {22, "125 ms repeat"},  {57, "1000 ms repeat"}};
  for (const auto& [row, text] : sendModeRows) QCOMPARE(sendModes[row], QString::fromUtf8(text));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  QCOMPARE(items("ComboBox2"), (QStringList{"None", "1 ON", "1 OFF", "2 ON", "2 OFF", "1 ON 2 OFF", "1 OFF 2 ON",
                                           "Linked ON", "Linked OFF"}));
  QCOMPARE(items("ComboBox5"), (QStringList{"None", "Odd", "Even"}));
  QCOMPARE(items("ComboBox6"), (QStringList{"8 bits", "7 bits"}));
  QCOMPARE(items("ComboBox7"), (QStringList{"2 bits", "1 bit"}));
  const QStringList bauds{"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
  QCOMPARE(items("ComboBox1"), bauds);
  QCOMPARE(items("ComboBox8"), bauds);
  const QStringList readValues = items("ComboBox4");
  QCOMPARE(readValues.size(), 256);
  QCOMPARE(readValues.first(), QStringLiteral("0"));
  QCOMPARE(readValues.last(), QStringLiteral("255"));
  const char* const modes[] = {"Contact", "Fwd/Rev", "Switch"};
  // Object names count from 1 and the array from 0: i = 1 reads rbJointSetting2 and expects
  // "Fwd/Rev".
  for (int i = 0; i < 3; ++i)
    QCOMPARE(f.control<QRadioButton>(QStringLiteral("rbJointSetting%1").arg(i + 1).toLatin1().constData())->text(),
             QString::fromLatin1(modes[i]));
}

void TestEnglishCaptions::questionsAndMessages() {
  EditorFixture f;
  f.newProject();
  f.select(4);
  f.type(1, QStringLiteral("41"));
  // The answer must be set before the click that asks. False declines the clearing, so the typing
  // survives and leaving the entry below still raises its question.
  f.prompts.answers = {false};
  QTest::mouseClick(f.control<QWidget>("Button2"), Qt::LeftButton);
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QCOMPARE(f.prompts.questions.back().text, QStringLiteral("Clear the entry's data?"));
  QCOMPARE(f.prompts.questions.back().caption, QStringLiteral("Message"));

  // Leaving the typed entry asks with its number.
  f.prompts.threeWayAnswers = {kpx::Answer::Discard};
  // Selection counts from 0 and the question from 1, so leaving index 4 asks about entry 5.
  f.select(6);
  QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(f.prompts.threeWayQuestions.back().text, QStringLiteral("Entry 5 is not stored. Store it?"));
  QCOMPARE(f.prompts.threeWayQuestions.back().caption, QStringLiteral("Message"));
  QCOMPARE(f.prompts.threeWaySubjects.back(), kpx::Unsaved::Entry);

  // A count beyond the cells is refused with an error box.
  f.type(0, QStringLiteral("2E"));
  f.store();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.prompts.messages.back().text, QStringLiteral("Wrong total byte count. Enter the correct number."));
  QCOMPARE(f.prompts.messages.back().caption, QStringLiteral("Error"));
  QCOMPARE(f.prompts.messages.back().icon, kpx::PromptIcon::Error);
}

void TestEnglishCaptions::keyNamesStayData() {
  EditorFixture f;
  f.form->displayMode().choose(1);
  f.newProject();
  f.select(0);
  // The focus is looked up again for every key because it moves on after each one; the four
  // presses land in cells 0 to 3.
  QTest::keyClick(f.focused(), Qt::Key_Shift);
  QTest::keyClick(f.focused(), Qt::Key_Control);
  QTest::keyClick(f.focused(), Qt::Key_Space);
  QTest::keyClick(f.focused(), Qt::Key_Left);
  QCOMPARE(f.cell(0)->text(), QStringLiteral("Shift"));
  QCOMPARE(f.cell(1)->text(), QStringLiteral("Crtl"));
  QCOMPARE(f.cell(2)->text(), QStringLiteral(" Space"));
  QCOMPARE(f.cell(3)->text(), QString::fromUtf8("←"));
  // This replaces the "Shift" written by the first key press, which is why the first expected byte
  // is the character '2' and not a key code.
  f.type(0, QStringLiteral("2"));  // the count cell
  f.store();
  const auto r = f.project().record(0);
  const std::uint8_t expected[] = {'2', 17, 32, 37};
  for (int k = 0; k < 4; ++k) QCOMPARE(r[kpx::cell::byteOffset(k)], expected[k]);
}

void TestEnglishCaptions::listChoicesStoreTheSameBytes() {
  EditorFixture f;
  f.newProject();
  f.select(6);
  f.choose("ComboBox5", 2);                                // Even
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(22);  // 125 ms repeat
  f.store();
  QVERIFY(f.prompts.messages.empty());
  const auto r = f.project().record(6);
  // The stored byte is not the row number: row 22 is stored as 26.
  QCOMPARE(r[rec::kSendMode], std::uint8_t{26});
  // Parity is read from the project's settings, not from record 6, and there it is the plain row
  // index.
  QCOMPARE(f.project().settings().parityIndex, 2);
  QCOMPARE(f.control<QComboBox>("ComboBox3")->currentText(), QStringLiteral("125 ms repeat"));
}

// The question's buttons name what they keep: the entry's typing is stored, the project saved.
void TestEnglishCaptions::unsavedQuestionButtons() {
  const struct {
    kpx::Unsaved what;
    QStringList buttons;
  } cases[] = {{kpx::Unsaved::Entry, {"Store", "Don't store", "Cancel"}},
               {kpx::Unsaved::File, {"Save", "Don't save", "Cancel"}}};
  for (const auto& c : cases) {
    kpx::QtUserPrompts prompts;
    QStringList seen;
    // Read the box once it is shown, then close it as Cancel.
    QTimer::singleShot(0, [&seen] {
      // The timer is queued before the blocking call below and fires inside the box's own event
      // loop, the only time the box can be found as the active modal widget.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      for (QAbstractButton* button : box->buttons()) seen << button->text();
      box->reject();
    });
    QCOMPARE(prompts.askSaveDiscardCancel(QStringLiteral("?"), QStringLiteral("Message"), c.what), kpx::Answer::Cancel);
    // Button order in a message box depends on the platform's style, so both lists are sorted and
    // only the captions count.
    seen.sort();
    QStringList expected = c.buttons;
    expected.sort();
    QCOMPARE(seen, expected);
  }
}

// Widgets need a QApplication, which this macro creates before initTestCase uses qApp.
QTEST_MAIN(TestEnglishCaptions)
#include "test_english_captions.moc"
