// The display mode items and their marks.
#include "editor/controllers/display_mode_controller.h"

#include <QAction>
#include <QCoreApplication>

#include "editor/controllers/file_controller.h"
#include "session/edit_session.h"

namespace kpx {

DisplayModeController::DisplayModeController(session::EditSession& session, FileController& files, QObject* parent)
    : QObject(parent),
      session_(session),
      files_(files),
      // The caption keeps the window's translation context, where its translation stands.
      hexAction_(new QAction(QCoreApplication::translate("MainWindow", "16進制"), this)),
      asciiAction_(new QAction(QStringLiteral("ASCII"), this)) {
  hexAction_->setObjectName(QStringLiteral("N161"));
  asciiAction_->setObjectName(QStringLiteral("ASCII1"));
  hexAction_->setCheckable(true);
  asciiAction_->setCheckable(true);
  hexAction_->setChecked(true);
  connect(hexAction_, &QAction::triggered, this, [this] { choose(0); });
  connect(asciiAction_, &QAction::triggered, this, [this] { choose(1); });
  connect(&session_, &session::EditSession::displayModeChanged, this, [this] { showMode(); });
}

void DisplayModeController::choose(int asciiMode) {
  // A triggered checkable item has already changed its own mark; the marks follow the mode.
  files_.switchDisplayMode(asciiMode);
  showMode();
}

void DisplayModeController::showMode() {
  const bool hex = session_.asciiMode() == 0;
  hexAction_->setChecked(hex);
  asciiAction_->setChecked(!hex);
}

}  // namespace kpx
