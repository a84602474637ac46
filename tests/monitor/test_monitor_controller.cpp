// The line monitor joined to the editor: its menu item, a block made an entry's TX, RX1 or RX2 as
// one undoable change (refused when it does not fit, asked about typing first), and the window's
// port lent to it while it runs.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/monitor_menu.h"
#include "monitor/monitor_controller.h"
#include "pty_pair.h"
#include "session/port_session.h"
#include "ui_fixture.h"

using kpx::editing::BlockTarget;
using kpx::test::EditorFixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesAt(const kpx::session::Project& project, int record, std::size_t first, std::size_t count) {
  const auto r = project.table().record(static_cast<std::size_t>(record));
  return Bytes(r.begin() + static_cast<std::ptrdiff_t>(first), r.begin() + static_cast<std::ptrdiff_t>(first + count));
}

Bytes filled(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

}  // namespace

class TestMonitorController : public QObject {
  Q_OBJECT

 private slots:
  // The item is the last of the settings menu, after what the menu held before.
  void theItemEndsTheSettingsMenu() {
    EditorFixture f;
    QMenu* settings = f.form->settingsMenu();
    const int before = static_cast<int>(settings->actions().size());
    kpx::app::addLineMonitor(*f.form, f.prompts);
    QCOMPARE(static_cast<int>(settings->actions().size()), before + 1);
    QCOMPARE(settings->actions().last()->text(), QStringLiteral("線路監看(&M)..."));
    QCOMPARE(settings->actions().last()->objectName(), QStringLiteral("menuLineMonitor"));
  }

