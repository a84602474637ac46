// The test send controller: the press, repeat and release of "發" on the selected entry's draft.
#include "editor/test_send_controller.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "document/cp950.h"
#include "protocol/test_send.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "session/edit_session.h"
#include "session/port_access.h"

namespace kpx {

namespace proto = protocol;

namespace {

// The port settings of normal operation, restored when the button comes up.
constexpr std::uint32_t kNormalBaud = 19200;
constexpr std::uint8_t kNormalDataBits = 8;
// The option boxes in the draft: TX 16, TX 32, "+", "-".
constexpr std::size_t kTx16 = 1, kTx32 = 2, kStepUp = 3, kStepDown = 4;

}  // namespace

TestSendController::TestSendController(session::EditSession& session, session::PortAccess& port, QObject* parent)
    : QObject(parent), session_(session), port_(port), repeatTimer_(new QTimer(this)) {
  repeatTimer_->setObjectName(QStringLiteral("Timer1"));
  connect(repeatTimer_, &QTimer::timeout, this, [this] { repeat(); });
}

// The fixed waits keep the window painting, but user input waits until they are over, so a release
// during a send is handled after it.
void TestSendController::waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (afterWait_) afterWait_(ms);
}

std::vector<std::uint8_t> TestSendController::testBytes() const {
  const session::Draft& draft = session_.draft();
  std::vector<std::string> cells;
  cells.reserve(proto::kTestCellCount);
  for (int k = 0; k < proto::kTestCellCount; ++k) cells.push_back(text::cellBytes(draft.cells[static_cast<std::size_t>(k)].toStdString()));
  const int limit = proto::testCellLimit(draft.checks[kTx16], draft.checks[kTx32]);
  return proto::testBytes(cells, limit, session_.asciiMode() != 0);
}

std::vector<std::uint8_t> TestSendController::receivedBytes() const {
  serial::SerialChannel& channel = port_.channel();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(channel.receivedLength(), 0)));
  bytes.resize(channel.copyReceived(bytes));
  return bytes;
}

void TestSendController::press(const LineChoice& line) {
  buttonHeld_ = true;
  // After "Close" the port stays closed until the user chooses a port: say so once, send nothing.
  if (port_.portClosedByUser()) {
    repeatTimer_->stop();
    port_.tellPortClosed();
    return;
  }
  port_.closePort();
  const std::uint8_t byteSize = line.dataBitsItem == 0 ? 8 : 7;
  // No parity chosen gives the code FF, which the port refuses.
  const auto parityCode = static_cast<std::uint8_t>(line.parityItem);
  const std::uint8_t stopCode = line.stopBitsItem == 0 ? serial::kStopTwo : serial::kStopOne;
  if (const auto baud = proto::baudOfItem(line.testBaudItem)) port_.openPort(*baud, byteSize, parityCode, stopCode);

  const proto::RepeatPlan plan = proto::repeatPlan(session_.draft().sendModeItem);
  if (!plan.sendNow) {
    if (plan.periodMs > 0) {
      repeatTimer_->setInterval(plan.periodMs);
      repeatTimer_->start();
    }
    return;
  }
  sendOnce(true);
}

void TestSendController::repeat() {
  // A tick that comes while a send is still waiting is dropped, as a message timer's would be.
  // Once the button is up nothing may follow the release frame.
  if (busy_ || !buttonHeld_) return;
  sendOnce(false);
}

void TestSendController::sendOnce(bool press) {
  busy_ = true;
  const session::Draft& draft = session_.draft();
  if (draft.checks[kStepUp] || draft.checks[kStepDown])
    valueStepSend(press);
  else
    singleSend();
  busy_ = false;
}

void TestSendController::singleSend() {
  keyPressSent_ = false;
  if (session_.currentIndex() < 0) return;
  emit resultCleared();
  std::vector<std::uint8_t> bytes = testBytes();
  if (bytes.empty()) return;
  serial::SerialChannel& channel = port_.channel();
  // Each send shows the reply to that send: what came before it (an earlier tick's reply, bytes
  // that arrived while the button was held) is not part of it, and a long repeat never fills the
  // buffer with old bytes.
  channel.resetReceived();
  if (proto::isKeyPress(bytes, session_.asciiMode() != 0)) {
    bytes.push_back(proto::kFrameEnd);
    port_.sendBytes(bytes);
    waitMs(proto::kKeyFrameWaitMs);
    keyPressSent_ = true;
  } else {
    port_.sendBytes(bytes);
  }
  waitMs(proto::kSingleSendWaitMs);
  // Nothing reaches a closed port (no test baud rate chosen, or the open failed): no reply.
  // A wait that ends late on a busy machine may show a few later bytes too, but never loses the
  // reply: the count was cleared before the send, not after the wait.
  if (channel.running()) emit resultShown(QString::fromStdString(proto::hexText(receivedBytes())), QString());
  channel.flush();
}

void TestSendController::valueStepSend(bool press) {
  keyPressSent_ = false;
  if (session_.currentIndex() < 0) return;
  emit resultCleared();
  const std::vector<std::uint8_t> bytes = testBytes();
  if (bytes.empty()) return;
  serial::SerialChannel& channel = port_.channel();
  // The count is cleared just before the send rather than just after it: a reset that a busy
  // machine delays would throw a quick reply away.
  channel.resetReceived();
  port_.sendBytes(bytes);
  waitMs(proto::kValueStepReplyWaitMs);
  const std::vector<std::uint8_t> reply = channel.running() ? receivedBytes() : std::vector<std::uint8_t>{};
  channel.flush();

  const session::Draft& draft = session_.draft();
  const bool up = draft.checks[kStepUp];
  const auto step = proto::valueStep(reply, up, draft.readValueItem);
  if (!step) {
    // Nine reply bytes are needed for the write-back: nothing is sent back.
    emit resultShown(QStringLiteral("無效"), QStringLiteral("回應只有 %1 個位元組，至少需要 9 個；未回寫數值。").arg(reply.size()));
    return;
  }
  if (!press || session_.asciiMode() == 0) emit resultShown(QString::number(step->value), QString());
  waitMs(proto::kWriteBackWaitMs);
  port_.sendBytes(step->frame);
  if (!press && step->clamped) repeatTimer_->stop();
}

void TestSendController::release() {
  // The repeat ends before the release frame goes out: a tick that fell due during the 30 ms wait
  // below would otherwise press the key again after its release.
  buttonHeld_ = false;
  repeatTimer_->stop();
  if (keyPressSent_) {
    port_.sendBytes(proto::kKeyReleaseFrame);
    // Released: a later press that sends no key press ends with no release frame.
    keyPressSent_ = false;
    waitMs(proto::kKeyFrameWaitMs);
  }
  emit resultCleared();
  // After "Close" the press already said the port is closed; it stays closed.
  if (port_.portClosedByUser()) return;
  port_.closePort();
  port_.openPort(kNormalBaud, kNormalDataBits, serial::kParityNone, serial::kStopOne);
}

}  // namespace kpx
