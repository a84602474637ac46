// Widget tests of the load dialog over a real pseudo-terminal against the device simulator.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "pty_pair.h"
#include "device_simulator.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "protocol/frames.h"
#include "serial/serial_channel.h"
#include "load_texts.h"
#include "transfer/load_dialog.h"
#include "ui_fixture.h"

using namespace std::chrono_literals;
namespace proto = kpx::protocol;

using namespace kpx::test;  // the load texts

namespace {

// Index of a frame byte inside what the device stores (frame bytes 6..115).
constexpr std::size_t stored(std::size_t frameOffset) { return frameOffset - proto::kFrameIndex; }

constexpr std::array<std::size_t, 3> kRecordsInUse{0, 9, 62};

bool isInUseInTest(std::size_t index) {
  return std::find(kRecordsInUse.begin(), kRecordsInUse.end(), index) != kRecordsInUse.end();
}

// The editor on COM1, a pseudo-terminal whose other end the simulator holds; the dialog linked to it.
struct Rig {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  std::unique_ptr<MainWindow> main;
  LoadDialog* dialog = nullptr;  // the load controller's

  explicit Rig(const kpx::sim::Faults& faults = {}) {
    kpx::sim::SimulatorOptions options;
    options.faults = faults;
    // Well clear of the 30 ms pause after each frame: on a busy machine the pause may end a few
    // milliseconds late, and an answer that starts inside it is rightly discarded.
    options.acknowledgeDelay = 100ms;
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();  // the simulator holds the only master: dropping off the line is real
    device->start();
    qputenv("KPX_COM1", QByteArray::fromStdString(pty.slavePath()));
    main = std::make_unique<MainWindow>(prompts, channel);
    dialog = &main->loads().dialog();

    setUp([](kpx::session::ProjectContents&) {});
  }
  // The project: the test records in use, the rest cleared, and `change` applied; set up as an
  // opened file would leave it.
  template <typename Change>
  void setUp(Change&& change) const {
    kpx::test::replaceProject(main->project(), [&change](kpx::session::ProjectContents& contents) {
      kpx::project::clearTable(contents.table);
      for (std::size_t i : kRecordsInUse) {
        auto record = contents.table.record(i);
        record[kpx::rec::kInUse] = kpx::kInUseMark;
        for (std::size_t b = kpx::rec::kDeviceFirst; b <= kpx::rec::kDeviceLast; ++b)
          record[b] = static_cast<std::uint8_t>(3 * i + b);
      }
      change(contents);
    });
  }
  // The project's three values and AdvancedFileOpen, as an opened file brings them.
  void setValues(bool advancedFileOpen, std::int32_t onValue1, std::int32_t offValue, std::int32_t onValue2) const {
    setUp([&](kpx::session::ProjectContents& c) {
      c.advancedFileOpen = advancedFileOpen;
      c.settings.onValue1 = onValue1;
      c.settings.offValue = offValue;
      c.settings.onValue2 = onValue2;
    });
  }
  ~Rig() {
    dialog = nullptr;
    main.reset();
    channel.close();
    device->stop();
  }

  QLabel* label() const { return dialog->findChild<QLabel*>(QStringLiteral("Label1")); }
  QLabel* progress() const { return dialog->findChild<QLabel*>(QStringLiteral("lblProgress")); }
  QPushButton* button() const { return dialog->findChild<QPushButton*>(QStringLiteral("Button1")); }
  void setField(const char* name, const QString& text) const {
    main->clientArea()->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
  }
  // Waits until everything the editor sent so far is at the device: a marker byte sent last
  // reaches it after all that went before.
  bool drained() const {
    const std::size_t before = device->otherBytes().size();
    if (!main->port().sendBytes(std::vector<std::uint8_t>{0x5A})) return false;
    return kpx::test::waitFor([&] { return device->otherBytes().size() > before; }, std::chrono::seconds(20));
  }
  int recordsHeld() const {
    const auto records = device->records();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); }));
  }
};

// Samples the dialog from a timer of its own while a load runs. A tick is proof that the event loop
// ran at that moment; what the tick sees tells which part of the exchange it ran in. A dialog that
// paused inside a handler would let no tick see the identity request sent but unanswered, or the
// download begun but not finished.
struct LoadWatch {
  QTimer timer;
  QStringList labelTexts;  // Label1's texts in the order seen, each once per change
  QStringList progressTexts;
  int ticksInHandshakePause = 0;
  int ticksMidDownload = 0;