  // Each field at its place in the record: the count cell, the bytes, FF for the rest of its room,
  // the entry in use; one undo step named after it takes it back.
  void aBlockBecomesTheFieldOfAnEntry_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("countByte");  // the field's count cell in the record
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("TX") << int(BlockTarget::Tx) << 8 << 45 << QStringLiteral("作為按鍵 5 的 TX");
    QTest::newRow("RX1") << int(BlockTarget::Rx1) << 56 << 15 << QStringLiteral("作為按鍵 5 的 RX1");
    QTest::newRow("RX2") << int(BlockTarget::Rx2) << 74 << 15 << QStringLiteral("作為按鍵 5 的 RX2");
  }
  void aBlockBecomesTheFieldOfAnEntry() {
    QFETCH(int, target);
    QFETCH(int, countByte);
    QFETCH(int, room);
    QFETCH(QString, undoText);
    EditorFixture f;
    f.newProject();
    kpx::monitor::MonitorController* monitor = kpx::app::addLineMonitor(*f.form, f.prompts);
    QVERIFY(monitor->useBlockAs(4, {0x03, 0x41, 0x42, 0x43}, static_cast<BlockTarget>(target)));
    const auto first = static_cast<std::size_t>(countByte);
    QCOMPARE(bytesAt(f.project(), 4, first, 5), (Bytes{0x04, 0x03, 0x41, 0x42, 0x43}));
    QCOMPARE(bytesAt(f.project(), 4, first + 5, static_cast<std::size_t>(room) - 4), Bytes(static_cast<std::size_t>(room) - 4, 0xFF));
    QCOMPARE(bytesAt(f.project(), 4, 0, 1), (Bytes{0x01}));  // in use
    QCOMPARE(bytesAt(f.project(), 4, 2, 1), (Bytes{0x04}));  // its own index
    QUndoStack& stack = *f.project().undoStack();
    QCOMPARE(stack.undoText(), undoText);
    // Undo gives the entry back not in use (selected, as an undone change selects its entry, and so
    // prepared as selecting an unused entry prepares it); redo stores the block again.
    stack.undo();
    QCOMPARE(bytesAt(f.project(), 4, 0, 1), (Bytes{0x00}));
    QCOMPARE(f.session().currentIndex(), 4);
    QVERIFY(bytesAt(f.project(), 4, first, 1) != (Bytes{0x04}));
    stack.redo();
    QCOMPARE(bytesAt(f.project(), 4, first, 5), (Bytes{0x04, 0x03, 0x41, 0x42, 0x43}));
    QCOMPARE(bytesAt(f.project(), 4, 0, 1), (Bytes{0x01}));
  }

  // A block as long as the field's room is stored; one byte more is refused with why, and nothing
  // changes.
  void aBlockLongerThanTheRoomIsRefused_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("reason");
    QTest::newRow("TX") << int(BlockTarget::Tx) << 45 << QStringLiteral("區塊有 46 個位元組，TX 最多只能放 45 個");
    QTest::newRow("RX1") << int(BlockTarget::Rx1) << 15 << QStringLiteral("區塊有 16 個位元組，RX1 最多只能放 15 個");
    QTest::newRow("RX2") << int(BlockTarget::Rx2) << 15 << QStringLiteral("區塊有 16 個位元組，RX2 最多只能放 15 個");
  }
  void aBlockLongerThanTheRoomIsRefused() {
    QFETCH(int, target);
    QFETCH(int, room);
    QFETCH(QString, reason);
    EditorFixture f;
    f.newProject();
    kpx::monitor::MonitorController* monitor = kpx::app::addLineMonitor(*f.form, f.prompts);
    const auto before = f.project().contents();
    QVERIFY(!monitor->useBlockAs(9, filled(static_cast<std::size_t>(room) + 1, 0x20), static_cast<BlockTarget>(target)));
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QCOMPARE(f.prompts.messages[0].text, reason);
    QVERIFY(std::ranges::equal(f.project().table().bytes(), before.table.bytes()));
    QVERIFY(monitor->useBlockAs(9, filled(static_cast<std::size_t>(room), 0x20), static_cast<BlockTarget>(target)));
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  }

  // Typing in the form is asked about first: 取消 keeps it and changes nothing; 不儲存 drops it and
  // the block is stored.
  void typingIsAskedAboutFirst() {
    EditorFixture f;
    f.newProject();
    kpx::monitor::MonitorController* monitor = kpx::app::addLineMonitor(*f.form, f.prompts);
    f.select(4);
    f.type(1, QStringLiteral("41"));
    QVERIFY(f.session().draftPending());
    f.prompts.threeWayAnswers = {kpx::Answer::Cancel, kpx::Answer::Discard};
    QVERIFY(!monitor->useBlockAs(4, {0x01, 0x02}, BlockTarget::Rx1));
    QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{1});
    QCOMPARE(f.prompts.threeWayQuestions[0].text, QStringLiteral("按鍵 5 尚未儲存，是否儲存?"));
    QVERIFY(f.session().draftPending());
    QCOMPARE(bytesAt(f.project(), 4, 0, 1), (Bytes{0x00}));
    QVERIFY(monitor->useBlockAs(4, {0x01, 0x02}, BlockTarget::Rx1));
    QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{2});
    QVERIFY(!f.session().draftPending());
    QCOMPARE(bytesAt(f.project(), 4, 56, 3), (Bytes{0x02, 0x01, 0x02}));
    QCOMPARE(bytesAt(f.project(), 4, 0, 1), (Bytes{0x01}));
  }

  // While the monitor holds the window's port, "載入" stays offered and says so instead of loading.
  void theLoadSaysTheMonitorHoldsThePort() {
    kpx::test::PtyPair pty;
    QVERIFY(pty.ok());
    EditorFixture f;
    f.newProject();
    kpx::app::addLineMonitor(*f.form, f.prompts);
    QVERIFY(f.form->port().chooseDevice(pty.slavePath()));
    QAction* load = f.item("N3");
    QVERIFY(load);
    QVERIFY(load->isEnabled());
    f.prompts.messages.clear();
    f.form->port().lend();
    QVERIFY(!f.form->port().isOpen());
    QVERIFY(load->isEnabled());
    load->trigger();
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QCOMPARE(f.prompts.messages[0].text, QStringLiteral("連接埠正由線路監看使用，請先停止監看。"));
    f.form->port().takeBack();
    QVERIFY(f.form->port().isOpen());
    f.form->port().closePort();
  }

  // The editor ends while the monitor runs on its port: the monitor's port is closed and nothing
  // reaches the editor's port, already gone, on the way out.
  void theEditorEndsWhileTheMonitorRuns() {
    kpx::test::PtyPair pty;
    QVERIFY(pty.ok());
    auto f = std::make_unique<EditorFixture>();
    kpx::monitor::MonitorController* monitor = kpx::app::addLineMonitor(*f->form, f->prompts);
    QVERIFY(f->form->port().chooseDevice(pty.slavePath()));
    monitor->open();
    auto* port = monitor->monitorWindow()->findChild<QComboBox*>(QStringLiteral("port1"));
    QVERIFY(port);
    port->setEditText(QString::fromStdString(pty.slavePath()));
    QVERIFY(monitor->monitorWindow()->start());
    QVERIFY(f->form->port().lent());
    f.reset();  // under the address sanitizer a use of the gone port fails here
    QVERIFY(!f);
  }

  // The port the window holds is closed while the monitor reads it; "發" and the console are told
  // the monitor holds it, and it comes back at 19200 8N1 when the monitor stops.
  void theWindowsPortIsLentWhileTheMonitorRuns() {
    kpx::test::PtyPair pty;
    QVERIFY(pty.ok());
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    port.setChosenDevice(pty.slavePath());
    QVERIFY(port.openPort(9600, 8, kpx::serial::kParityNone, kpx::serial::kStopTwo));
    QSignalSpy lentNotices(&port, &kpx::session::PortSession::portLentNoticeWanted);
    QSignalSpy closedNotices(&port, &kpx::session::PortSession::portClosedNoticeWanted);
    port.lend();
    QVERIFY(port.lent());
    QVERIFY(!port.isOpen());
    QVERIFY(port.portClosedByUser());
    port.tellPortClosed();
    QCOMPARE(lentNotices.size(), 1);
    QCOMPARE(closedNotices.size(), 0);
    port.takeBack();
    QVERIFY(!port.lent());
    QVERIFY(port.isOpen());
    QCOMPARE(channel.settings().baud, 19200u);
    QCOMPARE(int(channel.settings().byteSize), 8);
    QCOMPARE(int(channel.settings().parity), int(kpx::serial::kParityNone));
    QCOMPARE(int(channel.settings().stopBits), int(kpx::serial::kStopOne));
    port.tellPortClosed();
    QCOMPARE(closedNotices.size(), 1);
    // A port the user closed is not opened by the monitor's stop.
    port.closeByUser();
    port.lend();
    QVERIFY(!port.lent());
    port.takeBack();
    QVERIFY(!port.isOpen());
    port.closePort();
  }
};

QTEST_MAIN(TestMonitorController)
#include "test_monitor_controller.moc"
