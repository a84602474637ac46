// The ways out of the editor while "發" is held, on the program's forms with COM1 on a
// pseudo-terminal whose far end is the device simulator: the close box, the shutdown signals and
// the end of the message loop each put the release frame on the line after the press frame and
// leave the port at 19200 8N1 before the editor goes on to end.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

#include "app/exit_paths.h"
#include "app/forms.h"
#include "app/held_send_script.h"
#include "app/shutdown_signals.h"
#include "device_simulator.h"
#include "editor/controllers/test_send_controller.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"
#include "ui_fixture.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

const Bytes kPressFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF};
const Bytes kReleaseFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
const QStringList kKeyPressCells{"0A", "AA", "A0", "05", "0C", "00", "FE", "03"};
constexpr int kSendOnce = 1;           // "一次碼"
constexpr int kRepeatEvery100Ms = 3;   // "10ms連續碼"
constexpr int kTestBaud9600 = 5;

// The forms with COM1 on the simulator's pseudo-terminal and "發" held on entry 6.
struct HeldLine {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> sim;
  kpx::test::ScriptedPrompts prompts;
  kpx::app::ExitPrompts exitPrompts{prompts};
  kpx::serial::SerialChannel channel;
  std::unique_ptr<kpx::ApplicationForms> app;

  HeldLine() {
    for (int port = 2; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(), QByteArrayLiteral("/nonexistent/kpx-exit"));
    kpx::sim::SimulatorOptions options;
    options.pace = false;
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    sim->start();
    qputenv("KPX_COM1", QByteArray::fromStdString(pty.slavePath()));
    app = std::make_unique<kpx::ApplicationForms>(exitPrompts, channel);
    window().show();
  }
  ~HeldLine() {
    app.reset();
    if (sim) sim->stop();
  }
  // The cable is pulled: no side of the line is left open at the device's end.
  void vanish() {
    sim.reset();
    pty.closeMaster();
  }
  MainWindow& window() const { return app->forms().mainWindow; }
  kpx::TestSendController& testSend() const { return *window().findChild<kpx::TestSendController*>(); }
  template <typename T>
  T* control(const char* name) const {
    return window().clientArea()->findChild<T*>(QString::fromLatin1(name));
  }
  QPushButton* sendButton() const { return control<QPushButton>("Button3"); }

  // The key-press entry pressed with the mouse and not released; true once the device saw the press.
  bool holdKey(int sendMode) const {
    QTest::mouseClick(window().nameFields()[6], Qt::LeftButton, {}, QPoint(5, 5));
    for (int k = 0; k < kKeyPressCells.size(); ++k) window().dataCells()[static_cast<std::size_t>(k)]->setText(kKeyPressCells[k]);
    control<QComboBox>("ComboBox3")->setCurrentIndex(sendMode);
    control<QComboBox>("ComboBox1")->setCurrentIndex(kTestBaud9600);
    window().scrollArea()->ensureWidgetVisible(sendButton());
    QTest::mousePress(sendButton(), Qt::LeftButton);
    return QTest::qWaitFor([this] { return sim->keyFrames().size() >= 1; }, 20000);
  }
  // The port as the release leaves it: open at 19200 8N1.
  bool atNormalSettings() const {
    const kpx::serial::LineSettings s = channel.settings();
    return channel.running() && s.baud == 19200 && s.byteSize == 8 && s.parity == kpx::serial::kParityNone &&
           s.stopBits == kpx::serial::kStopOne;
  }
  bool deviceSawTheRelease() const {
    return QTest::qWaitFor([this] { return sim->keyFrames().size() >= 2; }, 20000) &&
           sim->keyFrames() == std::vector<Bytes>{kPressFrame, kReleaseFrame};
  }
};

}  // namespace

class TestExitPaths : public QObject {
  Q_OBJECT

 private slots:
  void closeBoxReleasesTheKey_data();
  void closeBoxReleasesTheKey();
  void signalsReleaseTheKeyBeforeTheWindowCloses_data();
  void signalsReleaseTheKeyBeforeTheWindowCloses();
  void endOfTheMessageLoopReleasesTheKey();
  void nothingHeldNothingSent();
  void aSignalShowsNoBoxWhenThePortCannotBeReopened();
  void theCloseBoxStillShowsThatBox();
  void heldSendScriptIsReadStrictly_data();
  void heldSendScriptIsReadStrictly();
};