  explicit LoadWatch(const Rig& rig) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this, &rig] {
      const QString text = rig.label()->text();
      if (labelTexts.isEmpty() || labelTexts.last() != text) labelTexts << text;
      if (rig.progress()->isVisible() && !progressTexts.contains(rig.progress()->text()))
        progressTexts << rig.progress()->text();
      const int writes = rig.device->recordWrites();
      if (text == kConnecting && rig.device->identityRequests() == 1) ++ticksInHandshakePause;
      if (text == kLoading && writes > 0 && writes < static_cast<int>(kpx::kRecordCount)) ++ticksMidDownload;
    });
    timer.start();
  }
};

struct FaultRow {
  const char* name;
  void (*set)(kpx::sim::Faults&);
  const QString* label;
  bool handshakePasses;
  int recordsInDevice;
};

const FaultRow kFaultRows[] = {
    {"silent device", [](kpx::sim::Faults& f) { f.noAnswer = true; }, &kNoAnswer, false, 0},
    {"another model", [](kpx::sim::Faults& f) { f.wrongIdentity = true; }, &kWrongVersion, false, 0},
    {"record 2 refused twice",
     [](kpx::sim::Faults& f) {
       f.refuseRecord = 2;
       f.refuseTimes = 2;
     },
     &kFailed, true, 2},
    {"device gone after three records", [](kpx::sim::Faults& f) { f.dropAfterRecords = 3; }, &kNoAnswer, true, 3},
};

}  // namespace

class TestLoadDialog : public QObject {
  Q_OBJECT

 private slots:
  void dialogAtRest();
  void writeValuesFromTheMainWindow_data();
  void writeValuesFromTheMainWindow();
  void fullLoadKeepsTheWindowLive();
  void failedLoadsReportInTheLabel_data();
  void failedLoadsReportInTheLabel();
  void closedPortEndsWithNoAnswer();
  void everyShowingStartsAgain();
};

