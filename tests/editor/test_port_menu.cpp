// The port menu's detected ports and "其他連接埠...", the remembered port at the next start, the
// one-box diagnostics of a failed open, and a device unplugged while open.
#include <QMenu>
#include <QSettings>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "editor/port/port_discovery_menu.h"
#include "serial/posix_port.h"
#include "pty_pair.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;
using kpx::test::PtyPair;

class TestPortMenu : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void detectedPortsBelowASeparatorReadAfreshEachOpening();
  void choosingADetectedPortOpensChecksAndRemembersIt();
  void otherPortTakesAnyPath();
  void failedOpenIsOneBoxWithTheReason();
  void busyPortIsOneBoxNamingTheHolderOnceTheSearchEnds();
  void unpluggedWhileOpenIsToldOnceAndReChoosingWorks();
  void whatAPseudoTerminalDidNotTakeIsNotedOncePerSetting();

 private:
  QTemporaryDir config_;
  QTemporaryDir locks_;
};

namespace {

kpx::serial::PortInfo fakePort(const std::string& path, const std::string& model, const std::string& serial) {
  return kpx::serial::PortInfo{path, "", "FTDI", model, serial, "ftdi_sio"};
}

QStringList texts(const std::vector<QAction*>& items) {
  QStringList out;
  for (const QAction* item : items) out << item->text();
  return out;
}

}  // namespace

void TestPortMenu::initTestCase() {
  // The remembered port lives in a settings file of this test's own.
  QVERIFY(config_.isValid());
  qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
  // Lock files of the ports this test opens go to a folder of its own.
  QVERIFY(locks_.isValid());
  qputenv("KPX_LOCK_DIR", locks_.path().toLocal8Bit());
}

void TestPortMenu::init() { kpx::forgetPort(); }

void TestPortMenu::detectedPortsBelowASeparatorReadAfreshEachOpening() {
  EditorFixture f;
  std::vector<kpx::serial::PortInfo> present{fakePort("/dev/ttyUSB0", "FT232R USB UART", "A50285BI")};
  f.form->portMenu().discoveryMenu()->setLister([&] { return present; });
  auto* menu = f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"));
  QVERIFY(menu);
  emit menu->aboutToShow();
  QCOMPARE(texts(f.form->portMenu().discoveryMenu()->items()),
           (QStringList{QStringLiteral("ttyUSB0 — FT232R USB UART (A50285BI)"), QStringLiteral("其他連接埠...")}));
  // COM1..COM8 and "Close" stay as they are, then the separator.
  const QList<QAction*> all = menu->actions();
  QCOMPARE(all.size(), 12);
  for (int i = 0; i < 8; ++i) QCOMPARE(all[i]->text(), QStringLiteral("COM%1").arg(i + 1));
  QCOMPARE(all[8]->text(), QStringLiteral("Close"));
  QVERIFY(all[9]->isSeparator());

  // A second adapter plugged in, the first pulled: the next opening shows just that.
  present = {fakePort("/dev/ttyACM0", "", "")};
  present[0].vendor = "Arduino";
  emit menu->aboutToShow();
  QCOMPARE(texts(f.form->portMenu().discoveryMenu()->items()),
           (QStringList{QStringLiteral("ttyACM0 — Arduino"), QStringLiteral("其他連接埠...")}));
  QCOMPARE(menu->actions().size(), 12);
}