void TestExitPaths::closeBoxReleasesTheKey_data() {
  QTest::addColumn<int>("sendMode");
  QTest::addColumn<int>("answer");  // to the question about the unsaved typing
  QTest::addColumn<bool>("closes");
  QTest::newRow("once, discarded") << kSendOnce << int(kpx::Answer::Discard) << true;
  QTest::newRow("repeat every 100 ms, discarded") << kRepeatEvery100Ms << int(kpx::Answer::Discard) << true;
  QTest::newRow("once, close cancelled") << kSendOnce << int(kpx::Answer::Cancel) << false;
}

// The close box (the window system's close request): when the close returns the release frame
// was written and the port is back at 19200 8N1, before the question about the unsaved typing and
// whatever its answer; the button's own release afterwards adds nothing.
void TestExitPaths::closeBoxReleasesTheKey() {
  QFETCH(int, sendMode);
  QFETCH(int, answer);
  QFETCH(bool, closes);
  HeldLine line;
  QVERIFY(line.holdKey(sendMode));
  QVERIFY(!line.atNormalSettings());
  line.prompts.threeWayAnswers = {static_cast<kpx::Answer>(answer)};
  QVERIFY(line.window().windowHandle());
  line.window().windowHandle()->close();
  QCOMPARE(line.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(line.window().isVisible(), !closes);
  QVERIFY(!line.testSend().keyPressSent());
  QVERIFY(!line.testSend().repeating());
  QVERIFY(line.testSend().idle());
  QVERIFY(line.atNormalSettings());
  QVERIFY(line.deviceSawTheRelease());

  // The mouse button comes up later: no second release, no reopening.
  QSignalSpy cleared(&line.testSend(), &kpx::TestSendController::resultCleared);
  QTest::mouseRelease(line.sendButton(), Qt::LeftButton);
  QVERIFY(line.testSend().idle());
  QCOMPARE(cleared.count(), 0);
  QVERIFY(line.atNormalSettings());
  QCOMPARE(line.sim->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame}));
}

void TestExitPaths::signalsReleaseTheKeyBeforeTheWindowCloses_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGHUP") << SIGHUP;
}

// A signal: the release is done before the recovery file is written and the window closes.
void TestExitPaths::signalsReleaseTheKeyBeforeTheWindowCloses() {
  QFETCH(int, signalNumber);
  HeldLine line;
  kpx::app::ShutdownSignals shutdownSignals;
  QVERIFY(shutdownSignals.isActive());
  int flushes = 0;
  bool releasedAtFlush = false;
  kpx::app::connectExitPaths(*qGuiApp, shutdownSignals, line.window(), line.exitPrompts, [&] {
    ++flushes;
    releasedAtFlush = !line.testSend().keyPressSent() && line.testSend().idle() && line.atNormalSettings();
  });
  QVERIFY(line.holdKey(kSendOnce));
  QCOMPARE(::raise(signalNumber), 0);
  QTRY_VERIFY_WITH_TIMEOUT(!line.window().isVisible(), 20000);
  QCOMPARE(flushes, 1);
  QVERIFY(releasedAtFlush);
  QVERIFY(line.window().closedWithoutQuestions());
  QVERIFY(line.deviceSawTheRelease());
}

// The message loop ended from elsewhere (the session's quit after a logout): the release comes
// as the loop ends, though the window was never closed.
void TestExitPaths::endOfTheMessageLoopReleasesTheKey() {
  HeldLine line;
  kpx::app::ShutdownSignals shutdownSignals;
  kpx::app::connectExitPaths(*qGuiApp, shutdownSignals, line.window(), line.exitPrompts, [] {});
  QVERIFY(line.holdKey(kSendOnce));
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(line.window().isVisible());
  QVERIFY(line.testSend().idle());
  QVERIFY(line.atNormalSettings());
  QVERIFY(line.deviceSawTheRelease());
}

