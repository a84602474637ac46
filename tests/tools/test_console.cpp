// The test console over a pseudo-terminal against the device simulator: blocks shown, matched and
// answered, the answer window, "清除", the baud rate on activation and close, and the end of the
// console's watch.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

#include "pty_pair.h"
#include "app/forms.h"
#include "device_simulator.h"
#include "editor/main_window.h"
#include "protocol/console_match.h"
#include "serial/serial_channel.h"
#include "tools/serial_settings_dialogs.h"
#include "tools/test_console.h"
#include "ui_fixture.h"

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

namespace {

const QString kNoMatch = QStringLiteral("测试数据正确     ");
constexpr int kTestBaudItem9600 = 5;
constexpr int kTestBaudItem19200 = 7;

// The key field, the received-data box and the answer field as one text: what a test waits for.
QString view(const QString& key, const QString& received, const QString& answer) {
  return QStringLiteral("key [%1] received [%2] answer [%3]").arg(key, received, answer);
}

// The entries of the fixture table. Entries 0 and 1 stay empty (FF cells).
struct Entry {
  int index;
  Bytes tx;              // from cell 0
  Bytes rx;              // from cell 48
  std::uint8_t checkOption = 0;
  Bytes second = {};     // the second TX string, at cell 16 or 32 by the check option
};

Bytes sixteenRx() {
  Bytes rx;
  for (std::uint8_t b = 0x30; b < 0x40; ++b) rx.push_back(b);
  return rx;
}

const Entry kEntries[] = {
    {2, {0x03, 0x41, 0x42, 0x43}, {0x02, 0x4F, 0x4B}},
    {5, {0x03, 0x41, 0x42, 0x43, 0x44}, {0x01, 0x35}},
    {7, {0x09, 0x11, 0x22}, sixteenRx()},
    {9, {0x02, 0x51, 0x52}, {0x01, 0x39}, 1, {0x02, 0x61, 0x62}},
    {11, {0x02, 0x71, 0x72}, {0x01, 0x3B}, 2, {0x02, 0x7A, 0x7B}},
    {12, {0x02, 0xE0, 0xE1}, {}},
    {14, {0x4F, 0x4E, 0x21}, {0x4F, 0x4B}},
};

// The program's forms with COM1 on a pseudo-terminal whose other end is the simulated device, and
// the fixture entries stored in both the editor's table and the device.
struct Bench {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  std::unique_ptr<kpx::ApplicationForms> app;

  explicit Bench(kpx::sim::SimulatorOptions options = {}) {
    for (int port = 1; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(),
              port == 1 ? QByteArray::fromStdString(pty.slavePath()) : QByteArrayLiteral("/nonexistent/kpx-console"));
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    device->start();
    app = std::make_unique<kpx::ApplicationForms>(prompts, channel);
    for (const Entry& e : kEntries) store(e);
  }
  ~Bench() {
    app.reset();
    device->stop();
  }

  MainWindow& window() const { return app->forms().mainWindow; }
  TestConsole& console() const { return app->forms().console; }

