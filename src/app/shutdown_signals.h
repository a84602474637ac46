// SIGTERM, SIGHUP and SIGINT turned into a Qt signal, so that they end the editor through its
// normal shutdown (recovery written, port released) instead of killing it on the spot.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace kpx::app {

// While an object lives, the three signals are caught: the handler only writes the signal's number
// into a socket pair, and the Qt thread reads it there and emits `requested`. One object at a time;
// a second one stays inactive. The destructor puts the previous handlers back.
class ShutdownSignals : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

  explicit ShutdownSignals(QObject* parent = nullptr);
  ~ShutdownSignals() override;
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  // False when another object already catches the signals or the socket pair could not be made.
  bool isActive() const { return active_; }

 signals:
  void requested(int signalNumber);

 private:
  void readPending();

  bool active_ = false;
  int readFd_ = -1;
  std::array<struct sigaction, kSignals.size()> previous_{};
  QSocketNotifier* notifier_ = nullptr;  // child of this object
};

}  // namespace kpx::app
