// The load controller: the "載入" item and the load dialog.
#include "editor/controllers/load_controller.h"

#include <QAction>

#include "editor/controllers/load_availability.h"
#include "editor/controllers/record_controller.h"
#include "session/port_session.h"
#include "session/project.h"
#include "transfer/load_dialog.h"

namespace kpx {

LoadController::LoadController(session::Project& project, session::PortSession& port, FileController& files,
                               RecordController& records, QObject* parent)
    : QObject(parent),
      project_(project),
      port_(port),
      records_(records),
      // The caption comes with the window's run-time captions.
      loadAction_(new QAction(this)) {
  loadAction_->setObjectName(QStringLiteral("N3"));
  connect(loadAction_, &QAction::triggered, this, [this] { start(); });
  availability_ = new LoadAvailability(loadAction_, port, files, project, this);
}

LoadDialog& LoadController::dialog() {
  if (!dialog_) {
    dialog_ = std::make_unique<LoadDialog>(project_, port_);
    // Closing the main window ends the program, whatever dialog is still open.
    dialog_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return *dialog_;
}

LoadController::~LoadController() = default;

// The dialog is application-modal but shown without a nested event loop; it runs the load from its
// own timers and closes itself when the user confirms the outcome.
void LoadController::start() {
  if (dialog_ && dialog_->isVisible()) return;
  // The line monitor reads the port: say so, load nothing.
  if (port_.lent()) {
    port_.tellPortClosed();
    return;
  }
  // The load sends what is stored: unsaved typing is settled first.
  if (!records_.settleDraft()) return;
  dialog().show();
  dialog_->activateWindow();
}

}  // namespace kpx
