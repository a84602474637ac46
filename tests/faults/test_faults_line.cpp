// Faults on the serial line, over a real pseudo-terminal against the device simulator: the device
// vanishes during a load, a test send and while the test console waits; the other side floods the
// port while the console is open and while the load waits. Each case checks what the user sees,
// that nothing in the project was lost, and that the editor works again once a device is back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "pty_pair.h"
#include "load_texts.h"
#include "ui_fixture.h"
#include "app/forms.h"
#include "device_simulator.h"
#include "document/project_file.h"
#include "protocol/console_match.h"
#include "protocol/frames.h"
#include "protocol/test_send.h"
#include "serial/serial_channel.h"
#include "tools/test_console.h"
#include "transfer/load_dialog.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
namespace proto = kpx::protocol;

using namespace kpx::test;  // the load texts

namespace {

const QString kCannotOpenPort = QStringLiteral("無法開啟 COM 連接埠");
// The one notice that the device left the line while the port was open.
bool isDeviceGoneNotice(const QString& text) {
  return text.startsWith(QStringLiteral("連接埠 COM1 (")) && text.contains(QStringLiteral("已中斷連線"));
}

constexpr std::size_t kFloodSize = 1 << 20;
constexpr std::uint8_t kFloodByte = 0x55;  // neither "O" nor part of any identity or entry
constexpr int kTestBaudItem38400 = 8;
constexpr int kTestBaudItem19200 = 7;
constexpr int kRepeatEvery100Ms = 3;

// The entries of the project, each with TX cells and an answer in its first RX row.
struct Entry {
  std::size_t index;
  Bytes tx;
  Bytes rx;
};
const Entry kEntries[] = {
    {2, {0x03, 0x41, 0x42, 0x43}, {0x02, 0x4F, 0x4B}},
    {6, {0x02, 0x51, 0x52}, {0x01, 0x39}},
    {40, {0x01, 0x77}, {0x01, 0x30}},
};

// One keypad on the master of a pseudo-terminal. The test keeps the master too, to flood the line
// from the device's side and to pull the device off the line for good.
struct Device {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> sim;

  explicit Device(kpx::sim::SimulatorOptions options = {}) {
    options.pace = false;
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    sim->start();
  }
  ~Device() {
    if (sim) sim->stop();
  }
  // The cable is pulled: no side of the line is left open at the device's end.
  void vanish() {
    sim.reset();
    pty.closeMaster();
  }
  int recordsHeld() const {
    const auto records = sim->records();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); }));
  }
};

// Writes 1 MB from the device's side in pieces, fast enough to fill the editor's receive buffer
// many times over and long enough (half a second at least) to cover the waits it is aimed at.
class Flood {
 public:
  Flood(kpx::test::PtyPair& pty, std::function<bool()> startWhen) {
    thread_ = std::thread([this, &pty, startWhen = std::move(startWhen)] {
      if (!kpx::test::waitFor(startWhen, 30s)) return;
      started_ = true;
      const Bytes piece(4096, kFloodByte);
      for (std::size_t sent = 0; sent < kFloodSize && pty.ok(); sent += piece.size()) {
        if (!pty.write(piece)) break;
        written_ += piece.size();
        std::this_thread::sleep_for(2ms);
      }
      finished_ = true;
    });
  }
  ~Flood() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool started() const { return started_; }
  bool finished() const { return finished_; }
  std::size_t written() const { return written_; }

 private:
  std::thread thread_;
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::size_t> written_{0};
};

// The program's forms with COM1 on the device's pseudo-terminal, and a project of a few entries
// that is modified and not saved.
struct Line {
  std::unique_ptr<Device> device;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  std::unique_ptr<kpx::ApplicationForms> app;
  kpx::KeyTable project;

  explicit Line(kpx::sim::SimulatorOptions options = {}) {
    for (int port = 2; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(), QByteArrayLiteral("/nonexistent/kpx-faults"));
    device = std::make_unique<Device>(options);
    qputenv("KPX_COM1", QByteArray::fromStdString(device->pty.slavePath()));
    app = std::make_unique<kpx::ApplicationForms>(prompts, channel);
    window().show();
    window().newProject();
    kpx::session::Project& edited = window().project();
    kpx::session::ProjectContents contents = edited.contents();
    for (const Entry& e : kEntries) storeEntry(contents.table, e);
    edited.replace(contents, edited.fileName(), edited.untitled());
    edited.markUnsaved();
    project = edited.table();
    prompts.messages.clear();
  }
  ~Line() {
    app.reset();
    device.reset();
  }

