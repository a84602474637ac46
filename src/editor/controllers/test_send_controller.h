// The test send controller: "發" pressed, its repeat and its release, on the port through the port
// access and on the selected entry's draft. It runs the test send engine from the engine driver's
// single-shot timer at the engine's due times; no widgets: the result goes out as signals.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "protocol/test_send_engine.h"

namespace kpx {

namespace session {
class EditSession;
class EngineDriver;
class PortAccess;
}  // namespace session

class TestSendController final : public QObject, private protocol::TestSendOwner {
  Q_OBJECT

 public:
  // The list positions the test uses: the test baud list and the transfer settings' data bits,
  // parity and stop bits.
  struct LineChoice {
    int testBaudItem = -1;
    int dataBitsItem = -1;
    int parityItem = -1;
    int stopBitsItem = -1;
  };

  TestSendController(session::EditSession& session, session::PortAccess& port, QObject* parent);

  // "發" pressed: the port reopens at the test settings and the entry goes out once, or repeats
  // while the button is held, as its send mode says.
  void press(const LineChoice& line);
  // "發" released: the release frame after a key press, the port back at its normal settings.
  void release();

  // The way out while "發" is held (a signal, the close box, a logout): does what the release does
  // at once, on this thread, and returns when that is done (the release frame after a key press,
  // its wait, the port back at its normal settings), or when `limitMs` have passed. A release of
  // the button that comes afterwards does nothing more. Does nothing when idle.
  void finishHeldSendNow(std::uint64_t limitMs = kFinishLimitMs);
  // Far more than the longest release after the longest send (a value step at 1200 baud and its
  // write-back, then the release frame and its wait), and short enough for a shutdown.
  static constexpr std::uint64_t kFinishLimitMs = 3000;
  // The longest the window's thread sleeps at once while the release is finished.
  static constexpr std::uint64_t kFinishSliceMs = 10;

  // True from a key-press entry's test send until the release frame went out.
  bool keyPressSent() const { return engine_.keyPressSent(); }
  // True while the repeat runs.
  bool repeating() const { return engine_.repeating(); }
  // True while finishHeldSendNow() waits for the release to leave the line.
  bool finishing() const { return finishing_; }
  // True when nothing is under way or due.
  bool idle() const { return engine_.idle(); }

 signals:
  void resultCleared();
  void resultShown(const QString& text, const QString& toolTip);

 private:
  void runDueSteps();
  void showResult();
  // The tooltip of "無效": the bytes that came within the value step's wait, each with when it came.
  static QString shortReplyText(const protocol::TestSendResult& result);
  // TestSendOwner
  void reopenLine(const std::optional<serial::LineSettings>& settings) override;
  bool lineOpen() const override;
  protocol::TestSendInput currentInput() const override;

  session::EditSession& session_;
  session::PortAccess& port_;
  protocol::TestSendEngine engine_;
  session::EngineDriver* driver_;  // its timer is "Timer1"
  std::uint64_t shownRevision_ = 0;
  bool held_ = false;              // from a press that reached the engine until its release
  bool releasedForExit_ = false;   // finishHeldSendNow() released it; the button's release is void
  bool finishing_ = false;         // finishHeldSendNow() is waiting for the release to leave
};

}  // namespace kpx
