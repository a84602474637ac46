// Widget tests of the record commands, the option boxes, the display mode, and the test
// transmission of "發" over a pseudo-terminal against the device simulator.
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <unistd.h>

#include "pty_pair.h"
#include "protocol/test_send.h"
#include "device_simulator.h"
#include "editor/controllers/test_send_controller.h"
#include "ui_fixture.h"

using namespace std::chrono_literals;
using kpx::test::EditorFixture;
namespace rec = kpx::rec;
using Bytes = std::vector<std::uint8_t>;

namespace {

const QString kClearQuestion = QStringLiteral("確定要清除按鍵資料?");

bool allZero(kpx::ConstRecordSpan record) {
  return std::ranges::all_of(record, [](std::uint8_t b) { return b == 0; });
}

// The editor with COM1 on a pseudo-terminal whose other end the simulator holds.
struct DeviceFixture : EditorFixture {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;

  // Unpaced unless `paced`: then what the device sends takes its time on the line at the
  // simulator's rate, as on a real cable.
  explicit DeviceFixture(kpx::sim::SimulatorOptions options = {}, bool paced = false) {
    options.pace = paced;
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    device->start();
    qputenv("KPX_COM1", QByteArray::fromStdString(pty.slavePath()));
    form->portMenu().choosePort(1);
    newProject();
  }
  ~DeviceFixture() { device->stop(); }

  // Selects entry `entry` and types the hex texts into cells 0, 1, ...
  void enter(int entry, const QStringList& texts) {
    select(entry);
    for (int k = 0; k < texts.size(); ++k) cell(k)->setText(texts[k]);
  }
  QPushButton* sendButton() const { return control<QPushButton>("Button3"); }
  // The button lies beyond the designed area: the user scrolls to it first.
  void press() {
    form->scrollArea()->ensureWidgetVisible(sendButton());
    QTest::mousePress(sendButton(), Qt::LeftButton);
  }
  kpx::TestSendController* controller() const { return form->findChild<kpx::TestSendController*>(); }
  // Waits until the test send has done everything it had to do (the repeat, if any, stopped).
  bool settled() const { return QTest::qWaitFor([&] { return controller()->idle(); }, 20000); }
  // The release, and everything it does (the release frame, its wait, the reopening) done.
  void release() {
    QTest::mouseRelease(sendButton(), Qt::LeftButton);
    settled();
  }
  QString result() const { return control<QLineEdit>("Edit118")->text(); }
  // Presses until a press's reply was in before its wait ended: on a busy machine the simulator
  // may answer later than that, and then the press shows what it had (nothing, or too little).
  // The rules about late replies are the engine's, tested on a fake clock.
  template <typename Complete>
  bool pressUntil(Complete complete, int attempts = 10) {
    for (int i = 0; i < attempts; ++i) {
      if (i > 0) release();
      press();
      if (!settled()) return false;
      if (complete()) return true;
    }
    return false;
  }
  // Waits until the simulator saw `count` bytes of no frame.
  Bytes otherBytes(std::size_t count) {
    kpx::test::waitFor([&] { return device->otherBytes().size() >= count; }, 20000ms);
    return device->otherBytes();
  }
  // Waits, without a fixed pause, until everything the editor has sent so far is at the device:
  // the editor sends a marker byte and the device receives it after all that went before. A check
  // of what the device did not get can then fail. The marker counts among the other bytes.
  bool drained() {
    const std::size_t before = device->otherBytes().size();
    if (!form->port().sendBytes(std::vector<std::uint8_t>{kMarker})) return false;
    return kpx::test::waitFor(
        [&] {
          const Bytes other = device->otherBytes();
          return other.size() > before && other.back() == kMarker;
        },
        20000ms);
  }
  // Waits with the event loop running, so the repeat timer ticks.
  template <typename Condition>
  bool waitTicking(Condition condition) {
    return QTest::qWaitFor(condition, 20000);
  }
  static constexpr std::uint8_t kMarker = 0x5A;
};

const Bytes kPressFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x07, 0xFF};
const Bytes kReleaseFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
const QStringList kPressCells{"0A", "AA", "A0", "05", "0C", "00", "FE", "07"};

