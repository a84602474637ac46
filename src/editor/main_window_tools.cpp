// MainWindow: the hidden tool items, "Test" (the test console) and "??" (the keyboard picker).
#include <QAction>

#include "editor/form_shells.h"
#include "editor/main_window.h"

void MainWindow::connectToolItems() {
  if (auto* test = findChild<QAction*>(QStringLiteral("N9")))
    connect(test, &QAction::triggered, this, [this] { showTestConsole(); });
  if (auto* picker = findChild<QAction*>(QStringLiteral("N11")))
    connect(picker, &QAction::triggered, this, [this] { showKeyboardPicker(); });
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