void TestPortMenu::choosingADetectedPortOpensChecksAndRemembersIt() {
  PtyPair pty;
  QVERIFY(pty.ok());
  // The adapter's stable name: a link in a by-id folder of the test's own.
  QTemporaryDir byId;
  const std::string stable = byId.filePath(QStringLiteral("usb-FTDI_Test-if00-port0")).toStdString();
  std::filesystem::create_symlink(pty.slavePath(), stable);
  {
    EditorFixture f;
    f.form->portMenu().discoveryMenu()->setLister([&] {
      auto port = fakePort(pty.slavePath(), "FT232R USB UART", "A5");
      port.stableName = stable;
      return std::vector{port};
    });
    emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
    f.form->portMenu().discoveryMenu()->items().front()->trigger();
    QVERIFY(f.prompts.messages.empty());
    QVERIFY(f.channel.running());
    QCOMPARE(f.channel.baudRate(), 19200u);
    QCOMPARE(f.form->port().chosenDevice(), pty.slavePath());
    for (const char* name : {"COM11", "COM21", "N14"}) QVERIFY2(!f.item(name)->isChecked(), name);
    emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
    QVERIFY(f.form->portMenu().discoveryMenu()->items().front()->isChecked());
    // Bytes go out on the chosen device.
    QVERIFY(f.form->port().sendBytes(std::vector<std::uint8_t>{0x41, 0x42}));
    QCOMPARE(pty.read(2, std::chrono::milliseconds(3000)), (std::vector<std::uint8_t>{0x41, 0x42}));
    f.form->port().closePort();
  }
  // Remembered by what leads to the same adapter; here the test's link is no /dev/serial/by-id
  // entry, so the device path is kept.
  QCOMPARE(QSettings().value(QStringLiteral("serial/port")).toString().toStdString(), pty.slavePath());
  // The next start opens it again, not COM1.
  {
    EditorFixture f;
    QVERIFY(f.channel.running());
    QCOMPARE(f.form->port().chosenDevice(), pty.slavePath());
    // Choosing a COM item goes back to the numbered ports and forgets the device.
    f.item("COM21")->trigger();
    QVERIFY(f.form->port().chosenDevice().empty());
    QVERIFY(QSettings().value(QStringLiteral("serial/port")).toString().isEmpty());
  }
  // A remembered stable name finds the adapter whatever node it has now.
  QSettings().setValue(QStringLiteral("serial/port"), QString::fromStdString(stable));
  EditorFixture f;
  QVERIFY(f.channel.running());
  QCOMPARE(f.form->port().chosenDevice(), stable);
}

void TestPortMenu::otherPortTakesAnyPath() {
  PtyPair pty;
  QVERIFY(pty.ok());
  EditorFixture f;
  f.form->portMenu().discoveryMenu()->setLister([] { return std::vector<kpx::serial::PortInfo>{}; });
  emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
  QCOMPARE(texts(f.form->portMenu().discoveryMenu()->items()), QStringList{QStringLiteral("其他連接埠...")});
  f.prompts.texts.push_back(QString());  // cancelled: nothing changes
  f.item("otherPortItem")->trigger();
  QVERIFY(!f.channel.running());
  f.prompts.texts.push_back(QString::fromStdString(pty.slavePath()));
  f.item("otherPortItem")->trigger();
  QVERIFY(f.prompts.messages.empty());
  QVERIFY(f.channel.running());
  QCOMPARE(f.form->port().chosenDevice(), pty.slavePath());
}

void TestPortMenu::failedOpenIsOneBoxWithTheReason() {
  EditorFixture f;
  emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
  const QString missing = f.path("ttyUSB7");
  f.prompts.texts.push_back(missing);
  f.item("otherPortItem")->trigger();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  const kpx::test::Prompt& box = f.prompts.messages.front();
  const QStringList lines = box.text.split(QLatin1Char('\n'));
  QCOMPARE(lines[0], QStringLiteral("Can't open ttyUSB7 (%1)!").arg(missing));
  QCOMPARE(lines[1], QStringLiteral("無法開啟 COM 連接埠"));
  QCOMPARE(lines[2], QString());
  QVERIFY2(lines[3].startsWith(QStringLiteral("原因：找不到裝置 %1").arg(missing)), qPrintable(lines[3]));
  QVERIFY2(lines[4].startsWith(QStringLiteral("處理：")), qPrintable(lines[4]));
  QCOMPARE(box.caption, QStringLiteral("錯誤"));
  QVERIFY(f.item("N14")->isChecked());
  QVERIFY(QSettings().value(QStringLiteral("serial/port")).toString().isEmpty());  // not remembered
}

// A port that another program holds (here this test, through a port of its own): the open fails
// at once, and the box with the holder's PID follows when the search for holders, which runs off
// the window's thread, has ended.
void TestPortMenu::busyPortIsOneBoxNamingTheHolderOnceTheSearchEnds() {
  PtyPair pty;
  QVERIFY(pty.ok());
  kpx::serial::PosixPort holder;
  QVERIFY(holder.open(pty.slavePath()));
  EditorFixture f;
  emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
  f.prompts.texts.push_back(QString::fromStdString(pty.slavePath()));
  f.item("otherPortItem")->trigger();
  QVERIFY(!f.channel.running());
  QVERIFY(f.item("N14")->isChecked());
  // The search's result comes back through the event loop, which has not run yet.
  QVERIFY(f.prompts.messages.empty());
  QTRY_COMPARE_WITH_TIMEOUT(f.prompts.messages.size(), std::size_t{1}, 30000);
  const kpx::test::Prompt& box = f.prompts.messages.front();
  const QStringList lines = box.text.split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 5);
  const QString path = QString::fromStdString(pty.slavePath());
  const QString shortName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  QCOMPARE(lines[0], QStringLiteral("Can't open %1 (%2)!").arg(shortName, path));
  QCOMPARE(lines[1], QStringLiteral("無法開啟 COM 連接埠"));
  QVERIFY2(lines[3].startsWith(QStringLiteral("原因：%1 正由其他程式使用中：").arg(path)), qPrintable(lines[3]));
  QVERIFY2(lines[3].contains(QStringLiteral("（PID %1）").arg(QCoreApplication::applicationPid())), qPrintable(lines[3]));
  QCOMPARE(lines[4], QStringLiteral("處理：請關閉該程式後再試。"));
  QCOMPARE(box.caption, QStringLiteral("錯誤"));
}