QStringList hexTexts(const Bytes& bytes) {
  QStringList texts;
  for (const std::uint8_t b : bytes) texts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  return texts;
}

}  // namespace

class TestRecordCommands : public QObject {
  Q_OBJECT

 private slots:
  void clearButtonAsksOnlyAfterTyping();
  void clearDataAlwaysAsksAndMarksModified();
  void copyAndPaste();
  void contactModeButtons();
  void optionBoxesExcludeOnMouseReleaseOnly();
  void switchingDisplayModeClearsTheProject();
  void cancelledSaveKeepsProjectAndMode();

  void keyPressFrameAndRelease_data();
  void keyPressFrameAndRelease();
  void cellLimitAndResult();
  void inertPressStillReopensThePort();
  void repeatSendsKeyPressEveryTick();
  void valueStep_data();
  void valueStep();
  void valueStepAt1200ReadsAWholeReply();
  void shortValueReplyWritesNothingBack();
  void nothingFollowsTheRelease();
  void doubleClickSendsTwice();
  void releaseFrameOnlyAfterAKeyPress();
  void eachRepeatedSendShowsItsOwnReply();
  void noTestBaudShowsNothing();
  void afterCloseItemSendDoesNotReopen();
};

void TestRecordCommands::clearButtonAsksOnlyAfterTyping() {
  EditorFixture f;
  f.newProject();
  auto* clear = f.control<QPushButton>("Button2");
  QTest::mouseClick(clear, Qt::LeftButton);  // nothing selected yet: nothing happens
  QVERIFY(f.prompts.questions.empty());

  f.select(3);
  f.store();
  f.select(3);
  QTest::mouseClick(clear, Qt::LeftButton);
  QVERIFY(f.prompts.questions.empty());
  QVERIFY(allZero(f.project().record(3)));
  QCOMPARE(f.control<QComboBox>("ComboBox3")->currentText(), QStringLiteral("DBCLICK"));

  f.select(4);
  QTest::keyClicks(f.focused(), QStringLiteral("1"));
  f.prompts.answers = {false};
  QTest::mouseClick(clear, Qt::LeftButton);
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QCOMPARE(f.prompts.questions.back().text, kClearQuestion);
  QCOMPARE(f.project().record(4)[rec::kSendMode], std::uint8_t{1});  // still prepared
  QCOMPARE(f.project().record(4)[rec::kRecordIndex], std::uint8_t{0xFF});
  QTest::mouseClick(clear, Qt::LeftButton);  // Yes
  QCOMPARE(f.project().record(4)[rec::kSendMode], std::uint8_t{1});
  QCOMPARE(f.project().record(4)[rec::kRecordIndex], std::uint8_t{0});
  QVERIFY(!f.session().cellsEdited());
  QTest::mouseClick(clear, Qt::LeftButton);  // no question any more
  QCOMPARE(f.prompts.questions.size(), std::size_t{2});
  QVERIFY(allZero(f.project().record(4)));
  QVERIFY(f.project().isModified());
}

void TestRecordCommands::clearDataAlwaysAsksAndMarksModified() {
  EditorFixture f;
  f.newProject();
  f.select(2);
  f.store();
  f.prompts.saveNames = {f.path("a.kpx")};
  QVERIFY(f.form->files().save());
  f.prompts.answers = {false, true};
  f.form->records().clearEntryData();
  QCOMPARE(f.project().record(2)[rec::kInUse], std::uint8_t{1});
  QVERIFY(!f.project().isModified());
  f.form->records().clearEntryData();
  QCOMPARE(f.prompts.questions.size(), std::size_t{2});
  QVERIFY(allZero(f.project().record(2)));
  QVERIFY(f.project().isModified());
  QVERIFY(f.nameField(2)->text().isEmpty());
}