  // The entry goes into the editor's project (set up anew, as if opened) and into the device.
  void store(const Entry& e) {
    kpx::session::Project& project = window().project();
    kpx::session::ProjectContents contents = project.contents();
    kpx::RecordSpan r = contents.table.record(static_cast<std::size_t>(e.index));
    r[kpx::rec::kInUse] = kpx::kInUseMark;
    r[kpx::rec::kCheckOption] = e.checkOption;
    std::copy(e.tx.begin(), e.tx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
    std::copy(e.rx.begin(), e.rx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
    if (e.checkOption != 0) {
      const auto start = static_cast<int>(e.checkOption == 1 ? kpx::protocol::kSecondStringCell16
                                                               : kpx::protocol::kSecondStringCell32);
      std::copy(e.second.begin(), e.second.end(), r.begin() + kpx::cell::byteOffset(start));
    }
    project.replace(contents, project.fileName(), false);
    kpx::sim::StoredRecord stored{};
    std::copy_n(r.begin() + kpx::rec::kDeviceFirst, stored.size(), stored.begin());
    device->storeRecord(static_cast<std::size_t>(e.index), stored);
  }

  QComboBox* testBaudList() const { return window().clientArea()->findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
  QString field(const char* name) const {
    return console().findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }
  QString key() const { return field("Edit1"); }
  QString baud() const { return field("Edit2"); }
  QString answer() const { return field("Edit9"); }
  QString received() const { return console().findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText(); }
  QString shown() const { return view(key(), received(), answer()); }

  // "Test" in the main menu; the console is active and watches the line.
  bool open() const {
    window().findChild<QAction*>(QStringLiteral("N9"))->trigger();
    if (!QTest::qWaitForWindowActive(&console())) return false;
    return QTest::qWaitFor([this] { return console().listening(); });
  }

  std::size_t blocksSent() const { return device->exchanges().size(); }
  Bytes answerTo(std::size_t block) const {
    const auto exchanges = device->exchanges();
    return block < exchanges.size() ? exchanges[block].answer : Bytes{};
  }
  // Waits until the line is quiet, without a fixed pause: the device sends a probe block that no
  // entry holds; once the console has handled it (one watch handles blocks in order, so every
  // answer to an earlier block has gone out), the editor sends a marker, and once the device has
  // the marker, everything the console sent before is in. The probe's answer is the marker alone.
  bool drained() {
    static const Bytes kProbe{0x55};
    static const Bytes kMarker{0xEE};
    const std::size_t probe = blocksSent();
    device->sendBlock(kProbe);
    const QString probeText =
        QString::fromStdString(kpx::protocol::consoleBytesText(kProbe, window().session().asciiMode() != 0));
    if (!QTest::qWaitFor([&] { return blocksSent() == probe + 1 && received().endsWith(probeText) &&
                                      channel.receivedLength() == 0; }, 20000))
      return false;
    window().port().sendBytes(kMarker);
    if (!QTest::qWaitFor([&] { return !answerTo(probe).empty(); }, 20000)) return false;
    return answerTo(probe) == kMarker;
  }
  bool settingsAre(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) const {
    const kpx::serial::LineSettings& s = channel.settings();
    return channel.running() && s.baud == baud && s.byteSize == byteSize && s.parity == parity &&
           s.stopBits == stopBits;
  }
};

}  // namespace

class ConsoleTest : public QObject {
  Q_OBJECT

 private slots:
  void formShape();
  void answersTheMatchingEntry();
  void blocks_data();
  void blocks();
  void withinTheAnswerWindow_data();
  void withinTheAnswerWindow();
  void answerWindowEnds();
  void clearKeepsTheAnswerWindow();
  void pacedBlockIsTakenWhole();
  void longBlockIsCutToTheWorkAreas();
  void baudOnActivationAndClose_data();
  void baudOnActivationAndClose();
  void baudDialogClosingReactivatesWithOneWatch();
  void reopenedRightAfterCloseRunsOneWatch();
  void nothingHandledAfterClose();
  void noTestBaudSelected();
  void destroyedWhileABlockArrives();
  void entriesNotInUseAreNotAnswered();
  void afterCloseItemThePortStaysClosed();
};

void ConsoleTest::formShape() {
  Bench b;
  TestConsole& c = b.console();
  QCOMPARE(c.windowTitle(), QStringLiteral("测试-回传资料"));
  QCOMPARE(c.pos(), QPoint(202, 249));
  QCOMPARE(c.windowModality(), Qt::ApplicationModal);
  const struct {
    const char* name;
    QRect geometry;
  } fields[] = {{"Edit2", {52, 12, 49, 21}},
                {"Edit1", {172, 12, 49, 21}},
                {"RichEdit1", {48, 56, 261, 89}},
                {"Edit9", {48, 164, 261, 21}},
                {"Button2", {152, 196, 75, 25}},
                {"Button1", {236, 196, 75, 25}}};
  for (const auto& f : fields) {
    QWidget* w = c.findChild<QWidget*>(QString::fromLatin1(f.name));
    QVERIFY2(w, f.name);
    QCOMPARE(w->geometry(), f.geometry);
  }
  for (const char* name : {"Edit1", "Edit2", "Edit9"}) QVERIFY(c.findChild<QLineEdit*>(name)->isReadOnly());
  QVERIFY(c.findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->isReadOnly());
  QCOMPARE(c.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("清除"));
  QCOMPARE(c.findChild<QPushButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("更改鲍率"));
  QVERIFY(!c.listening());
}

// Entry 2 holds TX 03 41 42 43 and RX 02 4F 4B; entries 0 and 1 are empty.
void ConsoleTest::answersTheMatchingEntry() {
  Bench b;
  QVERIFY(b.open());
  QVERIFY(b.device->sendEntryTx(2));
  QTRY_COMPARE(b.shown(), view("2", "03 41 42 43 ", "02 4F 4B "));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
  QCOMPARE(b.channel.receivedLength(), 0);
  QVERIFY(b.drained());
  QCOMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));  // once
}

void ConsoleTest::blocks_data() {
  QTest::addColumn<Bytes>("block");
  QTest::addColumn<bool>("ascii");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("received");
  QTest::addColumn<QString>("answerText");
  QTest::addColumn<Bytes>("answer");
  // Entries 2 and 5 both begin 03 41 42 43.
  QTest::newRow("lowest index wins") << Bytes{0x03, 0x41, 0x42} << false << "2" << "03 41 42 " << "02 4F 4B "
                                     << Bytes{0x02, 0x4F, 0x4B};
  QTest::newRow("one byte") << Bytes{0x03} << false << "2" << "03 " << "02 4F 4B " << Bytes{0x02, 0x4F, 0x4B};
  QTest::newRow("only the longer entry") << Bytes{0x03, 0x41, 0x42, 0x43, 0x44} << false << "5" << "03 41 42 43 44 "
                                         << "01 35 " << Bytes{0x01, 0x35};
  QTest::newRow("sixteen RX bytes")
      << Bytes{0x09, 0x11, 0x22} << false << "7" << "09 11 22 "
      << "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F " << sixteenRx();
  QTest::newRow("entry without RX bytes") << Bytes{0x02, 0xE0, 0xE1} << false << "12" << "02 E0 E1 " << ""
                                          << Bytes{};
  QTest::newRow("matches nothing") << Bytes{0x55, 0x66} << false << "" << "55 66 " << kNoMatch << Bytes{};
  QTest::newRow("ASCII mode") << Bytes{0x4F, 0x4E, 0x21} << true << "14" << "O N ! " << "O K "
                              << Bytes{0x4F, 0x4B};
}

void ConsoleTest::blocks() {
  QFETCH(Bytes, block);
  QFETCH(bool, ascii);
  QFETCH(QString, key);
  QFETCH(QString, received);
  QFETCH(QString, answerText);
  QFETCH(Bytes, answer);
  Bench b;
  b.window().session().setAsciiMode(ascii ? 1 : 0);
  QVERIFY(b.open());
  b.device->sendBlock(block);
  QTRY_COMPARE(b.shown(), view(key, received, answerText));
  if (!answer.empty()) QTRY_COMPARE(b.answerTo(0), answer);
  QVERIFY(b.drained());
  QCOMPARE(b.answerTo(0), answer);
  QCOMPARE(b.channel.receivedLength(), 0);
}

// Right after entry 9 was answered, the next blocks are compared with the second TX strings and
// shown below a "," line, and none is answered.
void ConsoleTest::withinTheAnswerWindow_data() {
  QTest::addColumn<Bytes>("block");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("answerText");
  QTest::newRow("CheckOption 1: cells 16 on") << Bytes{0x02, 0x61, 0x62} << "9" << "01 39 ";
  QTest::newRow("CheckOption 2: cells 32 on") << Bytes{0x02, 0x7A, 0x7B} << "11" << "01 39 ";
  QTest::newRow("other entries: cells 0 on") << Bytes{0x03, 0x41} << "2" << "01 39 ";
  // A block that matches nothing leaves the key field as the answer left it.
  QTest::newRow("matches nothing") << Bytes{0x55} << "9" << kNoMatch;
  // The first string of an entry with a second one is not looked at now.
  QTest::newRow("first string of entry 9") << Bytes{0x02, 0x51, 0x52} << "9" << kNoMatch;
}

void ConsoleTest::withinTheAnswerWindow() {
  QFETCH(Bytes, block);
  QFETCH(QString, key);
  QFETCH(QString, answerText);
  Bench b;
  QVERIFY(b.open());
  QVERIFY(b.device->sendEntryTx(9));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x01, 0x39}));
  b.device->sendBlock(block);
  const QString second = QString::fromStdString(kpx::protocol::consoleBytesText(block, false));
  QTRY_COMPARE(b.shown(), view(key, QStringLiteral("02 51 52 \n,\n") + second, answerText));
  QVERIFY(b.drained());
  QCOMPARE(b.blocksSent(), std::size_t{3});  // the answered block, the second one, the probe
  QCOMPARE(b.answerTo(0), (Bytes{0x01, 0x39}));
  QVERIFY(b.answerTo(1).empty());
}

