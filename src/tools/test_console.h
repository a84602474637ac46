// The test console: blocks from the serial line are shown, matched with the stored entries and
// answered with the matching entry's RX bytes, by the console engine run from a single-shot timer
// on the window's thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "protocol/console_engine.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class BaudDialog;

namespace kpx {
class UserPrompts;
namespace serial {
class ByteChannel;
}  // namespace serial
namespace session {
class Project;
class PortAccess;
class EngineDriver;
}  // namespace session
}  // namespace kpx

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
  void setAsciiMode(bool asciiMode) { engine_.setAsciiMode(asciiMode); }

  // The baud-rate dialog, created after the console at start-up.
  void setBaudDialog(BaudDialog* dialog);

  // Sets the port to the test baud rate and starts watching the line unless it already does; runs
  // when the console is shown and when its baud dialog closes.
  void startListening();
  // Stops watching and puts the port back to 19200 baud.
  void stopListening();
  // "清除": empties the key field, the answer field and the received-data box.
  void clearDisplay();
  // "更改鲍率": shows the baud-rate dialog modally.
  void showBaudDialog();

  // True while the console watches the line.
  bool listening() const { return engine_.running(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void runDueSteps();
  void showBlock(const kpx::protocol::ConsoleShow& block);

  const kpx::session::Project& project_;
  kpx::session::PortAccess& port_;
  kpx::UserPrompts& prompts_;
  QString testBaudText_;
  QPointer<BaudDialog> baudDialog_;
  kpx::protocol::ConsoleEngine engine_;
  kpx::session::EngineDriver* driver_ = nullptr;  // its timer is "consoleStepTimer"

  QLineEdit* keyField_ = nullptr;      // key field
  QLineEdit* baudField_ = nullptr;      // baud field
  QLineEdit* answerField_ = nullptr;      // answer field
  QTextEdit* receivedBox_ = nullptr;  // received-data box
};
