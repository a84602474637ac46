// The test send controller: the press, repeat and release of "發" on the selected entry's draft.
#include "editor/controllers/test_send_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/cp950.h"
#include "protocol/test_send.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "session/edit_session.h"
#include "session/engine_driver.h"
#include "session/port_access.h"

namespace kpx {

namespace proto = protocol;

namespace {

// The option boxes in the draft: TX 16, TX 32, "+", "-".
constexpr std::size_t kTx16 = 1, kTx32 = 2, kStepUp = 3, kStepDown = 4;

}  // namespace

TestSendController::TestSendController(session::EditSession& session, session::PortAccess& port, QObject* parent)
    : QObject(parent), session_(session), port_(port), engine_(port.channel(), *this),
      driver_(new session::EngineDriver(QStringLiteral("Timer1"), this)) {
  // Timer1: the repeat's ticks and every wait of the test send. The waits are exact to the
  // millisecond (a reply byte one millisecond late is not shown), so the engine's steps run at
  // their own due times. Opening the port may show a message, whose event loop can run the timer:
  // the driver runs the steps once at a time, and again when asked meanwhile.
  driver_->setStep([this](std::uint64_t nowMs) {
    const std::optional<std::uint64_t> due = engine_.advance(nowMs);
    showResult();
    return due;
  });
}

void TestSendController::press(const LineChoice& line) {
  // After "Close" the port stays closed until the user chooses a port: say so once, send nothing.
  if (port_.portClosedByUser()) {
    port_.tellPortClosed();
    return;
  }
  const std::uint8_t byteSize = line.dataBitsItem == 0 ? 8 : 7;
  // No parity chosen gives the code FF, which the port refuses.
  const auto parityCode = static_cast<std::uint8_t>(line.parityItem);
  const std::uint8_t stopCode = line.stopBitsItem == 0 ? serial::kStopTwo : serial::kStopOne;
  std::optional<serial::LineSettings> settings;
  if (const auto baud = proto::baudOfItem(line.testBaudItem))
    settings = serial::LineSettings{*baud, byteSize, parityCode, stopCode, 0};
  engine_.press(serial::monotonicMs(), settings, session_.draft().sendModeItem);
  held_ = true;
  releasedForExit_ = false;
  runDueSteps();
}

void TestSendController::release() {
  held_ = false;
  if (std::exchange(releasedForExit_, false)) return;
  engine_.release(serial::monotonicMs());
  runDueSteps();
}

void TestSendController::finishHeldSendNow(std::uint64_t limitMs) {
  if (held_) {
    held_ = false;
    releasedForExit_ = true;
    engine_.release(serial::monotonicMs());
  }
  // Inside a step (a message box of the port's open runs its own event loop) the engine must not
  // be stepped again: the release is queued and runs when that step returns.
  // A way out asked for again meanwhile (a second signal) finds this one under way.
  if (driver_->stepping() || engine_.idle() || finishing_) return;
  finishing_ = true;
  driver_->stop();
  const std::uint64_t end = serial::monotonicMs() + limitMs;
  for (;;) {
    const std::uint64_t now = serial::monotonicMs();
    const std::optional<std::uint64_t> due = engine_.advance(now);
    showResult();
    if (!due || now >= end) break;
    // The way out must not return before the release has reached the line, and the window must
    // not stand still meanwhile: the waits go by in slices of a few milliseconds, between which
    // the window paints and its timers run (the user's input waits until the editor ends).
    const std::uint64_t wake = std::min({*due, end, now + kFinishSliceMs});
    if (wake > now) std::this_thread::sleep_for(std::chrono::milliseconds(wake - now));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  finishing_ = false;
  if (!engine_.idle()) runDueSteps();
}

void TestSendController::runDueSteps() { driver_->run(); }

void TestSendController::showResult() {
  if (engine_.resultRevision() == shownRevision_) return;
  shownRevision_ = engine_.resultRevision();
  const proto::TestSendResult& result = engine_.result();
  switch (result.kind) {
    case proto::TestSendResult::Kind::Empty:
      emit resultCleared();
      break;
    case proto::TestSendResult::Kind::Text:
      emit resultShown(QString::fromStdString(result.text), QString());
      break;
    case proto::TestSendResult::Kind::ShortReply:
      emit resultShown(tr("無效"), shortReplyText(result));
      break;
  }
}

QString TestSendController::shortReplyText(const protocol::TestSendResult& result) {
  // What came within the wait and when, counted from the moment the TX had left the line: the
  // user sees whether the reply was short or only late, without a guess at the device.
  const QString waited = QString::number(result.waitedMs);
  if (result.reply.empty())
    return tr("TX 送完後 %1 毫秒內沒有收到任何位元組；回寫數值需要 9 個位元組，未回寫。").arg(waited);
  QStringList bytes;
  for (std::size_t i = 0; i < result.reply.size(); ++i) {
    const QString hex = QStringLiteral("%1").arg(result.reply[i], 2, 16, QLatin1Char('0')).toUpper();
    bytes << (i < result.replyAfterMs.size() ? tr("%1（第 %2 毫秒）").arg(hex, QString::number(result.replyAfterMs[i])) : hex);
  }
  return tr("TX 送完後 %1 毫秒內收到 %n 個位元組：%2；回寫數值需要 9 個位元組，未回寫。", nullptr,
            static_cast<int>(result.reply.size()))
      .arg(waited, bytes.join(QLatin1Char(' ')));
}

void TestSendController::reopenLine(const std::optional<serial::LineSettings>& settings) {
  // After "Close" the press already said the port is closed; it stays closed.
  if (port_.portClosedByUser()) return;
  port_.closePort();
  if (settings) port_.openPort(settings->baud, settings->byteSize, settings->parity, settings->stopBits);
}

bool TestSendController::lineOpen() const { return port_.channel().running(); }

proto::TestSendInput TestSendController::currentInput() const {
  proto::TestSendInput input;
  input.entrySelected = session_.currentIndex() >= 0;
  input.asciiMode = session_.asciiMode() != 0;
  const session::Draft& draft = session_.draft();
  input.stepUp = draft.checks[kStepUp];
  input.stepDown = draft.checks[kStepDown];
  input.step = draft.readValueItem;
  if (!input.entrySelected) return input;
  const std::vector<std::string> cells(draft.cells.begin(), draft.cells.begin() + proto::kTestCellCount);
  input.bytes = proto::testBytes(cells, proto::testCellLimit(draft.checks[kTx16], draft.checks[kTx32]), input.asciiMode);
  return input;
}

}  // namespace kpx
