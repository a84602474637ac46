// MainWindow: commands on the selected entry (clear, rename, copy, paste), the DI contact mode, the
// option check boxes and the display mode.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "document/project_file.h"
#include "session/project_commands.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"

void MainWindow::installRecordHandlers() {
  for (int n = 1; n <= 3; ++n)
    connect(contactModeButton(n), &QRadioButton::clicked, this, [this, n] { chooseContactMode(n); });
  connect(cellGrid_->clearButton(), &QPushButton::clicked, this, [this] { clearEntry(); });
  connect(selection_, &kpx::SelectionController::entrySerialWanted, this, [this] { showEntrySerialDialog(); });
  connect(hexItem_, &QAction::triggered, this, [this] { chooseHexMode(); });
  connect(asciiItem_, &QAction::triggered, this, [this] { chooseAsciiMode(); });
}

void MainWindow::clearEntry() { records_->clearEntry(); }
void MainWindow::clearEntryData() { records_->clearEntryData(); }

void MainWindow::renameEntry() { selection_->startRename(); }

void MainWindow::copyEntry() { records_->copyEntry(); }
void MainWindow::pasteEntry() { records_->pasteEntry(); }

void MainWindow::chooseContactMode(int n) {
  if (n < 1 || n > 3) return;
  records_->chooseContactMode(n);
  // A click on the button already on changes nothing; its fields still follow it.
  keyArea_->showJointSetting(static_cast<std::uint8_t>(n - 1));
}

void MainWindow::chooseHexMode() { switchDisplayMode(0); }
void MainWindow::chooseAsciiMode() { switchDisplayMode(1); }

void MainWindow::switchDisplayMode(int asciiMode) {
  // A triggered checkable item has already changed its own mark; the marks follow the mode.
  files_->switchDisplayMode(asciiMode);
  showDisplayMode();
}

void MainWindow::showDisplayMode() {
  const bool hex = session_.asciiMode() == 0;
  hexItem_->setChecked(hex);
  asciiItem_->setChecked(!hex);
}
