// The port controller alone, over a port session on a real pseudo-terminal: the port menu's check
// marks follow what the session did, and what it reports is shown in the editor's words.
#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QtTest>

#include "editor/port/port_controller.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"
#include "session/port_session.h"
#include "ui_fixture.h"

namespace {

const QByteArray kMissing = QByteArrayLiteral("/dev/kpx-port-controller-missing");

// Members are built from top to bottom and destroyed in reverse: the channel must stand before the
// session that is built on it, and the window goes before the session, prompts and
// pseudo-terminal.
struct Rig {
  kpx::test::PtyPair pty;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  kpx::session::PortSession port{channel};
  QWidget window;
  kpx::PortController* controller = nullptr;

  Rig() {
    // These variables belong to the process and outlive the rig. Each new rig sets both again, so
    // COM2 leads to its own pseudo-terminal and not to that of the test before.
    qputenv("KPX_COM2", QByteArray::fromStdString(pty.slavePath()));
    qputenv("KPX_COM4", kMissing);
    controller = new kpx::PortController(port, prompts, &window);
  }
  // The name must be the object name of an action below the window. For any other name findChild
  // gives null, and the callers use the result unchecked.
  QAction* item(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }
  // The names of the checked items among COM11..COM81 and N14.
  QStringList checked() const {
    // Comparing the whole list with a single name proves two things at once: that item is checked
    // and the other eight are not.
    QStringList names;
    for (const char* name : {"COM11", "COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81", "N14"})
      if (item(name)->isChecked()) names << QString::fromLatin1(name);
    return names;
  }
};

}  // namespace

class TestPortController final : public QObject {
  Q_OBJECT

 private slots:
  void theMenuHasTheEightPortsAndClose() {
    Rig rig;
    QMenu* menu = rig.window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    QVERIFY(menu);
    QCOMPARE(menu, rig.controller->menu());
    QStringList texts;
    for (const char* name : {"COM11", "COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81", "N14"})
      texts << rig.item(name)->text();
    QCOMPARE(texts, (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "Close"}));
    // COM1 carries the mark before anything has been chosen.
    QCOMPARE(rig.checked(), QStringList{"COM11"});
  }

  void choosingAPortThatOpensChecksIt() {
    Rig rig;
    // trigger() runs the connected slots before it returns, so the result can be checked without
    // waiting. The item named COM21 is the one shown as COM2, hence port number 2 below.
    rig.item("COM21")->trigger();
    QVERIFY(rig.port.isOpen());
    QCOMPARE(rig.port.portNumber(), std::uint8_t{2});
    QCOMPARE(rig.checked(), QStringList{"COM21"});
    QVERIFY(rig.prompts.messages.empty());
  }

  // A port that does not open leaves the mark on "Close" and one box that names the device.
  void aPortThatFailsIsShownClosedWithOneBox() {
    Rig rig;
    rig.item("COM41")->trigger();
    QVERIFY(!rig.port.isOpen());
    QCOMPARE(rig.checked(), QStringList{"N14"});
    // The count is checked before front() is used, because front() of an empty container is
    // undefined.
    QCOMPARE(rig.prompts.messages.size(), std::size_t{1});
    QCOMPARE(rig.prompts.messages.front().caption, QStringLiteral("錯誤"));
    QCOMPARE(rig.prompts.messages.front().icon, kpx::PromptIcon::Error);
    QVERIFY2(rig.prompts.messages.front().text.contains(QString::fromLatin1(kMissing)),
             qPrintable(rig.prompts.messages.front().text));
  }

  void closeClosesAndKeepsItClosed() {
    Rig rig;
    rig.item("COM21")->trigger();
    QVERIFY(rig.port.isOpen());
    rig.item("N14")->trigger();
    QVERIFY(!rig.port.isOpen());
    // Close leaves this flag set, and choosing a port again clears it, as the second half of the
    // test shows.
    QVERIFY(rig.port.portClosedByUser());
    QCOMPARE(rig.checked(), QStringList{"N14"});
    rig.item("COM21")->trigger();
    QVERIFY(!rig.port.portClosedByUser());
    QCOMPARE(rig.checked(), QStringList{"COM21"});
  }

  void theClosedNoticeIsShownInTheEditorsWords() {
    Rig rig;
    // The notice is requested directly, with no port chosen first. Unlike a failed open, it comes
    // with the information icon and its own caption.
    rig.port.tellPortClosed();
    QCOMPARE(rig.prompts.messages.size(), std::size_t{1});
    QCOMPARE(rig.prompts.messages.front().text, QStringLiteral("連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。"));
    QCOMPARE(rig.prompts.messages.front().caption, QStringLiteral("訊息"));
    QCOMPARE(rig.prompts.messages.front().icon, kpx::PromptIcon::Information);
  }
};

QTEST_MAIN(TestPortController)
#include "test_port_controller.moc"
