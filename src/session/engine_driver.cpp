// The engine driver: due steps at their moments from one precise single-shot timer.
#include "session/engine_driver.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "serial/byte_channel.h"

namespace kpx::session {

EngineDriver::EngineDriver(const QString& timerName, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), clock_([] { return serial::monotonicMs(); }) {
  timer_->setObjectName(timerName);
  timer_->setSingleShot(true);
  // The engines' pauses are exact to the millisecond: a coarse timer would be up to 5 % late.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { run(); });
}

void EngineDriver::wakeOnReadable(int fd, std::function<void()> clear) {
  delete notifier_;
  notifier_ = nullptr;
  clear_ = std::move(clear);
  if (fd < 0) return;
  notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  notifier_->setEnabled(timer_->isActive());
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    // clear runs first: the notifier fires as long as the descriptor is readable, so without it
    // the same arrival would wake the driver again and again.
    if (clear_) clear_();
    run();
  });
}

void EngineDriver::run() {
  if (stepping_) {
    again_ = true;
    return;
  }
  if (!step_) return;
  stepping_ = true;
  stopped_ = false;
  std::optional<std::uint64_t> due;
  do {
    // Reset before the step, so a run() called from inside it survives to the loop's test and
    // gives one more pass.
    again_ = false;
    due = step_(clock_());
  } while (again_ && !stopped_);
  stepping_ = false;
  if (!due || stopped_) {
    due_.reset();
    timer_->stop();
    if (notifier_) notifier_->setEnabled(false);
    return;
  }
  due_ = due;
  const std::uint64_t now = clock_();
  // A due time already past must give 0: with due 1000 and now 1005 the unsigned difference would
  // wrap to a huge wait.
  const std::uint64_t wait = *due > now ? *due - now : 0;
  timer_->start(static_cast<int>(std::min<std::uint64_t>(wait, std::numeric_limits<int>::max())));
  if (notifier_) notifier_->setEnabled(true);
}

void EngineDriver::stop() {
  // run() clears stopped_ when it starts, so the flag matters only during a step: there it keeps
  // run() from arming the timer with the time that step returns.
  if (stepping_) stopped_ = true;
  due_.reset();
  timer_->stop();
  if (notifier_) notifier_->setEnabled(false);
}

bool EngineDriver::active() const { return timer_->isActive(); }

}  // namespace kpx::session
