// MainWindow: the show (table and selected record into the controls) and the store (controls into the record).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/form_controls.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "session/project_commands.h"
#include "document/record_editing.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"

// Wires the project, the edit session, the record controller and the views together, and gives the
// window's other code small ways to read and set the controls. A new title follows a change of the
// modified state, the file name or the whole project. A value leaves a view for the record
// controller, and a refusal comes back to the views as a signal. Run the wiring once, after the
// controllers and views exist: a second run would double the connections.
void MainWindow::connectControllers() {
  connect(&project_, &kpx::session::Project::modifiedChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::fileNameChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::reset, this, [this] { refreshTitle(); });
  connect(&session_, &kpx::session::EditSession::displayModeChanged, this, [this] { showDisplayMode(); });

  // What the user changes goes into the draft or becomes a change of the project.
  connect(transferSettings_, &kpx::TransferSettingsView::valueFieldLeft, records_, &kpx::RecordController::commitValues);
  connect(transferSettings_, &kpx::TransferSettingsView::transferListChosen, this, [this] { applyTransferSettings(); });
  // The record controller's answers that the views show.
  connect(records_, &kpx::RecordController::refusedAt, cellGrid_, &kpx::CellGridView::focusRefusedField);
  connect(records_, &kpx::RecordController::refusedAt, transferSettings_, &kpx::TransferSettingsView::focusRefusedField);
  connect(records_, &kpx::RecordController::valueRefused, transferSettings_, &kpx::TransferSettingsView::showRefusedValue);
}

// The braces fill the struct by position, so the order of transferLists() must match the order of
// its fields. An index is -1 while its list has no choice.
MainWindow::TransferListIndexes MainWindow::transferListIndexes() const {
  return {transferSettings_->transferLists()[0]->currentIndex(), transferSettings_->transferLists()[1]->currentIndex(), transferSettings_->transferLists()[2]->currentIndex(),
          transferSettings_->transferLists()[3]->currentIndex()};
}

QString MainWindow::testBaudText() const {
  const int index = cellGrid_->testBaudList()->currentIndex();
  return index >= 0 ? cellGrid_->testBaudList()->itemText(index) : QString();
}

// The range test comes before the cast, which would turn -1 into a huge index; a cell number out
// of range is ignored.
void MainWindow::setCellText(int k, const QString& text) {
  if (k >= 0 && k < kpx::cell::kCount) cellGrid_->dataCells()[static_cast<std::size_t>(k)]->setText(text);
}

bool MainWindow::commitValueFields() { return records_->commitValues(); }

void MainWindow::storeEntry() { records_->store(); }