void ConsoleTest::answerWindowEnds() {
  Bench b;
  QVERIFY(b.open());
  QVERIFY(b.device->sendEntryTx(9));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x01, 0x39}));
  QTest::qWait(1300);
  QVERIFY(b.device->sendEntryTx(9, kpx::protocol::kSecondStringCell16));
  QTRY_COMPARE(b.shown(), view("", "02 61 62 ", kNoMatch));
  // The window is over: the first string is answered again.
  QVERIFY(b.device->sendEntryTx(9));
  QTRY_COMPARE(b.answerTo(2), (Bytes{0x01, 0x39}));
}

void ConsoleTest::clearKeepsTheAnswerWindow() {
  Bench b;
  QVERIFY(b.open());
  QVERIFY(b.device->sendEntryTx(9));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x01, 0x39}));
  QTest::mouseClick(b.console().findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  QVERIFY(b.key().isEmpty());
  QVERIFY(b.answer().isEmpty());
  QVERIFY(b.received().isEmpty());
  QVERIFY(b.device->sendEntryTx(9, kpx::protocol::kSecondStringCell16));
  QTRY_COMPARE(b.shown(), view("9", ",\n02 61 62 ", ""));
  QVERIFY(b.drained());
  QVERIFY(b.answerTo(1).empty());
}

