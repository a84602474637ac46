// MainWindow: the entry handlers installed, and the selection's forwarders.
#include <QLineEdit>
#include <QPushButton>

#include "editor/cell_edit.h"
#include "editor/main_window.h"

void MainWindow::installEntryHandlers() {
  for (QLineEdit* field : keyArea_->nameFields()) {
    field->installEventFilter(this);
    // The right button opens the entry menu instead of the field's own edit menu.
    field->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  for (int k = 0; k < kpx::cell::kCount; ++k)
    cellGrid_->dataCells()[k]->installEventFilter(this);  // the hex cells have handlers; all take undo keys
  for (QLineEdit* field : transferSettings_->valueFields()) field->installEventFilter(this);
  connect(cellGrid_->storeButton(), &QPushButton::clicked, records_, &kpx::RecordController::store);
}

bool MainWindow::entryEvent(QObject* watched, QEvent* event) { return entryInput_->handle(watched, event); }

void MainWindow::nameFieldPressed(QLineEdit* field, Qt::MouseButton button) {
  selection_->nameFieldPressed(keyArea_->fieldIndex(field), button);
}

bool MainWindow::selectEntry(int t, Qt::MouseButton button, bool askFirst) { return selection_->select(t, button, askFirst); }
