// The test console and its worker.
#include "tools/test_console.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "controls/form_controls.h"
#include "controls/prompts.h"
#include "protocol/console_match.h"
#include "serial/serial_channel.h"
#include "session/port_access.h"
#include "session/project.h"
#include "tools/serial_settings_dialogs.h"

namespace {

constexpr std::uint32_t kRestoredBaud = 19200;
constexpr std::uint8_t kTestByteSize = 8;
const QString kNoMatchText = QStringLiteral("测试数据正确     ");

using kpx::forms::addButton;
using kpx::forms::addLabel;

// The console's fields only show what it received and sent.
QLineEdit* addField(QWidget* parent, const QString& name, QRect geometry) {
  QLineEdit* field = kpx::forms::addField(parent, name, geometry);
  field->setReadOnly(true);
  return field;
}

QString displayText(std::span<const std::uint8_t> bytes, bool asciiMode) {
  return QString::fromStdString(kpx::protocol::consoleBytesText(bytes, asciiMode));
}

}  // namespace

// The clock the channel stamps received bytes with, so an answer's tick and a block's arrival compare.
std::uint32_t consoleTickCount() { return static_cast<std::uint32_t>(kpx::serial::monotonicMs()); }

// --- ConsoleWorker -------------------------------------------------------------------------------

ConsoleWorker::ConsoleWorker(TestConsole& console, const kpx::serial::ByteChannel& channel)
    : console_(console), channel_(channel) {}

namespace {

// Owned by the queued call: it tells the worker the step is over when the call is destroyed,
// whether it ran or was dropped unrun (its receiver went away).
class StepDone {
 public:
  explicit StepDone(StepHandshake& handshake) : handshake_(handshake) {}
  StepDone(const StepDone&) = delete;
  StepDone& operator=(const StepDone&) = delete;
  ~StepDone() {
    std::lock_guard lock(handshake_.mutex);
    handshake_.done = true;
    handshake_.over.notify_one();
  }

 private:
  StepHandshake& handshake_;
};

}  // namespace