void TestRecordCommands::copyAndPaste() {
  EditorFixture f;
  f.newProject();
  f.select(9);
  f.form->records().pasteEntry();  // paste before any copy: zero bytes carrying the index
  const auto r9 = f.project().record(9);
  QCOMPARE(r9[rec::kRecordIndex], std::uint8_t{9});
  QCOMPARE(r9[rec::kInUse], std::uint8_t{0});
  QCOMPARE(std::count(r9.begin(), r9.end(), 0), std::ptrdiff_t{kpx::kRecordSize - 1});

  f.select(3);
  f.type(0, QStringLiteral("1"));
  f.type(1, QStringLiteral("7E"));
  f.store();
  f.prompts.saveNames = {f.path("b.kpx")};
  QVERIFY(f.form->files().save());
  f.form->records().copyEntry();
  QVERIFY(!f.project().isModified());  // copying changes nothing
  f.select(9);
  f.form->records().pasteEntry();
  QVERIFY(f.prompts.questions.empty());
  const auto r3 = f.project().record(3);
  for (std::size_t b = 0; b < kpx::kRecordSize; ++b)
    if (b != rec::kRecordIndex) QCOMPARE(r9[b], r3[b]);
  QCOMPARE(r9[rec::kRecordIndex], std::uint8_t{9});
  QCOMPARE(f.cell(1)->text(), QStringLiteral("7E"));

  // Onto an entry in use: asked first; No keeps it.
  f.select(3);
  f.type(1, QStringLiteral("11"));
  f.store();
  const Bytes before(r3.begin(), r3.end());
  f.select(9);
  f.form->records().copyEntry();
  f.select(3);
  f.prompts.answers = {false};
  f.form->records().pasteEntry();
  QCOMPARE(f.prompts.questions.back().text, QStringLiteral("目標按鍵已有資料存在，是否覆蓋?"));
  QVERIFY(std::ranges::equal(r3, before));
}

void TestRecordCommands::contactModeButtons() {
  EditorFixture f;
  f.newProject();
  const auto settings = f.project().table().deviceSettings();
  QTest::mouseClick(f.control<QRadioButton>("rbJointSetting3"), Qt::LeftButton);
  QCOMPARE(settings[kpx::dev::kJointSetting], std::uint8_t{2});
  for (int i = kpx::kSecondColumnFirst; i < kpx::kSecondColumnFirst + kpx::kSecondColumnCount; ++i)
    QVERIFY(f.nameField(i)->isEnabled());
  f.select(41);
  QCOMPARE(f.session().currentIndex(), 41);
  QTest::mouseClick(f.control<QRadioButton>("rbJointSetting2"), Qt::LeftButton);
  QCOMPARE(settings[kpx::dev::kJointSetting], std::uint8_t{1});
  QTest::mouseClick(f.control<QRadioButton>("rbJointSetting1"), Qt::LeftButton);
  QCOMPARE(settings[kpx::dev::kJointSetting], std::uint8_t{0});
  for (int i = kpx::kSecondColumnFirst; i < kpx::kSecondColumnFirst + kpx::kSecondColumnCount; ++i)
    QVERIFY(!f.nameField(i)->isEnabled());
  QVERIFY(f.project().isModified());  // a change of record 63 is a change of the project
}

void TestRecordCommands::optionBoxesExcludeOnMouseReleaseOnly() {
  EditorFixture f;
  f.newProject();
  const auto box = [&f](int n) {
    auto* checkBox = f.control<QCheckBox>(QStringLiteral("CheckBox%1").arg(n).toLatin1().constData());
    f.form->scrollArea()->ensureWidgetVisible(checkBox);  // some lie beyond the designed area
    return checkBox;
  };
  const auto ticked = [&] {
    QList<int> on;
    for (int n = 1; n <= 5; ++n)
      if (box(n)->isChecked()) on << n;
    return on;
  };
  QTest::mouseClick(box(2), Qt::LeftButton);
  QCOMPARE(ticked(), QList<int>{2});
  QTest::mouseClick(box(1), Qt::LeftButton);
  QCOMPARE(ticked(), QList<int>{1});
  QTest::mouseClick(box(1), Qt::LeftButton);  // the ticked box: none left
  QCOMPARE(ticked(), QList<int>{});
  QTest::mouseClick(box(5), Qt::LeftButton);
  box(3)->setFocus();
  QTest::keyClick(box(3), Qt::Key_Space);  // the keyboard does not clear the others
  QCOMPARE(ticked(), (QList<int>{3, 5}));
}

