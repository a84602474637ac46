// MainWindow: the hidden tool items, "Test" (the test console) and "??" (the keyboard picker).
#include <QAction>

#include <QDialog>
#include "editor/main_window.h"

void MainWindow::connectToolItems() {
  connect(consoleItem_, &QAction::triggered, this, [this] { showTestConsole(); });
  connect(pickerItem_, &QAction::triggered, this, [this] { showKeyboardPicker(); });
}

// The console is application-modal by itself; it is shown without a nested event loop, so nothing
// here waits for it to close.
void MainWindow::showTestConsole() {
  if (!console_) return;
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