// Nothing held: the close sends nothing and leaves the port as it was.
void TestExitPaths::nothingHeldNothingSent() {
  HeldLine line;
  QVERIFY(line.atNormalSettings());
  line.window().windowHandle()->close();
  QVERIFY(!line.window().isVisible());
  QVERIFY(line.atNormalSettings());
  QCOMPARE(line.sim->keyFrames(), std::vector<Bytes>{});
}

// The device left the line while the key was held: the release cannot reopen the port. Ended by a
// signal the editor shows no box about it (nobody is there to answer, and the box would hold the
// end up); the prompts are shown again afterwards.
void TestExitPaths::aSignalShowsNoBoxWhenThePortCannotBeReopened() {
  HeldLine line;
  kpx::app::ShutdownSignals shutdownSignals;
  QVERIFY(shutdownSignals.isActive());
  kpx::app::connectExitPaths(*qGuiApp, shutdownSignals, line.window(), line.exitPrompts, [] {});
  QVERIFY(line.holdKey(kSendOnce));
  line.vanish();
  // The receive thread's notice that the device is gone, the one message before the end.
  QTRY_COMPARE_WITH_TIMEOUT(line.prompts.messages.size(), std::size_t{1}, 20000);
  QCOMPARE(::raise(SIGTERM), 0);
  QTRY_VERIFY_WITH_TIMEOUT(!line.window().isVisible(), 20000);
  QVERIFY(line.testSend().idle());
  QVERIFY(!line.channel.running());
  QCOMPARE(line.prompts.messages.size(), std::size_t{1});
  QVERIFY(!line.exitPrompts.quiet());
  line.exitPrompts.message(QStringLiteral("x"), QString(), kpx::PromptIcon::Information);
  QCOMPARE(line.prompts.messages.size(), std::size_t{2});
}

// The close box has the user at the window: the failed reopening is said in its box as the button's
// release says it.
void TestExitPaths::theCloseBoxStillShowsThatBox() {
  HeldLine line;
  QVERIFY(line.holdKey(kSendOnce));
  line.vanish();
  QTRY_COMPARE_WITH_TIMEOUT(line.prompts.messages.size(), std::size_t{1}, 20000);
  line.prompts.threeWayAnswers = {kpx::Answer::Discard};
  line.window().windowHandle()->close();
  QVERIFY(!line.window().isVisible());
  QCOMPARE(line.prompts.messages.size(), std::size_t{2});
  QVERIFY2(line.prompts.messages[1].text.contains(QStringLiteral("COM1")), qPrintable(line.prompts.messages[1].text));
}

void TestExitPaths::heldSendScriptIsReadStrictly_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("entry");
  QTest::addColumn<QStringList>("cells");
  QTest::newRow("entry and cells") << "6 0A AA A0" << 6 << QStringList{"0A", "AA", "A0"};
  QTest::newRow("blanks around") << "  0   41 " << 0 << QStringList{"41"};
  QTest::newRow("last entry") << "62 01" << 62 << QStringList{"01"};
  QTest::newRow("settings record") << "63 01" << -1 << QStringList{};
  QTest::newRow("negative") << "-1 01" << -1 << QStringList{};
  QTest::newRow("no cells") << "6" << -1 << QStringList{};
  QTest::newRow("not a number") << "x 01" << -1 << QStringList{};
  QTest::newRow("empty") << "" << -1 << QStringList{};
  QStringList cells48;
  for (int k = 0; k < 48; ++k) cells48 << QStringLiteral("01");
  QTest::newRow("48 cells") << "1 " + cells48.join(' ') << 1 << cells48;
  QTest::newRow("49 cells") << "1 " + cells48.join(' ') + " 01" << -1 << QStringList{};
}

void TestExitPaths::heldSendScriptIsReadStrictly() {
  QFETCH(QString, text);
  QFETCH(int, entry);
  QFETCH(QStringList, cells);
  const std::optional<kpx::app::HeldSendScript> script = kpx::app::parseHeldSendScript(text);
  QCOMPARE(script.has_value(), entry >= 0);
  if (!script) return;
  QCOMPARE(script->entry, entry);
  QCOMPARE(script->cells, cells);
}

QTEST_MAIN(TestExitPaths)
#include "test_exit_paths.moc"
