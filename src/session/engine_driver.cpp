// The engine driver: due steps at their moments from one precise single-shot timer.
#include "session/engine_driver.h"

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
    again_ = false;
    due = step_(clock_());
  } while (again_ && !stopped_);
  stepping_ = false;
  if (!due || stopped_) {
    due_.reset();
    timer_->stop();
    return;
  }
  due_ = due;
  const std::uint64_t now = clock_();
  const std::uint64_t wait = *due > now ? *due - now : 0;
  timer_->start(static_cast<int>(std::min<std::uint64_t>(wait, std::numeric_limits<int>::max())));
}

void EngineDriver::stop() {
  if (stepping_) stopped_ = true;
  due_.reset();
  timer_->stop();
}

bool EngineDriver::active() const { return timer_->isActive(); }

}  // namespace kpx::session