// At 1200 baud eight bytes take 67 ms, longer than the 30 ms pause: the block must still be taken
// whole, not cut where the pause ended with the rest thrown away.
void ConsoleTest::pacedBlockIsTakenWhole() {
  kpx::sim::SimulatorOptions options;
  options.baud = 1200;
  Bench b(options);
  QVERIFY(b.open());
  const Bytes block{0x03, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
  b.store({20, block, {0x01, 0x20}});
  b.device->sendBlock(block, true);
  QTRY_COMPARE(b.shown(), view("20", "03 41 42 43 44 45 46 47 ", "01 20 "));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x01, 0x20}));
  QVERIFY(b.drained());
  QCOMPARE(b.answerTo(0), (Bytes{0x01, 0x20}));
}

// 200 bytes: compared and shown in the first 96, shown while growing in the first 80.
void ConsoleTest::longBlockIsCutToTheWorkAreas() {
  Bench b;
  QVERIFY(b.open());
  Bytes block(200);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x80 + i);
  const auto text = [&](std::size_t n) {
    return QString::fromStdString(kpx::protocol::consoleBytesText(std::span(block).first(n), false));
  };
  b.device->sendBlock(block);
  QTRY_COMPARE(b.shown(), view("", text(kpx::protocol::kMatchWorkArea), kNoMatch));
  QTRY_COMPARE(b.channel.receivedLength(), 0);
  QVERIFY(b.drained());
  QVERIFY(b.answerTo(0).empty());
}

// The baud dialog's choice: its four list items, or no dialog at all.
struct DialogChoice {
  const char* baud;
  const char* parity;
  const char* dataBits;
  const char* stopBits;
};
Q_DECLARE_METATYPE(DialogChoice)

namespace {
struct PortSettings {
  std::uint32_t baud;
  std::uint8_t byteSize;
  std::uint8_t parity;
  std::uint8_t stopBits;
};
}  // namespace
Q_DECLARE_METATYPE(PortSettings)

