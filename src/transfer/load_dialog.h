// The load dialog: identity handshake and download of the 64 records, run from timers.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "document/key_table.h"
#include "protocol/load_engine.h"

class QLabel;
class QPushButton;
class QTimer;
namespace kpx::session {
class EngineDriver;
class Project;
class PortAccess;
}  // namespace kpx::session

// Shown modally by the main window's "載入". Each showing asks the device for its identity, checks
// it, stores the reply in the device-settings record and sends the 64 records, each acknowledged
// with "OK". Label1 tells the outcome; "確定" closes.
//
// The exchange never blocks the user-interface thread: the load engine is advanced at the moments
// it names, by the engine driver's precise single-shot timer, so the window repaints during the 2000 ms handshake
// pause and the download. The dialog refuses to close while the exchange runs, as the device would
// otherwise be left half loaded with nobody watching.
class LoadDialog final : public QDialog {
  Q_OBJECT

 public:
  // The dialog sends `project`'s table, identity and values over `port`, and stores the device's
  // reply as the project's device settings (a change that can be undone).
  LoadDialog(kpx::session::Project& project, kpx::session::PortAccess& port, QWidget* parent = nullptr);
  ~LoadDialog() override;

  // The values that go with every record write: the project's three values (low 8 bits sent) and
  // its AdvancedFileOpen flag.
  static kpx::protocol::WriteValues writeValues(const kpx::session::Project& project);

  // True from the showing until Label1 shows an outcome.
  bool exchangeRunning() const { return isVisible() && !outcomeShown_; }

  // Timer handlers and the "確定" button.
  void startHandshake();
  void downloadTick();
  void closeAfterOutcome();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void beginExchange();
  // Runs every step of the engine that is due now and arms the step timer for the next one.
  void runDueSteps();
  // One turn of the driver: the engine's due steps and what the dialog shows after them.
  std::optional<std::uint64_t> step(std::uint64_t nowMs);
  void showOutcome(kpx::protocol::LoadOutcome outcome);
  void setStatusText(const QString& text);
  void showProgress();
  void fitToTexts();
  std::uint64_t nowMs() const;

  kpx::session::Project& project_;
  kpx::session::PortAccess& port_;
  QLabel* statusLabel_ = nullptr;
  QLabel* progress_ = nullptr;  // "n / 64" beside Label1 while the records go out
  QPushButton* okButton_ = nullptr;
  QTimer* handshakeTimer_ = nullptr;  // handshake, once, 50 ms after the showing
  QTimer* downloadTimer_ = nullptr;  // download ticks
  kpx::session::EngineDriver* driver_ = nullptr;  // its timer "stepTimer" fires when the next step is due

  std::string expectedIdentity_;
  bool handshakeDone_ = false;
  int shownRecord_ = 0;  // the record number "n / 64" shows
  bool outcomeShown_ = false;
  kpx::KeyTable table_;
  std::optional<kpx::protocol::LoadEngine> engine_;
};
