// MainWindow: the project file commands: new, open, save, and saving when the window closes.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "controls/form_controls.h"
#include "document/cell_rules.h"
#include "document/project_file.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "session/file_fingerprint.h"
#include "session/project_commands.h"

// Hands the project file commands to files_, while the window itself enables advancedItem_ after a
// successful clear or open and decides whether a close goes ahead.
bool MainWindow::openChosenFile() { return files_->openChosen(); }
bool MainWindow::openProjectFile(const QString& path) { return files_->open(path); }
void MainWindow::saveProject() { files_->save(); }
void MainWindow::openProject() { files_->openWithQuestions(); }
bool MainWindow::clearProject() { return clearProjectTo(0); }
bool MainWindow::clearProjectTo(int keys) { return files_->clear(keys); }

void MainWindow::newProject() {
  // When the clear returns false, advancedItem_ keeps its present state.
  if (!clearProject()) return;
  advancedItem_->setEnabled(true);
}

void MainWindow::connectFileCommands() {
  // Hangs on the signal, not on openProject(), so each path that emits opened enables the item.
  connect(files_, &kpx::FileController::opened, advancedItem_, [this] { advancedItem_->setEnabled(true); });
}

void MainWindow::closeWithoutQuestions() {
  // Must be set before close(), which delivers closeEvent before it returns.
  closeWithoutQuestions_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The flag is tested first, so confirmClose() is skipped when it is set; otherwise a false
  // answer keeps the window open.
  if (!closeWithoutQuestions_ && !files_->confirmClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}