void ConsoleTest::baudOnActivationAndClose_data() {
  QTest::addColumn<int>("testBaudItem");
  QTest::addColumn<QString>("baudText");
  QTest::addColumn<std::optional<DialogChoice>>("dialog");
  QTest::addColumn<PortSettings>("whileOpen");  // after activation and the dialog, if any
  QTest::addColumn<PortSettings>("afterClose");
  using kpx::serial::kParityEven, kpx::serial::kParityNone, kpx::serial::kStopOne, kpx::serial::kStopTwo;
  const PortSettings standard{19200, 8, kParityNone, kStopOne};
  const DialogChoice even7Two19200{"19200", "偶数(Even)", "7 bits", "2 bits"};
  const DialogChoice even7Two38400{"38400", "偶数(Even)", "7 bits", "2 bits"};
  QTest::newRow("9600") << kTestBaudItem9600 << "9600" << std::optional<DialogChoice>{}
                        << PortSettings{9600, 8, kParityNone, kStopOne} << standard;
  QTest::newRow("19200") << kTestBaudItem19200 << "19200" << std::optional<DialogChoice>{} << standard << standard;
  // The console's baud rule looks at the baud rate only: the dialog's other settings stay.
  // Any setting that differs from the load's is put back on close, not the baud rate alone: the
  // next load must not go out at 7E2.
  QTest::newRow("19200, dialog 19200 7E2")
      << kTestBaudItem19200 << "19200" << std::optional<DialogChoice>(even7Two19200)
      << PortSettings{19200, 7, kParityEven, kStopTwo} << standard;
  QTest::newRow("19200, dialog 38400 7E2") << kTestBaudItem19200 << "19200"
                                           << std::optional<DialogChoice>(even7Two38400) << standard << standard;
  QTest::newRow("9600, dialog 19200 7E2") << kTestBaudItem9600 << "9600"
                                          << std::optional<DialogChoice>(even7Two19200)
                                          << PortSettings{9600, 8, kParityNone, kStopOne} << standard;
}