  MainWindow& window() const { return app->forms().mainWindow; }
  LoadDialog& loadDialog() const { return app->forms().loadDialog; }
  TestConsole& console() const { return app->forms().console; }
  template <typename T>
  T* control(const char* name) const {
    return window().clientArea()->findChild<T*>(QString::fromLatin1(name));
  }

  static void storeEntry(kpx::KeyTable& table, const Entry& e) {
    kpx::RecordSpan r = table.record(e.index);
    r[kpx::rec::kInUse] = kpx::kInUseMark;
    // As the store leaves it: every cell that holds nothing is FF.
    std::fill(r.begin() + kpx::cell::byteOffset(0), r.begin() + kpx::cell::byteOffset(kpx::cell::kCount), kpx::kEmptyByte);
    std::copy(e.tx.begin(), e.tx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
    std::copy(e.rx.begin(), e.rx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
  }
  void giveDeviceTheEntries() const {
    for (const Entry& e : kEntries) {
      kpx::sim::StoredRecord stored{};
      const auto r = window().project().table().record(e.index);
      std::copy_n(r.begin() + kpx::rec::kDeviceFirst, stored.size(), stored.begin());
      device->sim->storeRecord(e.index, stored);
    }
  }

  // A new keypad is plugged in and the user picks COM1 again in the port menu.
  void plugInAnotherDevice(kpx::sim::SimulatorOptions options = {}) {
    auto next = std::make_unique<Device>(options);
    qputenv("KPX_COM1", QByteArray::fromStdString(next->pty.slavePath()));
    window().portMenu().choosePort(1);
    device = std::move(next);
  }

  QLabel* loadLabel() const { return loadDialog().findChild<QLabel*>(QStringLiteral("Label1")); }
  QPushButton* loadButton() const { return loadDialog().findChild<QPushButton*>(QStringLiteral("Button1")); }
  // "載入", then the outcome the dialog shows.
  QString load() const {
    window().loads().start();
    if (!QTest::qWaitFor([this] { return loadButton()->isVisible(); }, kOutcomeLimitMs)) return QStringLiteral("(none)");
    return loadLabel()->text();
  }
  void confirmLoad() const { QTest::mouseClick(loadButton(), Qt::LeftButton); }

  // Nothing of the project was lost: every entry as it was, still marked as not saved.
  bool entriesKept() const {
    for (std::size_t i = 0; i < kpx::kDeviceSettingsIndex; ++i)
      if (!std::ranges::equal(project.record(i), window().project().table().record(i))) return false;
    return window().project().isModified() && window().project().fileName().toStdString() == kpx::kDefaultFileName;
  }
  // The device holds every record as the project makes it.
  bool deviceHoldsTheProject() const {
    // The layout of a record write (frame bytes 6..115), read against the table itself: the index,
    // record bytes 3..107 of an entry in use (FF otherwise), its byte 108, 01 01 without an advanced
    // file, its byte 111 (FF otherwise).
    const auto records = device->sim->records();
    for (std::size_t i = 0; i < kpx::kRecordCount; ++i) {
      if (!records[i]) return false;
      const kpx::sim::StoredRecord& got = *records[i];
      const auto record = window().project().table().record(i);
      const bool inUse = record[0] == 1;
      if (got[0] != i || got[107] != 0x01 || got[108] != 0x01) return false;
      for (std::size_t k = 1; k <= 105; ++k)
        if (got[k] != (inUse ? record[k + 2] : 0xFF)) return false;
      if (inUse && (got[106] != record[108] || got[109] != record[111])) return false;
      if (!inUse && got[109] != 0xFF) return false;
    }
    return true;
  }
  QStringList messages() const {
    QStringList texts;
    for (const auto& m : prompts.messages) texts << m.text;
    return texts;
  }

  // The console, open and watching the line.
  bool openConsole() const {
    window().tools().showTestConsole();
    if (!QTest::qWaitForWindowActive(&console())) return false;
    return QTest::qWaitFor([this] { return console().listening(); });
  }
  QString consoleField(const char* name) const {
    return console().findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }
  QString consoleReceived() const { return console().findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText(); }
  Bytes answerTo(std::size_t block) const {
    const auto exchanges = device->sim->exchanges();
    return block < exchanges.size() ? exchanges[block].answer : Bytes{};
  }

  // "發": the entry's TX bytes in the cells, the button pressed and released with the mouse.
  QPushButton* sendButton() const { return control<QPushButton>("Button3"); }
  void selectWithTx(int entry, const QStringList& texts) const {
    QTest::mouseClick(window().nameFields()[static_cast<std::size_t>(entry)], Qt::LeftButton, {}, QPoint(5, 5));
    for (int k = 0; k < texts.size(); ++k) window().dataCells()[static_cast<std::size_t>(k)]->setText(texts[k]);
  }
  void press() const {
    window().scrollArea()->ensureWidgetVisible(sendButton());
    QTest::mousePress(sendButton(), Qt::LeftButton);
  }
  // The release, and everything it does (the release frame, its wait, the reopening) done.
  void release() const {
    QTest::mouseRelease(sendButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([this] { return window().findChild<kpx::TestSendController*>()->idle(); }, 20000);
  }
  QString result() const { return control<QLineEdit>("Edit118")->text(); }
};

}  // namespace

class TestFaultsLine : public QObject {
  Q_OBJECT

 private slots:
  void deviceVanishesDuringTheLoad();
  void deviceVanishesDuringATestSend();
  void floodWhileTheLoadWaits_data();
  void floodWhileTheLoadWaits();
  void floodWhileTheConsoleIsOpen();
  void deviceVanishesWhileTheConsoleWaits();
};

// The load stops with the no-answer text; the records already sent stay in the device, the project
// stays as it was, and once a device is back the whole load goes through.
void TestFaultsLine::deviceVanishesDuringTheLoad() {
  Line line;
  line.window().loads().start();
  QVERIFY2(QTest::qWaitFor([&] { return line.device->sim->recordWrites() >= 10; }, kOutcomeLimitMs),
           qPrintable(QStringLiteral("%1 record writes, label \"%2\"")
                          .arg(line.device->sim->recordWrites())
                          .arg(line.loadLabel()->text())));
  line.device->vanish();
  QVERIFY(QTest::qWaitFor([&] { return line.loadButton()->isVisible(); }, kOutcomeLimitMs));
  QCOMPARE(line.loadLabel()->text(), kNoAnswer);
  // The receive thread ended with the line, without a line error: the editor says once that the
  // device is gone and shows the port closed.
  QTRY_VERIFY(!line.channel.receiving());
  QTRY_COMPARE(line.messages().size(), 1);
  QVERIFY2(isDeviceGoneNotice(line.messages()[0]), qPrintable(line.messages()[0]));
  QVERIFY(!line.channel.running());
  QVERIFY(line.entriesKept());
  line.confirmLoad();
  QVERIFY(!line.loadDialog().isVisible());
  QCOMPARE(line.messages().size(), 1);

  line.prompts.messages.clear();
  line.plugInAnotherDevice();
  QCOMPARE(line.messages(), QStringList());
  QCOMPARE(line.load(), kSuccess);
  QVERIFY(line.deviceHoldsTheProject());
  QVERIFY(line.entriesKept());
}

// The device goes while "發" is held with a repeat running: the ticks go on into the dead port
// without harm, the release empties the result field and reports that COM1 cannot be reopened.
void TestFaultsLine::deviceVanishesDuringATestSend() {
  kpx::sim::SimulatorOptions options;
  options.valueReplyLength = 9;  // the device answers what is no frame, so a send shows a reply
  Line line(options);
  const QStringList tx{"0A", "AA", "A0", "05", "0C", "00", "FE", "07"};
  line.selectWithTx(6, tx);
  line.control<QComboBox>("ComboBox3")->setCurrentIndex(kRepeatEvery100Ms);
  line.control<QComboBox>("ComboBox1")->setCurrentIndex(kTestBaudItem19200);
  line.press();
  QVERIFY(QTest::qWaitFor([&] { return line.device->sim->keyFrames().size() >= 2; }, 5000));
  auto* timer1 = line.window().findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(timer1);
  QSignalSpy ticks(timer1, &QTimer::timeout);
  line.device->vanish();
  // Three more ticks, all into a port whose other end is gone.
  QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 10000);
  QTRY_VERIFY(line.window().testSend().keyPressSent());  // set again 30 ms after each key frame
  line.release();

  QCOMPARE(line.result(), QString());
  // The editor said once that the device is gone; the release's reopen fails in one box with
  // the reason.
  const QStringList shown = line.messages();
  QCOMPARE(shown.size(), 2);
  QVERIFY2(isDeviceGoneNotice(shown[0]), qPrintable(shown[0]));
  QVERIFY2(shown[1].startsWith(QStringLiteral("Can't open COM1")), qPrintable(shown[1]));
  QCOMPARE(shown[1].split(QLatin1Char('\n'))[1], kCannotOpenPort);
  QVERIFY2(shown[1].contains(QStringLiteral("原因：")), qPrintable(shown[1]));
  QVERIFY(!line.channel.running());
  // The repeat stopped with the release: nothing more is attempted. A probe with the repeat's
  // period shows three periods have gone through the event loop, where a live repeat would tick.
  QVERIFY(!timer1->isActive());
  const qsizetype ticksAtRelease = ticks.count();
  QTimer probe;
  probe.setInterval(100);
  QSignalSpy probed(&probe, &QTimer::timeout);
  probe.start();
  QTRY_VERIFY_WITH_TIMEOUT(probed.count() >= 3, 10000);
  QCOMPARE(ticks.count(), ticksAtRelease);
  QCOMPARE(line.messages().size(), 2);
  // The cells still hold what was typed, the entries are as they were.
  for (int k = 0; k < tx.size(); ++k) QCOMPARE(line.window().dataCells()[static_cast<std::size_t>(k)]->text(), tx[k]);
  QVERIFY(line.entriesKept());

  // With a device back on COM1 the same entry goes out again and its reply is shown.
  line.prompts.messages.clear();
  line.plugInAnotherDevice(options);
  line.control<QComboBox>("ComboBox3")->setCurrentIndex(1);
  line.selectWithTx(6, {"31", "32", ""});  // cell 2 emptied: two bytes go out
  line.press();
  QTRY_COMPARE(line.result(), QStringLiteral("61626364656637460D"));  // "abcdef", 7F as two digits, CR
  line.release();
  QCOMPARE(line.result(), QString());
  QCOMPARE(line.device->sim->otherBytes(), (Bytes{0x31, 0x32}));
  QCOMPARE(line.messages(), QStringList());
}

void TestFaultsLine::floodWhileTheLoadWaits_data() {
  QTest::addColumn<bool>("duringHandshake");
  QTest::addColumn<QString>("outcome");
  QTest::addColumn<int>("recordsHeld");
  // The flood fills the reply to the identity request: not the identity.
  QTest::newRow("handshake pause") << true << kWrongVersion << 0;
  // After five records the device stops answering and the flood takes its place: twice no "OK".
  QTest::newRow("acknowledgement wait") << false << kFailed << 5;
}

void TestFaultsLine::floodWhileTheLoadWaits() {
  QFETCH(bool, duringHandshake);
  QFETCH(QString, outcome);
  QFETCH(int, recordsHeld);
  kpx::sim::SimulatorOptions options;
  if (duringHandshake) options.faults.noAnswer = true;
  else options.faults.dropAfterRecords = recordsHeld;
  Line line(options);
  line.window().port().closePort();
  line.window().port().openPort(38400, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  const kpx::KeyTable before = line.window().project().table();

  kpx::sim::DeviceSimulator& sim = *line.device->sim;
  Flood flood(line.device->pty, [&] { return duringHandshake ? sim.identityRequests() > 0 : !sim.online(); });
  QCOMPARE(line.load(), outcome);
  QVERIFY(flood.started());
  QCOMPARE(line.device->recordsHeld(), recordsHeld);
  flood.join();
  QVERIFY(flood.finished());
  QCOMPARE(flood.written(), kFloodSize);
  // The receive buffer took what it holds and let the rest go; the window stayed usable.
  QVERIFY(line.channel.droppedBytes() > 0);
  QVERIFY(line.channel.receivedLength() <= static_cast<std::int32_t>(kpx::serial::kReceiveBufferSize));
  QVERIFY(line.entriesKept());
  if (duringHandshake) QVERIFY(std::ranges::equal(before.bytes(), line.window().project().table().bytes()));
  QCOMPARE(line.messages(), QStringList());
  line.confirmLoad();

  line.plugInAnotherDevice();
  QCOMPARE(line.load(), kSuccess);
  QVERIFY(line.deviceHoldsTheProject());
}

// 1 MB arrives at 38400 baud while the console is open: it shows blocks cut to its work areas,
// and once the line is quiet again it answers the next entry as ever.
void TestFaultsLine::floodWhileTheConsoleIsOpen() {
  Line line;
  line.giveDeviceTheEntries();
  line.control<QComboBox>("ComboBox1")->setCurrentIndex(kTestBaudItem38400);
  QVERIFY(line.openConsole());
  QCOMPARE(line.channel.baudRate(), 38400u);
  QCOMPARE(line.consoleField("Edit2"), QStringLiteral("38400"));

  Flood flood(line.device->pty, [] { return true; });
  QVERIFY(QTest::qWaitFor([&] { return flood.finished(); }, 60000));
  flood.join();
  QCOMPARE(flood.written(), kFloodSize);
  QVERIFY(line.channel.droppedBytes() > 0);
  // The flood is handled and gone: the console took the last block and dropped it.
  QTRY_COMPARE_WITH_TIMEOUT(line.channel.receivedLength(), 0, 10000);
  QCOMPARE(line.consoleField("Edit9"), QStringLiteral("测试数据正确     "));
  QVERIFY(line.consoleReceived().startsWith(QStringLiteral("55 55 55 ")));
  QVERIFY(line.consoleReceived().size() <= 3 * static_cast<int>(proto::kMatchWorkArea) + 2);
  QVERIFY(line.console().listening());

  // No flood block matched, so nothing was answered and no answer window is open: the next block
  // is a first string however soon it comes.
  QCOMPARE(line.device->sim->otherBytes(), Bytes{});
  QVERIFY(line.device->sim->sendEntryTx(2));
  QTRY_COMPARE(line.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
  QTRY_COMPARE(line.consoleField("Edit1"), QStringLiteral("2"));
  QCOMPARE(line.consoleField("Edit9"), QStringLiteral("02 4F 4B "));

  line.console().close();
  QVERIFY(!line.console().listening());
  QCOMPARE(line.channel.baudRate(), 19200u);
  QVERIFY(line.channel.running());
  QCOMPARE(line.messages(), QStringList());
  QVERIFY(line.entriesKept());
}

// The device goes while the console waits for a block: the console keeps watching the silent port,
// the console closes normally, and with a device back it answers again.
void TestFaultsLine::deviceVanishesWhileTheConsoleWaits() {
  Line line;
  line.giveDeviceTheEntries();
  line.control<QComboBox>("ComboBox1")->setCurrentIndex(kTestBaudItem19200);
  QVERIFY(line.openConsole());
  QVERIFY(line.device->sim->sendEntryTx(6));
  QTRY_COMPARE(line.answerTo(0), (Bytes{0x01, 0x39}));
  line.device->vanish();
  QTRY_VERIFY(!line.channel.receiving());
  QTRY_COMPARE(line.messages().size(), 1);  // the editor says once that the device is gone
  QVERIFY2(isDeviceGoneNotice(line.messages()[0]), qPrintable(line.messages()[0]));
  // The console goes on watching the silent port: its steps keep coming.
  auto* stepTimer = line.console().findChild<QTimer*>(QStringLiteral("consoleStepTimer"));
  QVERIFY(stepTimer);
  QSignalSpy steps(stepTimer, &QTimer::timeout);
  QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 3, 10000);
  QVERIFY(line.console().listening());
  QCOMPARE(line.consoleField("Edit1"), QStringLiteral("6"));
  QCOMPARE(line.messages().size(), 1);
  line.prompts.messages.clear();

  line.console().close();
  QVERIFY(!line.console().listening());
  QCOMPARE(line.messages(), QStringList());  // 19200 already: the port is not reopened
  QVERIFY(line.entriesKept());

  line.plugInAnotherDevice();
  line.giveDeviceTheEntries();
  QVERIFY(line.openConsole());
  QVERIFY(line.device->sim->sendEntryTx(2));
  QTRY_COMPARE(line.answerTo(0), (Bytes{0x02, 0x4F, 0x4B}));
  line.console().close();
  QVERIFY(!line.console().listening());
  QCOMPARE(line.messages(), QStringList());
}

QTEST_MAIN(TestFaultsLine)
#include "test_faults_line.moc"
