// The port session on a real pseudo-terminal: the chosen port, what an open gives back, the state
// signals, closing by the user, and the closed-port notice asked for instead of shown.
#include "session/port_session.h"

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <vector>

#include "pty_pair.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"

using namespace std::chrono_literals;

namespace {

// Nothing may exist at this path: the failed-open cases rely on the open ending in NotFound.
const QByteArray kMissing = QByteArrayLiteral("/dev/kpx-port-session-missing");

}  // namespace

// Each slot builds its own channel and session, so no port state carries over from one slot to the
// next. The channel is declared first and so is destroyed after the session built on it.
class TestPortSession final : public QObject {
  Q_OBJECT

 private:
  kpx::test::PtyPair pty_;

 private slots:
  // Qt Test runs this before each slot. The two variables decide which device a port number leads
  // to: 2 reaches the pseudo-terminal, 3 the missing path.
  void init() {
    qputenv("KPX_COM2", QByteArray::fromStdString(pty_.slavePath()));
    qputenv("KPX_COM3", kMissing);
  }

  void choosingAPortOpensItAndSendsThrough() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    // The spies must exist before the port is chosen, or signals given during that call would go
    // uncounted.
    QSignalSpy states(&port, &kpx::session::PortSession::stateChanged);
    QSignalSpy failures(&port, &kpx::session::PortSession::openFailed);
    const kpx::session::PortOpenResult result = port.choosePort(2);
    QVERIFY(static_cast<bool>(result));
    QCOMPARE(result.devicePath, pty_.slavePath());
    QCOMPARE(result.shownName, "COM2 (" + pty_.slavePath() + ")");
    QVERIFY(port.isOpen());
    QCOMPARE(port.portNumber(), std::uint8_t{2});
    QVERIFY(port.chosenDevice().empty());
    // No settings were asked for, so this is the rate a first open uses.
    QCOMPARE(channel.baudRate(), 19200u);
    QVERIFY(states.count() >= 1);
    QCOMPARE(failures.count(), 0);
    const std::vector<std::uint8_t> bytes{0x41, 0x42};
    QVERIFY(port.sendBytes(bytes));
    // Reading at the other end of the pair shows that the bytes really crossed the line, not
    // merely that the send reported success.
    QCOMPARE(pty_.read(bytes.size(), 5s), bytes);
  }

  void aFailedOpenIsReturnedAndSignalledNotShown() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    QSignalSpy failures(&port, &kpx::session::PortSession::openFailed);
    const kpx::session::PortOpenResult result = port.choosePort(3);
    QVERIFY(!result);
    QCOMPARE(result.error.kind, kpx::serial::PortErrorKind::NotFound);
    QCOMPARE(result.devicePath, kMissing.toStdString());
    QCOMPARE(result.shownName, "COM3 (" + kMissing.toStdString() + ")");
    QVERIFY(!port.isOpen());
    // The number stays chosen although its open failed.
    QCOMPARE(port.portNumber(), std::uint8_t{3});
    QCOMPARE(failures.count(), 1);
    // The first argument of the first emission carries the same kind of result that the call
    // returned.
    const auto signalled = failures.front().front().value<kpx::session::PortOpenResult>();
    QCOMPARE(signalled.devicePath, kMissing.toStdString());
  }

  // Settings asked for are the ones the line gets, and the ones the session remembers.
  void openTakesTheSettingsAskedFor() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    QVERIFY(!port.lastSettings());
    QVERIFY(static_cast<bool>(port.choosePort(2)));
    port.closePort();
    QVERIFY(!port.isOpen());
    // No port number is passed: the port chosen earlier is opened again. The values differ from
    // the 19200 of the first open, so settings left over from it would fail the checks below.
    QVERIFY(static_cast<bool>(port.openPort(38400, 7, kpx::serial::kParityEven, kpx::serial::kStopOne)));
    QCOMPARE(channel.baudRate(), 38400u);
    QVERIFY(port.lastSettings());
    QCOMPARE(port.lastSettings()->baud, 38400u);
    QCOMPARE(port.lastSettings()->byteSize, std::uint8_t{7});
    QCOMPARE(port.lastSettings()->parity, kpx::serial::kParityEven);
  }

  void closedByTheUserUntilAPortIsChosen() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    QVERIFY(static_cast<bool>(port.choosePort(2)));
    QVERIFY(!port.portClosedByUser());
    // Created after the port was opened, so only signals from the close are counted.
    QSignalSpy states(&port, &kpx::session::PortSession::stateChanged);
    port.closeByUser();
    QVERIFY(port.portClosedByUser());
    QVERIFY(!port.isOpen());
    QVERIFY(states.count() >= 1);
    const std::vector<std::uint8_t> byte{0x55};
    QVERIFY(!port.sendBytes(byte));
    QVERIFY(static_cast<bool>(port.choosePort(2)));
    QVERIFY(!port.portClosedByUser());
  }

  // A device chosen by its path is named by its last part and the path.
  void aDeviceChosenByItsPath() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    QVERIFY(static_cast<bool>(port.chooseDevice(pty_.slavePath())));
    QCOMPARE(port.chosenDevice(), pty_.slavePath());
    QCOMPARE(port.devicePath(), pty_.slavePath());
    const std::string path = pty_.slavePath();
    // For example, /dev/pts/4 gives "4 (/dev/pts/4)".
    QCOMPARE(port.portName(), path.substr(path.find_last_of('/') + 1) + " (" + path + ")");
    // Choosing a numbered port again forgets the device.
    QVERIFY(!port.choosePort(3));
    // The device is forgotten even though opening port 3 failed.
    QVERIFY(port.chosenDevice().empty());
    QCOMPARE(port.devicePath(), kMissing.toStdString());
  }

  void theClosedNoticeIsAskedFor() {
    kpx::serial::SerialChannel channel;
    kpx::session::PortSession port(channel);
    QSignalSpy notices(&port, &kpx::session::PortSession::portClosedNoticeWanted);
    // No port has been chosen or opened here; the request alone gives the signal.
    port.tellPortClosed();
    QCOMPARE(notices.count(), 1);
  }
};

// A main without a GUI is enough, as the session is tested through signals and return values.
QTEST_GUILESS_MAIN(TestPortSession)
#include "test_port_session.moc"
