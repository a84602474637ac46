// MainWindow: the hidden tool items, "Test" (the test console) and "??" (the keyboard picker).
#include <QAction>
#include <QDialog>

#include "document/key_table.h"
#include "document/picker_keys.h"
#include "editor/main_window.h"

void MainWindow::connectToolItems() {
  connect(consoleItem_, &QAction::triggered, this, [this] { showTestConsole(); });
  connect(pickerItem_, &QAction::triggered, this, [this] { showKeyboardPicker(); });
}

// The console is application-modal by itself; it is shown without a nested event loop, so nothing
// here waits for it to close.
void MainWindow::showTestConsole() {
  if (!console_) return;
  if (prepareConsole_) prepareConsole_(testBaudText(), session_.asciiMode() != 0);
  console_->show();
  console_->raise();
  console_->activateWindow();
}

// Closing the picker only hides it; it comes back with the picture it had.
void MainWindow::showKeyboardPicker() {
  if (!keyboardPicker_) return;
  keyboardPicker_->show();
  keyboardPicker_->raise();
}

void MainWindow::writePickedKey(const kpx::picker::PickerKey& key, bool lowerCasePicture) {
  // Key codes go into the TX and RX cells only: the decimal schedule and delay cells are passed
  // over, and after the last RX cell the picker writes nothing more.
  int cell = session_.currentCell();
  if (!kpx::cell::isHex(cell)) return;
  const std::string text = kpx::picker::cellTextFor(key, session_.asciiMode() == 1, lowerCasePicture);
  setCellText(cell, QString::fromStdString(text));
  ++cell;
  while (cell < kpx::cell::kCount && !kpx::cell::isHex(cell)) ++cell;
  session_.setCurrentCell(cell);
}