void TestPortMenu::unpluggedWhileOpenIsToldOnceAndReChoosingWorks() {
  auto pty = std::make_unique<PtyPair>();
  QVERIFY(pty->ok());
  EditorFixture f;
  f.newProject();
  emit f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"))->aboutToShow();
  f.prompts.texts.push_back(QString::fromStdString(pty->slavePath()));
  f.item("otherPortItem")->trigger();
  QVERIFY(f.channel.running());
  QVERIFY(f.item("N3")->isEnabled());

  pty->closeMaster();  // the adapter is pulled
  QTRY_COMPARE_WITH_TIMEOUT(f.prompts.messages.size(), std::size_t{1}, 5000);
  QVERIFY2(f.prompts.messages.front().text.contains(QStringLiteral("已中斷連線")), qPrintable(f.prompts.messages.front().text));
  QVERIFY(!f.channel.running());
  QVERIFY(f.item("N14")->isChecked());
  QVERIFY(!f.item("N3")->isEnabled());
  QTest::qWait(200);
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});  // once

  // Plugged back in (a new line) and chosen again: open, "載入" back on.
  pty = std::make_unique<PtyPair>();
  QVERIFY(pty->ok());
  f.prompts.messages.clear();
  f.prompts.texts.push_back(QString::fromStdString(pty->slavePath()));
  f.item("otherPortItem")->trigger();
  QVERIFY(f.prompts.messages.empty());
  QVERIFY(f.channel.running());
  QVERIFY(f.item("N3")->isEnabled());
}


// Settings a pseudo-terminal does not take (it keeps eight data bits without parity) are noted in
// the port menu, below "Close", without a box: each port and setting once in a run, so a setting
// told before does not come back over a later one. Settings it takes add nothing.
void TestPortMenu::whatAPseudoTerminalDidNotTakeIsNotedOncePerSetting() {
  PtyPair pty;
  QVERIFY(pty.ok());
  EditorFixture f;  // every port a missing one
  qputenv("KPX_COM2", QByteArray::fromStdString(pty.slavePath()));
  auto* menu = f.form->findChild<QMenu*>(QStringLiteral("PopupMenu2"));
  QVERIFY(menu);
  f.item("COM21")->trigger();
  QVERIFY(f.channel.running());
  QVERIFY2(!f.form->findChild<QAction*>(QStringLiteral("portNoteItem")), "19200 8N1 is taken");
  const QString port = QStringLiteral("COM2 (%1)").arg(QString::fromStdString(pty.slavePath()));
  struct Step {
    std::uint32_t baud;
    std::uint8_t size, parity, stop;
    QString note;  // the note after the open
  };
  const QString sevenEvenTwo = port + QStringLiteral("：虛擬終端機保留 8N2，而非所要求的 7E2；線路依另一端的設定運作。");
  const QString eightOddOne = port + QStringLiteral("：虛擬終端機保留 8N1，而非所要求的 8O1；線路依另一端的設定運作。");
  const Step steps[] = {
      {7200, 7, kpx::serial::kParityEven, kpx::serial::kStopTwo, sevenEvenTwo},
      {19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne, sevenEvenTwo},
      {9600, 8, kpx::serial::kParityOdd, kpx::serial::kStopOne, eightOddOne},
      {7200, 7, kpx::serial::kParityEven, kpx::serial::kStopTwo, eightOddOne},  // told already
  };
  for (const Step& step : steps) {
    f.form->port().openPort(step.baud, step.size, step.parity, step.stop);
    QVERIFY(f.channel.running());
    auto* note = f.form->findChild<QAction*>(QStringLiteral("portNoteItem"));
    QVERIFY(note);
    QCOMPARE(note->text(), step.note);
    QVERIFY(!note->isEnabled());
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.indexOf(note), items.indexOf(f.item("N14")) + 1);
  }
  QVERIFY(f.prompts.messages.empty());
  f.form->port().closePort();
  qunsetenv("KPX_COM2");
}

QTEST_MAIN(TestPortMenu)
#include "test_port_menu.moc"
