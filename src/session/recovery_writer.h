// Keeping the recovery file up to date while the editor has unsaved work: when a write is due,
// and the object that writes it from the editor's current state.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "session/recovery_file.h"

namespace kpx::session {

// When the next recovery write is due. A change makes a write due `delay` after it unless one is
// pending already; later changes never move a pending write, so a steady stream of changes cannot
// postpone it and no change waits longer than `delay` to reach the disk.
class RecoverySchedule {
 public:
  using Time = std::chrono::milliseconds;  // on any steady clock

  explicit RecoverySchedule(Time delay) : delay_(delay) {}
  // A change at `now`; returns when the write that covers it is due.
  Time changed(Time now);
  // The pending write's time; nullopt when nothing is pending.
  std::optional<Time> due() const { return due_; }
  // A write happened: it covers every change so far.
  void written() { due_.reset(); }

 private:
  Time delay_;
  std::optional<Time> due_;
};

// Writes the recovery file from what `provider` says is the unsaved work (nullopt: nothing unsaved,
// and the file is removed). Changes are written at most `delay` after they happen.
class RecoveryWriter : public QObject {
  Q_OBJECT

 public:
  using Provider = std::function<std::optional<RecoverySnapshot>()>;
  static constexpr std::chrono::milliseconds kWriteDelay{2000};

  RecoveryWriter(Provider provider, RecoveryFile& file, std::chrono::milliseconds delay = kWriteDelay,
                 QObject* parent = nullptr);

  // True while a write is waiting for its time.
  bool writePending() const { return timer_.isActive(); }

 public slots:
  // Something the provider reports changed: a write is due within the delay.
  void noteChange();
  // Writes (or removes) the file now, whatever is pending: at shutdown and at the desktop's logout.
  // False when the file could not be written.
  bool flush();

 signals:
  // A write failed; the previous file, if any, is still there.
  void writeFailed();

 private:
  Provider provider_;
  RecoveryFile& file_;
  RecoverySchedule schedule_;
  QTimer timer_;
};

}  // namespace kpx::session