void TestLoadDialog::dialogAtRest() {
  Rig rig;
  QCOMPARE(rig.dialog->objectName(), QStringLiteral("LoadDialog"));
  QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("訊息"));
  QCOMPARE(rig.dialog->size(), QSize(270, 124));
  QCOMPARE(rig.dialog->minimumSize(), rig.dialog->maximumSize());
  QVERIFY(!(rig.dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(rig.label()->text(), QStringLiteral("硬體裝置連接中..."));
  QCOMPARE(rig.label()->pos(), QPoint(8, 8));
  QCOMPARE(rig.label()->font().family(), QStringLiteral("新細明體"));
  QCOMPARE(rig.label()->font().pixelSize(), 12);
  QCOMPARE(rig.button()->text(), QStringLiteral("確定"));
  QCOMPARE(rig.button()->geometry(), QRect(104, 104, 73, 17));
  QVERIFY(!rig.button()->isVisibleTo(rig.dialog));
  QVERIFY(!rig.progress()->isVisibleTo(rig.dialog));
  for (const char* name : {"Timer2", "Timer3"}) {
    const auto* timer = rig.dialog->findChild<QTimer*>(QLatin1String(name));
    QVERIFY2(timer && !timer->isActive() && timer->interval() == 50, name);
  }
  // Nothing is sent before the dialog is shown: pending events run, then a marker goes out and
  // reaches the device with no identity request ahead of it.
  QCoreApplication::processEvents();
  QVERIFY(rig.drained());
  QCOMPARE(rig.device->identityRequests(), 0);
}

void TestLoadDialog::writeValuesFromTheMainWindow_data() {
  QTest::addColumn<bool>("advancedFileOpen");
  QTest::addColumn<QList<int>>("fileValues");   // the project's three values, as a file brought them
  QTest::addColumn<QStringList>("fieldTexts");  // then typed into Edit183, Edit184, Edit185; none when empty
  QTest::addColumn<QByteArray>("values");       // the three bytes that go with each record write
  QTest::newRow("numbers keep their low 8 bits")
      << true << QList<int>{12, 300, 255} << QStringList{} << QByteArray("\x0C\x2C\xFF", 3);
  QTest::newRow("typed: empty and words are 255, a plus sign is allowed")
      << false << QList<int>{1, 2, 3} << QStringList{"", "x7", "+5"} << QByteArray("\xFF\xFF\x05", 3);
  QTest::newRow("negative and wide numbers")
      << true << QList<int>{-2, 256, 1000} << QStringList{} << QByteArray("\xFE\x00\xE8", 3);
}

void TestLoadDialog::writeValuesFromTheMainWindow() {
  QFETCH(bool, advancedFileOpen);
  QFETCH(QList<int>, fileValues);
  QFETCH(QStringList, fieldTexts);
  QFETCH(QByteArray, values);
  Rig rig;
  rig.setValues(advancedFileOpen, fileValues[0], fileValues[1], fileValues[2]);
  if (!fieldTexts.isEmpty()) {
    rig.setField("Edit183", fieldTexts[0]);
    rig.setField("Edit184", fieldTexts[1]);
    rig.setField("Edit185", fieldTexts[2]);
    QVERIFY(rig.main->records().commitValues());
  }
  const proto::WriteValues got = LoadDialog::writeValues(rig.main->project());
  const char bytes[] = {static_cast<char>(got.onValue1), static_cast<char>(got.offValue),
                        static_cast<char>(got.onValue2)};
  QCOMPARE(QByteArray(bytes, sizeof bytes), values);
  QCOMPARE(got.advancedFileOpen, advancedFileOpen);
}

void TestLoadDialog::fullLoadKeepsTheWindowLive() {
  Rig rig;
  rig.setValues(true, 12, 300, 255);
  const QByteArray valueBytes("\x0C\x2C\xFF", 3);
  const kpx::KeyTable before = rig.main->project().table();

  // The menu item opens the dialog application-modal, without a nested event loop.
  QAction* load = rig.main->findChild<QAction*>(QStringLiteral("N3"));
  QVERIFY(load);
  load->setEnabled(true);
  LoadWatch watch(rig);
  load->trigger();
  QVERIFY(rig.dialog->isVisible());
  QCOMPARE(rig.dialog->windowModality(), Qt::ApplicationModal);
  QCOMPARE(rig.label()->text(), kConnecting);
  QVERIFY(!rig.button()->isVisible());

  // Neither the close box nor Escape cuts an exchange short.
  rig.dialog->close();
  QTest::keyClick(rig.dialog, Qt::Key_Escape);
  QVERIFY(rig.dialog->isVisible());
  QTRY_COMPARE_WITH_TIMEOUT(rig.label()->text(), kLoading, 10000);
  rig.dialog->close();
  QVERIFY(rig.dialog->isVisible());

  QTRY_VERIFY_WITH_TIMEOUT(rig.button()->isVisible(), kOutcomeLimitMs);
  QCOMPARE(rig.label()->text(), kSuccess);
  QCOMPARE(watch.labelTexts, (QStringList{kConnecting, kLoading, kSuccess}));
  QVERIFY(watch.ticksInHandshakePause > 0);
  QVERIFY(watch.ticksMidDownload > 0);
  QVERIFY2(watch.progressTexts.contains(QStringLiteral("1 / 64")), qPrintable(watch.progressTexts.join(',')));
  QVERIFY2(watch.progressTexts.contains(QStringLiteral("64 / 64")), qPrintable(watch.progressTexts.join(',')));
  QVERIFY(!rig.progress()->isVisible());
  QCOMPARE(rig.device->identityRequests(), 1);
  QCOMPARE(rig.device->recordWrites(), static_cast<int>(kpx::kRecordCount));

  // The handshake made record 63 the device's: its block, the model name, in use.
  const auto block = rig.device->deviceBlock();
  const auto deviceSettings = rig.main->project().table().deviceSettings();
  QVERIFY(std::equal(block.begin(), block.end(), deviceSettings.begin() + kpx::dev::kDeviceBlock));
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(deviceSettings.data() + kpx::dev::kModelName), 6),
           QByteArray("7B52K", 6));
  QCOMPARE(deviceSettings[kpx::rec::kInUse], kpx::kInUseMark);

  const auto records = rig.device->records();
  for (std::size_t i = 0; i < kpx::kRecordCount; ++i) {
    QVERIFY2(records[i].has_value(), qPrintable(QStringLiteral("record %1 missing").arg(i)));
    const auto& got = *records[i];
    QCOMPARE(got[stored(proto::kFrameIndex)], static_cast<std::uint8_t>(i));
    const auto record = rig.main->project().table().record(i);
    QCOMPARE(got[stored(proto::kFrameOffValue)], static_cast<std::uint8_t>(valueBytes[1]));
    QCOMPARE(got[stored(proto::kFrameOnValue2)], static_cast<std::uint8_t>(valueBytes[2]));
    if (isInUseInTest(i) || i == kpx::kDeviceSettingsIndex) {
      // Record bytes 3..108 and 111 as the table holds them.
      QVERIFY2(std::equal(record.begin() + kpx::rec::kSerialFormat, record.begin() + kpx::rec::kOnValue1Copy + 1,
                          got.begin() + stored(proto::kFrameData)),
               qPrintable(QStringLiteral("record %1").arg(i)));
      QCOMPARE(got[stored(proto::kFrameReserved)], record[kpx::rec::kReserved111]);
    } else {
      QVERIFY(std::all_of(got.begin() + stored(proto::kFrameData), got.begin() + stored(proto::kFrameOnValue1),
                          [](std::uint8_t b) { return b == kpx::kEmptyByte; }));
      QCOMPARE(got[stored(proto::kFrameOnValue1)], static_cast<std::uint8_t>(valueBytes[0]));
      QCOMPARE(got[stored(proto::kFrameReserved)], kpx::kEmptyByte);
    }
  }
  // Reply bytes 1..21 travel in record 63's frame; reply byte 0 gives way to the index.
  QVERIFY(std::equal(block.begin() + 1, block.end(),
                     records[kpx::kDeviceSettingsIndex]->begin() + stored(proto::kFrameData)));
  // Nothing but record 63 changed in the table.
  for (std::size_t i = 0; i < kpx::kDeviceSettingsIndex; ++i)
    QVERIFY(std::ranges::equal(before.record(i), rig.main->project().table().record(i)));
  QVERIFY(rig.prompts.messages.empty());
  QVERIFY(rig.prompts.questions.empty());

  // "確定" closes the dialog and hides itself.
  QTest::mouseClick(rig.button(), Qt::LeftButton);
  QVERIFY(!rig.dialog->isVisible());
  QVERIFY(!rig.button()->isVisibleTo(rig.dialog));
}