void ConsoleTest::baudOnActivationAndClose() {
  QFETCH(int, testBaudItem);
  QFETCH(QString, baudText);
  QFETCH(std::optional<DialogChoice>, dialog);
  QFETCH(PortSettings, whileOpen);
  QFETCH(PortSettings, afterClose);
  Bench b;
  QVERIFY(b.settingsAre(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne));
  b.testBaudList()->setCurrentIndex(testBaudItem);
  QVERIFY(b.open());
  QCOMPARE(b.baud(), baudText);
  QVERIFY(b.settingsAre(baudText.toUInt(), 8, kpx::serial::kParityNone, kpx::serial::kStopOne));
  if (dialog) {
    QTest::mouseClick(b.console().findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    BaudDialog& baudDialog = b.app->forms().baudDialog;
    QVERIFY(QTest::qWaitForWindowActive(&baudDialog));
    const auto choose = [](QComboBox* list, const char* item) {
      list->setCurrentIndex(list->findText(QString::fromUtf8(item)));
      return list->currentIndex() >= 0;
    };
    QVERIFY(choose(baudDialog.baudList(), dialog->baud));
    QVERIFY(choose(baudDialog.parityList(), dialog->parity));
    QVERIFY(choose(baudDialog.dataBitsList(), dialog->dataBits));
    QVERIFY(choose(baudDialog.stopBitsList(), dialog->stopBits));
    baudDialog.applyBaud();
    QVERIFY(!baudDialog.isVisible());
    // The console is active again and has put its own baud text back.
    QVERIFY(QTest::qWaitForWindowActive(&b.console()));
    QTRY_COMPARE(b.baud(), baudText);
  }
  QVERIFY(b.settingsAre(whileOpen.baud, whileOpen.byteSize, whileOpen.parity, whileOpen.stopBits));
  b.console().close();
  QVERIFY(b.settingsAre(afterClose.baud, afterClose.byteSize, afterClose.parity, afterClose.stopBits));
  QVERIFY(b.prompts.messages.empty());
}

// The baud dialog reopens the port at another rate; when it closes, the console is active again,
// puts the test rate back and keeps its one watch.
void ConsoleTest::baudDialogClosingReactivatesWithOneWatch() {
  Bench b;
  QVERIFY(b.open());
  QTest::mouseClick(b.console().findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  BaudDialog& dialog = b.app->forms().baudDialog;
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
  dialog.baudList()->setCurrentIndex(dialog.baudList()->findText(QStringLiteral("38400")));
  dialog.applyBaud();
  QVERIFY(QTest::qWaitForWindowActive(&b.console()));
  QTRY_COMPARE(b.baud(), QStringLiteral("9600"));
  QVERIFY(b.settingsAre(9600, 8, kpx::serial::kParityNone, kpx::serial::kStopOne));
  QVERIFY(b.console().listening());
  // One watch: the block is answered once.
  QVERIFY(b.device->sendEntryTx(2));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
  QVERIFY(b.drained());
  QCOMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
}

// Shown again right after a close: the watch stopped at the close and one new watch runs.
void ConsoleTest::reopenedRightAfterCloseRunsOneWatch() {
  Bench b;
  QVERIFY(b.open());
  b.console().close();
  QVERIFY(!b.console().listening());
  b.window().tools().showTestConsole();
  QVERIFY(QTest::qWaitForWindowActive(&b.console()));
  QTRY_VERIFY(b.console().listening());
  QVERIFY(b.device->sendEntryTx(2));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
  QVERIFY(b.drained());
  QCOMPARE(b.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
}

void ConsoleTest::nothingHandledAfterClose() {
  Bench b;
  QVERIFY(b.open());
  QVERIFY(b.device->sendEntryTx(5));
  QTRY_COMPARE(b.answerTo(0), (Bytes{0x01, 0x35}));
  b.console().close();
  const QString shown = b.received();
  QVERIFY(b.device->sendEntryTx(2));
  QTRY_COMPARE(b.channel.receivedLength(), 4);
  QVERIFY(!b.console().listening());
  QCoreApplication::processEvents();
  // Neither shown, matched nor answered, and the bytes are still counted.
  QCOMPARE(b.received(), shown);
  QCOMPARE(b.key(), QStringLiteral("5"));
  QCOMPARE(b.channel.receivedLength(), 4);
  QVERIFY(b.answerTo(1).empty());
}

// Without a selected test baud rate the activation stops with a conversion error.
void ConsoleTest::noTestBaudSelected() {
  Bench b;
  b.testBaudList()->setCurrentIndex(-1);
  b.window().tools().showTestConsole();
  QVERIFY(QTest::qWaitForWindowActive(&b.console()));
  QTRY_COMPARE(b.prompts.messages.size(), std::size_t{1});
  // The activation has run (it posts itself once when shown): no second message can follow.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCOMPARE(b.prompts.messages.size(), std::size_t{1});
  QCOMPARE(b.prompts.messages[0].text, QStringLiteral("'' is not a valid integer value"));
  QCOMPARE(b.prompts.messages[0].caption, QStringLiteral("KSV R-7B52K"));
  QVERIFY(b.baud().isEmpty());
  QVERIFY(!b.console().listening());
  QVERIFY(b.settingsAre(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne));
}

// The program ends while the console is following a block: the console and its watch go at once.
void ConsoleTest::destroyedWhileABlockArrives() {
  Bench b;
  QVERIFY(b.open());
  b.device->sendBlock(Bytes(300, 0x41), true);
  QTRY_VERIFY(b.channel.receivedLength() > 0);
  b.app.reset();
  // The device is still there and the line still carries bytes to nobody.
  QVERIFY(b.device->online());
}

// A new project: every entry is free and its cells hold 00. A 00 byte on the line is no entry's TX:
// it is shown as matching nothing and gets no answer (it used to get sixteen 00 bytes).
void ConsoleTest::entriesNotInUseAreNotAnswered() {
  Bench b;
  b.window().newProject();
  b.prompts.messages.clear();
  QVERIFY(!b.window().project().table().inUse(0));
  QCOMPARE(b.window().project().table().record(0)[kpx::cell::byteOffset(0)], std::uint8_t{0x00});
  QVERIFY(b.open());
  b.device->sendBlock(Bytes{0x00});
  QTRY_COMPARE(b.shown(), view("", "00 ", kNoMatch));
  QVERIFY(b.drained());
  QVERIFY(b.answerTo(0).empty());
}

// After "Close" in the port menu the console does not reopen the port behind the user's back: one
// message says it is closed, and closing the console leaves it closed.
void ConsoleTest::afterCloseItemThePortStaysClosed() {
  Bench b;
  b.window().findChild<QAction*>(QStringLiteral("N14"))->trigger();
  QVERIFY(!b.channel.running());
  b.window().tools().showTestConsole();
  QVERIFY(QTest::qWaitForWindowActive(&b.console()));
  QTRY_COMPARE(b.prompts.messages.size(), std::size_t{1});
  QCOMPARE(b.prompts.messages[0].text, QStringLiteral("連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。"));
  QVERIFY(!b.channel.running());
  b.console().close();
  QVERIFY(!b.channel.running());
  QCOMPARE(b.prompts.messages.size(), std::size_t{1});
  // Choosing the port again opens it as before.
  b.window().portMenu().choosePort(1);
  QVERIFY(b.settingsAre(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne));
}

QTEST_MAIN(ConsoleTest)
#include "test_console.moc"