void TestRecordCommands::switchingDisplayModeClearsTheProject() {
  EditorFixture f;
  f.newProject();
  f.select(1);
  f.store();
  f.prompts.answers = {false};
  f.form->displayMode().choose(1);
  QCOMPARE(f.prompts.questions.back().text, QStringLiteral("是否儲存變更?"));
  QVERIFY(f.project().record(1)[rec::kInUse] == 0);
  QCOMPARE(f.project().record(20)[rec::kSendMode], std::uint8_t{1});
  QCOMPARE(f.form->windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - NU.vtq"));
  QVERIFY(!f.project().isModified());
  QCOMPARE(f.session().currentIndex(), 1);
  QVERIFY(f.item("ASCII1")->isChecked());
  QVERIFY(!f.item("N161")->isChecked());
  QVERIFY(!f.cell(0)->upperCase());
  QVERIFY(!f.cell(90)->upperCase());

  f.form->displayMode().choose(0);  // not modified: no question
  QCOMPARE(f.prompts.questions.size(), std::size_t{1});
  QVERIFY(f.item("N161")->isChecked());
  QVERIFY(f.cell(83)->upperCase());
  QVERIFY(!f.cell(84)->upperCase());
}

void TestRecordCommands::cancelledSaveKeepsProjectAndMode() {
  EditorFixture f;
  f.newProject();
  f.select(1);
  f.store();
  const kpx::KeyTable before = f.project().table();
  f.prompts.answers = {true};  // save first, then the dialog is cancelled
  f.item("ASCII1")->trigger();
  QCOMPARE(f.prompts.saveRequests.size(), std::size_t{1});
  QVERIFY(std::ranges::equal(f.project().table().bytes(), before.bytes()));
  QCOMPARE(f.session().asciiMode(), 0);
  QVERIFY(f.project().isModified());
  QVERIFY(f.item("N161")->isChecked());
  QVERIFY(!f.item("ASCII1")->isChecked());
  QCOMPARE(f.project().fileName(), QStringLiteral("NU.kpx"));
}

void TestRecordCommands::keyPressFrameAndRelease_data() {
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<Bytes>("keyFrame");  // empty: the bytes go out as they are
  const QStringList press{"0A", "AA", "A0", "05", "0C", "00", "FE", "03"};
  QStringList notPress = press;
  notPress[6] = QStringLiteral("FD");
  QTest::newRow("key press") << press << Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF};
  QTest::newRow("FD is no key press") << notPress << Bytes{};
  QTest::newRow("nine cells") << (press + QStringList{"44"}) << Bytes{};
}

void TestRecordCommands::keyPressFrameAndRelease() {
  QFETCH(QStringList, cells);
  QFETCH(Bytes, keyFrame);
  DeviceFixture f;
  f.enter(0, cells);
  f.press();
  f.release();
  QVERIFY(f.drained());
  if (keyFrame.empty()) {
    QCOMPARE(hexTexts(f.device->otherBytes()), cells + QStringList{"5A"});
    QVERIFY(f.device->keyFrames().empty());
  } else {
    QCOMPARE(f.device->keyFrames(), (std::vector<Bytes>{keyFrame, kReleaseFrame}));
  }
  QVERIFY(f.result().isEmpty());
  QCOMPARE(f.channel.baudRate(), 19200u);
}

void TestRecordCommands::cellLimitAndResult() {
  kpx::sim::SimulatorOptions options;
  options.valueReplyLength = 4;  // any bytes that form no frame get four bytes back
  options.value = 0x4B;
  DeviceFixture f(options);
  QStringList cells;
  for (int k = 0; k < 21; ++k) cells << QStringLiteral("%1").arg(k + 0x10, 2, 16).toUpper();
  f.enter(5, cells);
  f.form->scrollArea()->ensureWidgetVisible(f.control<QCheckBox>("CheckBox2"));
  QTest::mouseClick(f.control<QCheckBox>("CheckBox2"), Qt::LeftButton);
  f.press();
  QCOMPARE(f.channel.baudRate(), 9600u);
  QCOMPARE(hexTexts(f.otherBytes(16)).mid(0, 16), cells.mid(0, 16));
  QVERIFY(f.settled());
  // The reply "a4B\r" as hex.
  if (f.result() != QStringLiteral("6134420D")) QVERIFY(f.pressUntil([&] { return f.result() == "6134420D"; }));
  // Every press sent the first 16 cells, no more.
  const QStringList sent = hexTexts(f.device->otherBytes());
  QCOMPARE(sent.size() % 16, 0);
  for (qsizetype i = 0; i < sent.size(); i += 16) QCOMPARE(sent.mid(i, 16), cells.mid(0, 16));
  f.release();
  QVERIFY(f.result().isEmpty());
}

