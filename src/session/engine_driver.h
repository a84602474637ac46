// Runs a time-driven engine (load, test send, console) from a precise single-shot timer: the
// engine names the moment its next step is due, the timer fires then and the engine is advanced
// with the time, until it says it is done. Nothing here waits: the thread stays free between steps.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace kpx::session {

class EngineDriver final : public QObject {
  Q_OBJECT

 public:
  // Does every step due at `nowMs` (the engine's advance and what its owner shows after it);
  // returns when to call again, nothing when the engine is done.
  using Step = std::function<std::optional<std::uint64_t>(std::uint64_t nowMs)>;
  // The engine's clock in milliseconds; the channel's arrival stamps are on serial::monotonicMs().
  using Clock = std::function<std::uint64_t()>;

  // The timer is a child of the driver named `timerName`, so the owner's tests find it by name.
  EngineDriver(const QString& timerName, QObject* parent);

  void setStep(Step step) { step_ = std::move(step); }
  void setClock(Clock clock) { clock_ = std::move(clock); }
  // Also runs the steps, between the timer's moments, whenever `fd` becomes readable while a step
  // is armed (the channel's arrival event: an answer is looked at when it comes, not at the next
  // look); `clear` makes it quiet again. One descriptor at a time; a negative one ends the watch.
  void wakeOnReadable(int fd, std::function<void()> clear);

  // Runs the steps due now and arms the timer for the next one. A call made while a step runs (a
  // message box's event loop inside a step) runs the steps again once that step returns.
  void run();
  // Disarms the timer; a step under way finishes, and no next one is armed.
  void stop();
  // True while the timer waits for the next step.
  bool active() const;
  // True while a step runs (also inside a message box's event loop that a step opened).
  bool stepping() const { return stepping_; }
  // When the armed step is due; nothing when none is.
  std::optional<std::uint64_t> dueMs() const { return active() ? due_ : std::nullopt; }

 private:
  QTimer* timer_;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> clear_;
  Step step_;
  Clock clock_;
  std::optional<std::uint64_t> due_;
  bool stepping_ = false;
  bool again_ = false;
  bool stopped_ = false;
};

}  // namespace kpx::session