void TestLoadDialog::failedLoadsReportInTheLabel_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(kFaultRows)); ++i) QTest::newRow(kFaultRows[i].name) << i;
}

void TestLoadDialog::failedLoadsReportInTheLabel() {
  QFETCH(int, row);
  const FaultRow& c = kFaultRows[row];
  kpx::sim::Faults faults;
  c.set(faults);
  Rig rig(faults);
  const kpx::KeyTable before = rig.main->project().table();

  rig.main->loads().start();
  QTRY_VERIFY_WITH_TIMEOUT(rig.button()->isVisible(), kOutcomeLimitMs);
  QCOMPARE(rig.label()->text(), *c.label);
  QVERIFY(!rig.progress()->isVisible());
  QCOMPARE(rig.recordsHeld(), c.recordsInDevice);
  // The handshake either wrote the device's block into record 63 or left the whole table alone.
  const bool tableUnchanged = std::ranges::equal(before.bytes(), rig.main->project().table().bytes());
  QCOMPARE(tableUnchanged, !c.handshakePasses);
  // Nothing more goes out once the outcome shows, whatever the device does next: no step is due,
  // and a Timer3 that still ticks (after a failed handshake) does nothing.
  const int writes = rig.device->recordWrites();
  QVERIFY(!rig.dialog->findChild<QTimer*>(QStringLiteral("stepTimer"))->isActive());
  QVERIFY(!rig.dialog->findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
  if (auto* timer3 = rig.dialog->findChild<QTimer*>(QStringLiteral("Timer3")); timer3->isActive()) {
    QSignalSpy ticks(timer3, &QTimer::timeout);
    QVERIFY(ticks.wait(20000));
    QVERIFY(ticks.wait(20000));
  }
  if (rig.device->online()) QVERIFY(rig.drained());
  QCOMPARE(rig.device->recordWrites(), writes);
  QCOMPARE(rig.device->identityRequests(), 1);
  // Once the outcome is shown the close box works.
  rig.dialog->close();
  QVERIFY(!rig.dialog->isVisible());
}

void TestLoadDialog::closedPortEndsWithNoAnswer() {
  Rig rig;
  rig.main->portMenu().closeByUser();
  rig.main->loads().start();
  QTRY_VERIFY_WITH_TIMEOUT(rig.button()->isVisible(), kOutcomeLimitMs);
  QCOMPARE(rig.label()->text(), kNoAnswer);
  QCOMPARE(rig.device->identityRequests(), 0);
}

void TestLoadDialog::everyShowingStartsAgain() {
  Rig rig([] {
    kpx::sim::Faults f;
    f.wrongIdentity = true;
    return f;
  }());
  rig.main->loads().start();
  QTRY_VERIFY_WITH_TIMEOUT(rig.button()->isVisible(), kOutcomeLimitMs);
  QCOMPARE(rig.label()->text(), kWrongVersion);
  // Closed with the close box: "確定" stays until the next showing hides it.
  rig.dialog->close();
  QVERIFY(!rig.dialog->isVisible());
  QVERIFY(rig.button()->isVisibleTo(rig.dialog));

  rig.main->loads().start();
  QCOMPARE(rig.label()->text(), kConnecting);
  QVERIFY(!rig.button()->isVisible());
  QVERIFY(rig.dialog->exchangeRunning());
  QTRY_VERIFY_WITH_TIMEOUT(rig.button()->isVisible(), kOutcomeLimitMs);
  QCOMPARE(rig.label()->text(), kWrongVersion);
  QCOMPARE(rig.device->identityRequests(), 2);
}

QTEST_MAIN(TestLoadDialog)
#include "test_load_dialog.moc"