void TestRecordCommands::inertPressStillReopensThePort() {
  DeviceFixture f;
  f.enter(0, {"01", "02"});
  f.control<QComboBox>("ComboBox1")->setCurrentIndex(8);
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(12);  // "55ms連續碼"
  f.press();
  QCOMPARE(f.channel.baudRate(), 38400u);
  QVERIFY(!f.controller()->repeating());  // no repeat to come
  QVERIFY(f.drained());
  QCOMPARE(f.device->otherBytes(), Bytes{DeviceFixture::kMarker});  // nothing sent at the press
  f.release();
  QCOMPARE(f.channel.baudRate(), 19200u);
  QVERIFY(f.drained());
  QCOMPARE(f.device->otherBytes(), (Bytes{DeviceFixture::kMarker, DeviceFixture::kMarker}));
}

void TestRecordCommands::repeatSendsKeyPressEveryTick() {
  DeviceFixture f;
  f.enter(0, {"0A", "AA", "A0", "05", "0C", "00", "FE", "07"});
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(3);  // a send every 100 ms
  f.press();
  // Nothing at the press: the marker, sent before any tick could run, finds no frame ahead of it.
  QVERIFY(f.drained());
  QVERIFY(f.device->keyFrames().empty());  // the first send comes one period after the press
  QVERIFY(f.waitTicking([&] { return f.device->keyFrames().size() >= 2; }));
  f.release();
  QVERIFY(f.drained());
  const auto frames = f.device->keyFrames();
  QCOMPARE(std::count(frames.begin(), frames.end(), kReleaseFrame), std::ptrdiff_t{1});
  QCOMPARE(frames.back(), kReleaseFrame);
  QCOMPARE(frames.front(), kPressFrame);
}

// Released at "10ms連續碼" after holds around the repeat period: a tick that fell due during the
// release's 30 ms wait used to press the key again after its release. Nothing follows the release.
void TestRecordCommands::nothingFollowsTheRelease() {
  DeviceFixture f;
  f.enter(0, kPressCells);
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(3);
  for (const int holdMs : {230, 250, 270, 290, 310, 330}) {
    const std::size_t before = f.device->keyFrames().size();
    f.press();
    // The hold itself: the first repeat, then the rest of the hold; what is checked waits for the
    // marker below.
    QVERIFY(f.waitTicking([&] { return f.device->keyFrames().size() > before; }));
    QTest::qWait(holdMs - 100);
    f.release();
    QVERIFY(!f.controller()->repeating());
    QVERIFY(f.drained());
    const auto all = f.device->keyFrames();
    const std::vector<Bytes> frames(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    QVERIFY2(!frames.empty(), qPrintable(QString::number(holdMs)));
    QCOMPARE(frames.back(), kReleaseFrame);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) QCOMPARE(frames[i], kPressFrame);
  }
}

// The second press of a double click arrives as a double-click event: it sends like a press.
void TestRecordCommands::doubleClickSendsTwice() {
  DeviceFixture f;
  f.enter(0, kPressCells);
  f.form->scrollArea()->ensureWidgetVisible(f.sendButton());
  QWidget* button = f.sendButton();
  const QPoint at = button->rect().center();
  QTest::mousePress(button, Qt::LeftButton, {}, at);
  QTest::mouseRelease(button, Qt::LeftButton, {}, at);
  QMouseEvent second(QEvent::MouseButtonDblClick, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(button, &second);
  QTest::mouseRelease(button, Qt::LeftButton, {}, at);
  QVERIFY(f.settled());
  QVERIFY(f.drained());
  QCOMPARE(f.device->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame, kPressFrame, kReleaseFrame}));
  QCOMPARE(f.channel.baudRate(), 19200u);
}

