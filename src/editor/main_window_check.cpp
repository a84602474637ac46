// MainWindow: "檢查專案(&K)", the project check on the project as it stands, in a list.
#include "editor/main_window.h"
#include "editor/project_check_dialog.h"

void MainWindow::checkProject() {
  // Window-modal without a nested event loop: the dialog closes itself and is deleted then.
  auto* dialog = new kpx::ProjectCheckDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFindings(kpx::check::checkProject(project_.table()));
  dialog->open();
}
