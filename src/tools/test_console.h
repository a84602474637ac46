// The test console and its worker: blocks from the serial line are shown, matched
// with the stored entries and answered with the matching entry's RX bytes.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TestConsole;
class BaudDialog;

namespace kpx {
class UserPrompts;
namespace serial {
class ByteChannel;
}  // namespace serial
namespace session {
class Project;
class PortAccess;
}  // namespace session
}  // namespace kpx

// The console's worker. It polls the receive count, cuts the received bytes into blocks and has the
// console show and answer them on the user-interface thread, waiting for each step; it never
// touches a widget. It ends when asked to stop and then deletes itself.
// Where the worker and a step it queued on the user-interface thread meet. It lives as long as the
// worker object, made before the thread starts, so both threads see it whole.
struct StepHandshake {
  std::mutex mutex;
  std::condition_variable over;
  bool done = false;
};

class ConsoleWorker final : public QThread {
  Q_OBJECT

 public:
  // `channel` is only polled for its receive count, which is safe from any thread.
  ConsoleWorker(TestConsole& console, const kpx::serial::ByteChannel& channel);

  // Clears running_; the loop ends at its next check, and from now on the console's steps run
  // for this worker no more.
  void stop() { running_.store(false, std::memory_order_release); }
  bool workerRunning() const { return running_.load(std::memory_order_acquire); }

 protected:
  void run() override;  // Execute

 private:
  // Runs `step` on the user-interface thread and waits for it; skipped once the worker was stopped.
  template <typename Step>
  void onUiThread(Step step);
  void waitMs(int milliseconds);

  TestConsole& console_;
  const kpx::serial::ByteChannel& channel_;
  std::int32_t blockLength_ = -1;
  bool answerPending_ = false;
  std::uint32_t answerTick_ = 0;
  StepHandshake handshake_;
  // Set before the thread starts, so a stop that comes first is never undone.
  std::atomic<bool> running_{true};
};

class TestConsole final : public QDialog {
  Q_OBJECT

 public:
  // Blocks are matched with `project`'s entries and answered over `port`; `prompts` says when the
  // test baud rate is no number.
  TestConsole(const kpx::session::Project& project, kpx::session::PortAccess& port, kpx::UserPrompts& prompts,
              QWidget* parent = nullptr);
  ~TestConsole() override;

  // Set before each showing: the text of the main window's test baud list (empty when none is
  // chosen), and whether blocks are shown as ASCII text rather than hex.
  void setTestBaudText(const QString& text) { testBaudText_ = text; }
  void setAsciiMode(bool asciiMode) { asciiMode_ = asciiMode; }

  // The baud-rate dialog, created after the console at start-up.
  void setBaudDialog(BaudDialog* dialog);

  // Sets the port to the test baud rate and starts a worker unless one is running; runs when the
  // console is shown and when its baud dialog closes.
  void startListening();
  // Stops the worker and puts the port back to 19200 baud.
  void stopListening();
  // "清除": empties the key field, the answer field and the received-data box.
  void clearDisplay();
  // "更改鲍率": shows the baud-rate dialog modally.
  void showBaudDialog();

  // The worker's steps, run on the user-interface thread while the worker waits.
  // Shows the first `blockLength` received bytes of a block that is still growing, at most 80.
  void showGrowingBlock(std::int32_t blockLength);
  // Compares, shows and answers a finished block, of which at most the first 96 bytes are looked
  // at; the tick count of the answer when one was sent.
  std::optional<std::uint32_t> answerBlock(std::int32_t blockLength, bool answerPending);
  // ChannelFlush, and the reset of the receive count after a handled block.
  void flushChannel();
  void resetReceived();
  // Drops the received bytes that arrived at or before `timeMs`, keeping a block that came later.
  void discardReceivedThrough(std::uint64_t timeMs);

  // The worker now running, if any (for tests and for the single-worker rule).
  ConsoleWorker* worker() const { return worker_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool workerAlive() const;
  void startWorker();
  void workerEnded();

  const kpx::session::Project& project_;
  kpx::session::PortAccess& port_;
  kpx::UserPrompts& prompts_;
  QString testBaudText_;
  bool asciiMode_ = false;
  QPointer<BaudDialog> baudDialog_;
  QPointer<ConsoleWorker> worker_;
  // Shown again while the stopped worker of the last showing still winds down: start the next
  // one when it has ended.
  bool restartPending_ = false;

  QLineEdit* keyField_ = nullptr;      // key field
  QLineEdit* baudField_ = nullptr;      // baud field
  QLineEdit* answerField_ = nullptr;      // answer field
  QTextEdit* receivedBox_ = nullptr;  // received-data box
};

// The millisecond tick count the console's answer window is measured with (wraps after 49 days).
std::uint32_t consoleTickCount();