// A key press is released once; a later press that sends no key press ends without a release frame.
void TestRecordCommands::releaseFrameOnlyAfterAKeyPress() {
  DeviceFixture f;
  f.enter(0, kPressCells);
  f.press();
  f.release();
  QVERIFY(f.drained());
  QCOMPARE(f.device->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame}));
  // A press that sends nothing ("55ms連續碼"), and one released before its first repeat.
  for (const int item : {12, 11}) {
    f.control<QComboBox>("ComboBox3")->setCurrentIndex(item);
    f.press();
    f.release();
    QVERIFY(f.drained());
    QCOMPARE(f.device->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame}));
  }
}

// Each send of a repeat shows the reply to that send, not everything since the press.
void TestRecordCommands::eachRepeatedSendShowsItsOwnReply() {
  kpx::sim::SimulatorOptions options;
  options.valueReplyLength = 4;  // any bytes that form no frame get "a4B\r" back
  options.value = 0x4B;
  DeviceFixture f(options);
  f.enter(3, {"01"});
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(3);  // every 100 ms
  f.press();
  QVERIFY(f.waitTicking([&] { return f.device->otherBytes().size() >= 3 && !f.result().isEmpty(); }));
  QVERIFY(f.waitTicking([&] { return f.device->otherBytes().size() >= 4 && !f.result().isEmpty(); }));
  QCOMPARE(f.result(), QStringLiteral("6134420D"));
  f.release();
  QVERIFY(f.result().isEmpty());
}

// Without a test baud rate nothing reaches the line, and bytes that came before the press are not
// shown as its reply.
void TestRecordCommands::noTestBaudShowsNothing() {
  DeviceFixture f;
  f.enter(0, {"01", "02"});
  f.device->sendBlock(Bytes{0x31, 0x32, 0x33});
  QVERIFY(kpx::test::waitFor([&] { return f.channel.receivedLength() == 3; }, 20000ms));
  f.control<QComboBox>("ComboBox1")->setCurrentIndex(-1);
  f.press();
  QVERIFY(!f.channel.running());
  QVERIFY(f.result().isEmpty());
  f.release();
  QCOMPARE(f.channel.baudRate(), 19200u);
  QVERIFY(f.drained());
  QCOMPARE(f.device->otherBytes(), Bytes{DeviceFixture::kMarker});
}

// After "Close" the port stays closed: the press says so once, the release does not reopen it.
void TestRecordCommands::afterCloseItemSendDoesNotReopen() {
  DeviceFixture f;
  f.enter(0, kPressCells);
  f.item("N14")->trigger();
  f.prompts.messages.clear();
  f.press();
  f.release();
  QVERIFY(!f.channel.running());
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.prompts.messages[0].text, QStringLiteral("連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。"));
  QVERIFY(f.result().isEmpty());
  f.form->portMenu().choosePort(1);
  QVERIFY(f.channel.running());
  QVERIFY(f.drained());
  QVERIFY(f.device->keyFrames().empty());
}

void TestRecordCommands::valueStep_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<bool>("up");
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QByteArray>("written");  // characters 6 and 7 of the write-back
  QTest::newRow("7F up 16") << 0x7F << true << 16 << "143" << QByteArray("8F");
  QTest::newRow("FA up 16 clamps") << 0xFA << true << 16 << "255" << QByteArray("FF");
  QTest::newRow("05 down 9 clamps") << 0x05 << false << 9 << "0" << QByteArray("00");
  QTest::newRow("step 0") << 0x33 << false << 0 << "51" << QByteArray("33");
}

