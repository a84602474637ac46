// The recovery write's schedule and the writer driven by a single-shot timer.
#include "session/recovery_writer.h"

#include <algorithm>

namespace kpx::session {

RecoverySchedule::Time RecoverySchedule::changed(Time now) {
  if (!due_) due_ = now + delay_;
  return *due_;
}

namespace {

RecoverySchedule::Time steadyNow() {
  return std::chrono::duration_cast<RecoverySchedule::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

RecoveryWriter::RecoveryWriter(Provider provider, RecoveryFile& file, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), provider_(std::move(provider)), file_(file), schedule_(delay) {
  timer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % late; the delay is a promise.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
}

void RecoveryWriter::noteChange() {
  const RecoverySchedule::Time now = steadyNow();
  const RecoverySchedule::Time due = schedule_.changed(now);
  if (!timer_.isActive()) timer_.start(std::max(due - now, RecoverySchedule::Time::zero()));
}

bool RecoveryWriter::flush() {
  timer_.stop();
  schedule_.written();
  const std::optional<RecoverySnapshot> snapshot = provider_ ? provider_() : std::nullopt;
  if (!snapshot) {
    file_.remove();
    return true;
  }
  if (file_.write(*snapshot)) return true;
  emit writeFailed();
  return false;
}

}  // namespace kpx::session
