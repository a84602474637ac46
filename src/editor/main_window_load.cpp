// MainWindow: the "載入" command, which runs the load dialog.
#include <QDialog>

#include "editor/main_window.h"

// The dialog is application-modal but shown without a nested event loop; it runs the load from its
// own timers and closes itself when the user confirms the outcome.
void MainWindow::startLoad() {
  if (!loadDialog_ || loadDialog_->isVisible()) return;
  // The load sends what is stored: unsaved typing is settled first.
  if (!settleDraft()) return;
  loadDialog_->show();
  loadDialog_->activateWindow();
}
