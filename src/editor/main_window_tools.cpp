// TForm1: the hidden tool items, "Test" (the test console) and "??" (the keyboard picker).
#include <QAction>

#include "editor/form_shells.h"
#include "editor/main_window.h"

void TForm1::connectToolItems() {
  if (auto* test = findChild<QAction*>(QStringLiteral("N9")))
    connect(test, &QAction::triggered, this, [this] { N9Click(); });
  if (auto* picker = findChild<QAction*>(QStringLiteral("N11")))
    connect(picker, &QAction::triggered, this, [this] { N11Click(); });
}

// The console is application-modal by itself; it is shown without a nested event loop, so nothing
// here waits for it to close.
void TForm1::N9Click() {
  if (!console_) return;
  console_->show();
  console_->raise();
  console_->activateWindow();
}

// Closing the picker only hides it; it comes back with the picture it had.
void TForm1::N11Click() {
  if (!keyboardPicker_) return;
  keyboardPicker_->show();
  keyboardPicker_->raise();
}
