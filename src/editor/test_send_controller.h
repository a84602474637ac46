// The test send controller: "發" pressed, its repeat ticks and its release, on the port through
// the port access and on the selected entry's draft. No widgets: the result goes out as signals.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace kpx {

namespace session {
class EditSession;
class PortAccess;
}  // namespace session

class TestSendController final : public QObject {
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
  // A repeat tick while the button is held.
  void repeat();
  // "發" released: the release frame after a key press, the port back at its normal settings.
  void release();

  // True from a key-press entry's test send until the release frame went out.
  bool keyPressSent() const { return keyPressSent_; }
  // For tests: runs after each fixed wait of the test send, with its length, so a test can hold the
  // editor until a simulated device that a busy machine runs late has given its whole answer.
  void setAfterWaitForTests(std::function<void(int)> hook) { afterWait_ = std::move(hook); }

 signals:
  void resultCleared();
  void resultShown(const QString& text, const QString& toolTip);

 private:
  void waitMs(int ms);
  std::vector<std::uint8_t> testBytes() const;
  std::vector<std::uint8_t> receivedBytes() const;
  void sendOnce(bool press);
  void singleSend();
  void valueStepSend(bool press);

  session::EditSession& session_;
  session::PortAccess& port_;
  QTimer* repeatTimer_;  // Timer1
  std::function<void(int)> afterWait_;
  // True from a press of "發" until its release; no tick sends anything outside it.
  bool buttonHeld_ = false;
  bool busy_ = false;
  bool keyPressSent_ = false;
};

}  // namespace kpx