void TestRecordCommands::valueStep() {
  QFETCH(int, value);
  QFETCH(bool, up);
  QFETCH(int, step);
  QFETCH(QString, shown);
  QFETCH(QByteArray, written);
  kpx::sim::SimulatorOptions options;
  options.valueReplyLength = 12;
  options.value = static_cast<std::uint8_t>(value);
  DeviceFixture f(options);
  f.enter(6, {"52"});
  f.control<QCheckBox>(up ? "CheckBox4" : "CheckBox5")->setChecked(true);
  f.control<QComboBox>("ComboBox4")->setCurrentIndex(step);
  QVERIFY(f.pressUntil([&] { return f.result() != QStringLiteral("無效"); }));
  QCOMPARE(f.result(), shown);
  QVERIFY(kpx::test::waitFor([&] { return f.device->writeBacks().size() == 1; }, 3000ms));
  const Bytes frame = f.device->writeBacks().front();
  QCOMPARE(frame.size(), std::size_t{9});
  QCOMPARE(frame[3], std::uint8_t{'W'});
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.data()) + 6, 2), written);
  QCOMPARE(frame[8], std::uint8_t{'\r'});
  f.release();

  // Repeating: a clamped value stops the repeat after its write-back; otherwise it goes on.
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(3);
  f.press();
  const bool clamps = shown == "255" || shown == "0";
  // A clamping value stops after the first tick's write-back; the others go on tick after tick.
  const std::size_t awaited = clamps ? 2 : 3;
  QVERIFY(f.waitTicking([&] { return f.device->writeBacks().size() >= awaited; }));
  // The repeat stopped itself after the clamped write-back: no tick can come any more.
  if (clamps) QTRY_VERIFY(!f.controller()->repeating());
  else QVERIFY(f.controller()->repeating());
  f.release();
  QVERIFY(f.drained());
  const std::size_t writeBacks = f.device->writeBacks().size();
  if (clamps) QCOMPARE(writeBacks, std::size_t{2});
  else QVERIFY2(writeBacks >= 3, qPrintable(QString::number(writeBacks)));
}

// At 1200 baud a device that answers at once takes 75 ms to put its nine bytes on the line: the
// value step waits for them (50 ms after they are whole) and shows the value.
void TestRecordCommands::valueStepAt1200ReadsAWholeReply() {
  kpx::sim::SimulatorOptions options;
  options.valueReplyLength = 9;
  options.value = 0x7F;
  options.baud = 1200;
  DeviceFixture f(options, true);
  f.enter(6, {"52"});
  f.control<QComboBox>("ComboBox1")->setCurrentIndex(0);  // "1200"
  QCOMPARE(f.control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("1200"));
  f.control<QCheckBox>("CheckBox4")->setChecked(true);
  f.control<QComboBox>("ComboBox4")->setCurrentIndex(16);
  QVERIFY2(f.pressUntil([&] { return f.result() != QStringLiteral("無效"); }),
           qPrintable(f.control<QLineEdit>("Edit118")->toolTip()));
  QCOMPARE(f.result(), QStringLiteral("143"));
  QVERIFY(kpx::test::waitFor([&] { return f.device->writeBacks().size() == 1; }, 3000ms));
  const Bytes frame = f.device->writeBacks().front();
  QCOMPARE(frame, (Bytes{'a', 'b', 'c', 'W', 'e', 'f', '8', 'F', '\r'}));
  f.release();
}

void TestRecordCommands::shortValueReplyWritesNothingBack() {
  // The tooltip says what came within the wait (60 ms at 9600 8N1) and when each byte came.
  const struct {
    int length;
    const char* toolTip;
  } cases[] = {
      {0, "^TX 送完後 60 毫秒內沒有收到任何位元組；回寫數值需要 9 個位元組，未回寫。$"},
      {5, "^TX 送完後 60 毫秒內收到 5 個位元組：61（第 [0-9]+ 毫秒） 62（第 [0-9]+ 毫秒） 37（第 [0-9]+ 毫秒） "
          "46（第 [0-9]+ 毫秒） 0D（第 [0-9]+ 毫秒）；回寫數值需要 9 個位元組，未回寫。$"},
  };
  for (const auto& [length, toolTip] : cases) {
    kpx::sim::SimulatorOptions options;
    options.valueReplyLength = length;
    DeviceFixture f(options);
    f.enter(6, {"52"});
    f.control<QCheckBox>("CheckBox4")->setChecked(true);
    int presses = 0;
    const QRegularExpression wanted(QString::fromUtf8(toolTip));
    QVERIFY(f.pressUntil([&] {
      ++presses;
      return wanted.match(f.control<QLineEdit>("Edit118")->toolTip()).hasMatch();
    }));
    QCOMPARE(f.result(), QStringLiteral("無效"));
    f.release();
    QVERIFY(f.drained());
    // The requests only, nothing written back (and the marker).
    Bytes expected(static_cast<std::size_t>(presses), 0x52);
    expected.push_back(DeviceFixture::kMarker);
    QCOMPARE(f.device->otherBytes(), expected);
  }
}

QTEST_MAIN(TestRecordCommands)
#include "test_record_commands.moc"
