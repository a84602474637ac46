// MainWindow: the test transmission of the "發" button: press, repeat ticks and release.
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "protocol/test_send.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"

namespace proto = kpx::protocol;

namespace {

// The port settings of normal operation, restored when the button comes up.
constexpr std::uint32_t kNormalBaud = 19200;
constexpr std::uint8_t kNormalDataBits = 8;

}  // namespace

void MainWindow::installTestSendHandlers() {
  cellGrid_->sendButton()->installEventFilter(this);
  connect(repeatTimer_, &QTimer::timeout, this, [this] { repeatTestSend(); });
}

bool MainWindow::testSendEvent(QObject* watched, QEvent* event) {
  if (watched != cellGrid_->sendButton()) return false;
  // The second press of a double click comes as a double-click event: it is a press all the same,
  // or its release would reopen the port after a press that sent nothing.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) startTestSend();
  else if (event->type() == QEvent::MouseButtonRelease) finishTestSend();
  return false;  // the button still shows itself pressed and released
}

// The fixed waits keep the window painting, but user input waits until they are over, so a release
// during a send is handled after it.
void MainWindow::waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (afterWait_) afterWait_(ms);
}

std::vector<std::uint8_t> MainWindow::testBytes() const {
  std::vector<std::string> cells;
  cells.reserve(proto::kTestCellCount);
  for (int k = 0; k < proto::kTestCellCount; ++k)
    cells.push_back(cellBytes(k));
  const int limit = proto::testCellLimit(optionBox(2)->isChecked(), optionBox(3)->isChecked());
  return proto::testBytes(cells, limit, session_.asciiMode() != 0);
}

std::vector<std::uint8_t> MainWindow::receivedBytes() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(channel_.receivedLength(), 0)));
  bytes.resize(channel_.copyReceived(bytes));
  return bytes;
}

void MainWindow::startTestSend() {
  buttonHeld_ = true;
  // After "Close" the port stays closed until the user chooses a port: say so once, send nothing.
  if (portClosedByUser_) {
    repeatTimer_->stop();
    tellPortClosed();
    return;
  }
  closePort();
  const TransferListIndexes lists = transferListIndexes();
  const std::uint8_t byteSize = lists.dataBits == 0 ? 8 : 7;
  // No parity chosen gives the code FF, which the port refuses.
  const auto parityCode = static_cast<std::uint8_t>(lists.parity);
  const std::uint8_t stopCode = lists.stopBits == 0 ? kpx::serial::kStopTwo : kpx::serial::kStopOne;
  if (const auto baud = proto::baudOfItem(cellGrid_->testBaudList()->currentIndex()))
    openPort(*baud, byteSize, parityCode, stopCode);

  const proto::RepeatPlan plan = proto::repeatPlan(cellGrid_->sendModeList()->currentIndex());
  if (!plan.sendNow) {
    if (plan.periodMs > 0) {
      repeatTimer_->setInterval(plan.periodMs);
      repeatTimer_->start();
    }
    return;
  }
  sendOnce(true);
}

void MainWindow::repeatTestSend() {
  // A tick that comes while a send is still waiting is dropped, as a message timer's would be.
  // Once the button is up nothing may follow the release frame.
  if (testSendBusy_ || !buttonHeld_) return;
  sendOnce(false);
}

void MainWindow::sendOnce(bool press) {
  testSendBusy_ = true;
  if (optionBox(4)->isChecked() || optionBox(5)->isChecked())
    valueStepSend(press);
  else
    singleSend();
  testSendBusy_ = false;
}

QLineEdit* MainWindow::clearedResult() {
  cellGrid_->testResultField()->clear();
  cellGrid_->testResultField()->setToolTip(QString());
  return cellGrid_->testResultField();
}

void MainWindow::singleSend() {
  keyPressSent_ = false;
  if (session_.currentIndex() < 0) return;
  QLineEdit* result = clearedResult();
  std::vector<std::uint8_t> bytes = testBytes();
  if (bytes.empty()) return;
  // Each send shows the reply to that send: what came before it (an earlier tick's reply, bytes
  // that arrived while the button was held) is not part of it, and a long repeat never fills the
  // buffer with old bytes.
  channel_.resetReceived();
  if (proto::isKeyPress(bytes, session_.asciiMode() != 0)) {
    bytes.push_back(proto::kFrameEnd);
    sendBytes(bytes);
    waitMs(proto::kKeyFrameWaitMs);
    keyPressSent_ = true;
  } else {
    sendBytes(bytes);
  }
  waitMs(proto::kSingleSendWaitMs);
  // Nothing reaches a closed port (no test baud rate chosen, or the open failed): no reply.
  // A wait that ends late on a busy machine may show a few later bytes too, but never loses the
  // reply: the count was cleared before the send, not after the wait.
  if (channel_.running()) result->setText(QString::fromStdString(proto::hexText(receivedBytes())));
  channel_.flush();
}

void MainWindow::valueStepSend(bool press) {
  keyPressSent_ = false;
  if (session_.currentIndex() < 0) return;
  QLineEdit* result = clearedResult();
  const std::vector<std::uint8_t> bytes = testBytes();
  if (bytes.empty()) return;
  // The count is cleared just before the send rather than just after it: a reset that a busy
  // machine delays would throw a quick reply away.
  channel_.resetReceived();
  sendBytes(bytes);
  waitMs(proto::kValueStepReplyWaitMs);
  const std::vector<std::uint8_t> reply = channel_.running() ? receivedBytes() : std::vector<std::uint8_t>{};
  channel_.flush();

  const bool up = optionBox(4)->isChecked();
  const auto step = proto::valueStep(reply, up, cellGrid_->readValueList()->currentIndex());
  if (!step) {
    // Nine reply bytes are needed for the write-back: nothing is sent back.
    result->setText(QStringLiteral("無效"));
    result->setToolTip(QStringLiteral("回應只有 %1 個位元組，至少需要 9 個；未回寫數值。").arg(reply.size()));
    return;
  }
  if (!press || session_.asciiMode() == 0) result->setText(QString::number(step->value));
  waitMs(proto::kWriteBackWaitMs);
  sendBytes(step->frame);
  if (!press && step->clamped) repeatTimer_->stop();
}

void MainWindow::finishTestSend() {
  // The repeat ends before the release frame goes out: a tick that fell due during the 30 ms wait
  // below would otherwise press the key again after its release.
  buttonHeld_ = false;
  repeatTimer_->stop();
  if (keyPressSent_) {
    sendBytes(proto::kKeyReleaseFrame);
    // Released: a later press that sends no key press ends with no release frame.
    keyPressSent_ = false;
    waitMs(proto::kKeyFrameWaitMs);
  }
  cellGrid_->testResultField()->clear();
  // After "Close" the press already said the port is closed; it stays closed.
  if (portClosedByUser_) return;
  closePort();
  openPort(kNormalBaud, kNormalDataBits, kpx::serial::kParityNone, kpx::serial::kStopOne);
}
