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

namespace {

constexpr int kOptionBoxCount = kpx::editing::kCheckBoxCount;

}  // namespace

void MainWindow::installRecordHandlers() {
  for (int n = 1; n <= 3; ++n)
    connect(contactModeButton(n), &QRadioButton::clicked, this, [this, n] { chooseContactMode(n); });
  for (int n = 1; n <= kOptionBoxCount; ++n)
    optionBox(n)->installEventFilter(this);
  connect(cellGrid_->clearButton(), &QPushButton::clicked, this, [this] { clearEntry(); });
  connect(selection_, &kpx::SelectionController::entrySerialWanted, this, [this] { showEntrySerialDialog(); });
  connect(hexItem_, &QAction::triggered, this, [this] { chooseHexMode(); });
  connect(asciiItem_, &QAction::triggered, this, [this] { chooseAsciiMode(); });
}

// Mouse releases on the option boxes: the box takes the release first (and changes its tick),
// then the handler clears the others. Keyboard ticks never reach the handler.
bool MainWindow::optionBoxEvent(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  for (int n = 1; n <= kOptionBoxCount; ++n) {
    QCheckBox* box = optionBox(n);
    if (box != watched) continue;
    static_cast<QObject*>(box)->event(event);  // QObject::event is public
    clearOtherOptionBoxes(n);
    return true;
  }
  return false;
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

void MainWindow::clearOtherOptionBoxes(int n) {
  // The order in which each handler clears the other boxes.
  static constexpr int kCleared[kOptionBoxCount][kOptionBoxCount - 1] = {
      {2, 3, 4, 5}, {1, 5, 3, 4}, {2, 4, 1, 5}, {2, 3, 1, 5}, {2, 3, 4, 1}};
  if (n < 1 || n > kOptionBoxCount) return;
  for (const int other : kCleared[n - 1])
    optionBox(other)->setChecked(false);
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