template <typename Step>
void ConsoleWorker::onUiThread(Step step) {
  // The step reads and writes this thread's stack: the values are published through the mutex
  // before the step is queued, and this thread goes on only once the step is over.
  {
    std::lock_guard publish(handshake_.mutex);
    handshake_.done = false;
  }
  // The console checks the flag on its own thread: once it has cleared it (the console closed),
  // no queued step shows, answers or resets anything.
  QMetaObject::invokeMethod(
      &console_,
      [this, &step, done = std::make_shared<StepDone>(handshake_)] {
        { std::lock_guard see(handshake_.mutex); }
        if (workerRunning()) step();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(handshake_.mutex);
  handshake_.over.wait(lock, [this] { return handshake_.done; });
}

void ConsoleWorker::waitMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void ConsoleWorker::run() {
  using namespace kpx::protocol;
  // Only the receive count is read here; it is atomic. Everything else runs on the UI thread.
  const kpx::serial::ByteChannel& channel = channel_;
  answerPending_ = false;
  for (;;) {
    blockLength_ = channel.receivedLength();
    // Follow a block that is still growing, showing it on the way.
    while (workerRunning() && channel.receivedLength() > blockLength_) {
      waitMs(kGrowthPauseMs);
      blockLength_ = channel.receivedLength();
      if (blockLength_ > 0) {
        const std::int32_t length = blockLength_;
        onUiThread([this, length] { console_.showGrowingBlock(length); });
      }
    }
    waitMs(kSettlePauseMs);
    onUiThread([this] { console_.flushChannel(); });
    if (!workerRunning()) return;
    // A block that was still arriving when it was sampled is taken on a later turn, whole: cut
    // here, its rest would be thrown away with the reset and the wrong entry could answer.
    const bool stillArriving = channel.receivedLength() > blockLength_;
    if (blockLength_ > 0 && !stillArriving) {
      // The block and the answer window go by the bytes' arrival times, so a worker that gets to
      // run late (a busy machine) cuts and answers as one watching in real time: two blocks that
      // came well apart (over 100 ms) stay apart, and a block that came within a second of an
      // answer is the second string even when it is looked at later.
      std::array<std::uint64_t, kMatchWorkArea> arrivals{};
      std::size_t stamped = 0;
      for (; stamped < arrivals.size() && stamped < static_cast<std::size_t>(blockLength_); ++stamped) {
        const auto at = channel.arrivalTime(stamped);
        if (!at) break;
        arrivals[stamped] = *at;
      }
      std::int32_t length = blockLength_;
      std::optional<std::uint64_t> blockEnd;
      if (stamped > 0) {
        const std::size_t cut = blockLengthByArrival(std::span(arrivals).first(stamped));
        if (cut < stamped) {
          length = static_cast<std::int32_t>(cut);
          blockEnd = arrivals[cut - 1];
        }
        // A block that arrived before the answer went out (seen late) counts as within the window.
        const auto sinceAnswer = static_cast<std::int32_t>(static_cast<std::uint32_t>(arrivals[0]) - answerTick_);
        if (answerPending_ && sinceAnswer > static_cast<std::int32_t>(kAnswerWindowMs)) answerPending_ = false;
      }
      const bool pending = answerPending_;
      std::optional<std::uint32_t> answerTick;
      onUiThread([&] {
        answerTick = console_.answerBlock(length, pending);
        // A later block already in the buffer is kept for the next turn.
        if (blockEnd) console_.discardReceivedThrough(*blockEnd);
        else console_.resetReceived();
      });
      if (answerTick) {
        answerPending_ = true;
        answerTick_ = *answerTick;
      }
      blockLength_ = -1;
    }
    // The window ends by the clock only while nothing is waiting to be handled: a block that is
    // waiting is judged by its own arrival time above. (The time is read before the count, so a
    // byte that comes in between arrived after the window anyway.)
    if (answerPending_) {
      const std::uint32_t now = consoleTickCount();
      if (channel.receivedLength() == 0 && answerWindowOver(now, answerTick_)) answerPending_ = false;
    }
  }
}

// --- TestConsole ---------------------------------------------------------------------------------

TestConsole::TestConsole(const kpx::session::Project& project, kpx::session::PortAccess& port,
                         kpx::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      project_(project),
      port_(port),
      prompts_(prompts) {
  setObjectName(QStringLiteral("TestConsole"));
  setWindowTitle(QStringLiteral("测试-回传资料"));
  // Modal: while the console runs, no other part of the program uses the port.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(322, 241);
  move(202, 249);

  addLabel(this, QStringLiteral("Label2"), {16, 16}, QStringLiteral("鲍率  "));
  baudField_ = addField(this, QStringLiteral("Edit2"), {52, 12, 49, 21});
  addLabel(this, QStringLiteral("Label1"), {132, 16}, QStringLiteral("按键  "));
  keyField_ = addField(this, QStringLiteral("Edit1"), {172, 12, 49, 21});
  addLabel(this, QStringLiteral("Label5"), {8, 56}, QStringLiteral("RX  "));
  receivedBox_ = new QTextEdit(this);
  receivedBox_->setObjectName(QStringLiteral("RichEdit1"));
  receivedBox_->setGeometry(48, 56, 261, 89);
  receivedBox_->setReadOnly(true);
  receivedBox_->setAcceptRichText(false);
  QFont boxFont(QStringLiteral("MS Sans Serif"));
  boxFont.setPixelSize(11);
  receivedBox_->setFont(boxFont);
  addLabel(this, QStringLiteral("Label6"), {8, 168}, QStringLiteral("TX  "));
  answerField_ = addField(this, QStringLiteral("Edit9"), {48, 164, 261, 21});
  QPushButton* button2 = addButton(this, QStringLiteral("Button2"), {152, 196, 75, 25}, QStringLiteral("更改鲍率"));
  QPushButton* button1 = addButton(this, QStringLiteral("Button1"), {236, 196, 75, 25}, QStringLiteral("清除"));
  connect(button1, &QPushButton::clicked, this, [this] { clearDisplay(); });
  connect(button2, &QPushButton::clicked, this, [this] { showBaudDialog(); });
}

TestConsole::~TestConsole() {
  restartPending_ = false;
  if (ConsoleWorker* worker = worker_) {
    worker->stop();
    // The worker may be waiting for a step queued here; run it (it does nothing now) so it can end.
    while (!worker->wait(QDeadlineTimer(5))) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete worker;
  }
}

void TestConsole::setBaudDialog(BaudDialog* dialog) {
  baudDialog_ = dialog;
  if (dialog) connect(dialog, &BaudDialog::baudTextChosen, baudField_, &QLineEdit::setText);
}

// The console becomes the program's active window when it is shown and when its baud dialog
// closes; those two run the activation. Other changes of the active window (another program, or
// the console's own error message going away) do not, so an error cannot repeat itself.
void TestConsole::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  QMetaObject::invokeMethod(
      this, [this] {
        if (isVisible()) startListening();
      },
      Qt::QueuedConnection);
}

void TestConsole::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A hide by the program (close, Esc, done) ends the session; one by the window system does not.
  if (!event->spontaneous()) stopListening();
}

void TestConsole::startListening() {
  const QString text = testBaudText_;
  bool ok = false;
  const std::uint32_t baud = text.toUInt(&ok, 10);
  if (!ok) {
    // No usable test baud rate: the field, the port and the worker stay as they are.
    prompts_.message(QStringLiteral("'%1' is not a valid integer value").arg(text),
                     QString::fromUtf8(kpx::kApplicationTitle.data(),
                                       static_cast<qsizetype>(kpx::kApplicationTitle.size())),
                     kpx::PromptIcon::Error);
    return;
  }
  baudField_->setText(text);
  // After "Close" in the port menu the console does not reopen the port; it says so once.
  if (port_.portClosedByUser()) {
    port_.tellPortClosed();
  } else if (baud != port_.channel().baudRate()) {
    port_.closePort();
    port_.openPort(baud, kTestByteSize, kpx::serial::kParityNone, kpx::serial::kStopOne);
  }
  // Never two workers: a running one goes on; one that was asked to stop is replaced once it ended.
  if (workerAlive()) {
    if (!worker_->workerRunning()) restartPending_ = true;
    return;
  }
  startWorker();
}

void TestConsole::stopListening() {
  restartPending_ = false;
  if (worker_) worker_->stop();
  // The port goes back to the load's settings whenever any of them differs (the baud dialog may
  // have changed parity, data or stop bits at 19200 too), unless the user had closed it.
  const kpx::serial::LineSettings& now = port_.channel().settings();
  const bool loadSettings = now.baud == kRestoredBaud && now.byteSize == kTestByteSize &&
                            now.parity == kpx::serial::kParityNone && now.stopBits == kpx::serial::kStopOne;
  if (!port_.portClosedByUser() && !loadSettings) {
    port_.closePort();
    port_.openPort(kRestoredBaud, kTestByteSize, kpx::serial::kParityNone, kpx::serial::kStopOne);
  }
}

bool TestConsole::workerAlive() const { return worker_ && !worker_->isFinished(); }

void TestConsole::startWorker() {
  auto* worker = new ConsoleWorker(*this, port_.channel());
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  connect(worker, &QThread::finished, this, [this] { workerEnded(); });
  worker_ = worker;
  worker->start(QThread::NormalPriority);
}

void TestConsole::workerEnded() {
  if (!restartPending_ || workerAlive()) return;
  restartPending_ = false;
  if (isVisible()) startWorker();
}

void TestConsole::clearDisplay() {
  keyField_->clear();
  answerField_->clear();
  receivedBox_->clear();
}

void TestConsole::showBaudDialog() {
  if (!baudDialog_) return;
  baudDialog_->setWindowModality(Qt::ApplicationModal);
  // When the dialog closes the console is the active window again and applies its own baud rule.
  connect(
      baudDialog_, &QDialog::finished, this,
      [this] {
        if (!isVisible()) return;
        raise();
        activateWindow();
        startListening();
      },
      Qt::SingleShotConnection);
  baudDialog_->show();
}

void TestConsole::showGrowingBlock(std::int32_t blockLength) {
  std::array<std::uint8_t, kpx::protocol::kShowWorkArea> area{};
  const auto wanted = static_cast<std::size_t>(std::max<std::int32_t>(blockLength, 0));
  const std::size_t count = port_.channel().copyReceived(std::span(area).first(std::min(wanted, area.size())));
  // The count can have gone back to 0 with a reopened port: then there is no block to show.
  if (count == 0) return;
  keyField_->clear();
  answerField_->clear();
  receivedBox_->setPlainText(displayText(std::span(area).first(count), asciiMode_));
}

std::optional<std::uint32_t> TestConsole::answerBlock(std::int32_t blockLength, bool answerPending) {
  std::array<std::uint8_t, kpx::protocol::kMatchWorkArea> area{};
  const auto wanted = static_cast<std::size_t>(std::max<std::int32_t>(blockLength, 0));
  const std::size_t count = port_.channel().copyReceived(std::span(area).first(std::min(wanted, area.size())));
  if (count == 0) return std::nullopt;
  const std::span<const std::uint8_t> block(area.data(), count);
  const bool asciiMode = asciiMode_;

  QString received;
  if (answerPending) {
    received = receivedBox_->toPlainText();
    if (!received.isEmpty() && !received.endsWith(QLatin1Char('\n'))) received += QLatin1Char('\n');
    received += QStringLiteral(",\n");
  } else {
    keyField_->clear();
    answerField_->clear();
  }
  received += displayText(block, asciiMode);
  receivedBox_->setPlainText(received);

  const kpx::protocol::BlockMatch match = kpx::protocol::matchBlock(project_.table(), block, answerPending);
  if (match.entry < 0) {
    answerField_->setText(kNoMatchText);
    return std::nullopt;
  }
  keyField_->setText(QString::number(match.entry));
  if (answerPending || match.answer.empty()) return std::nullopt;
  answerField_->setText(answerField_->text() + displayText(match.answer, asciiMode));
  port_.sendBytes(match.answer);
  return consoleTickCount();
}

void TestConsole::flushChannel() { port_.channel().flush(); }

void TestConsole::resetReceived() { port_.channel().resetReceived(); }

void TestConsole::discardReceivedThrough(std::uint64_t timeMs) { port_.channel().discardReceivedThrough(timeMs); }
