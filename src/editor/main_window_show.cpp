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

void MainWindow::connectViews() {
  using kpx::session::EditSession;
  using kpx::session::Project;
  connect(&project_, &Project::recordsChanged, this, [this](int first, int last) {
    keyArea_->showNames(first, last);
    // An entry's own bytes outside the draft (its SerialFormat) show beside it.
    if (session_.currentIndex() >= first && session_.currentIndex() <= last) cellGrid_->showSelection();
  });
  connect(&project_, &Project::deviceSettingsChanged, this, [this] {
    devicePanel_->showDeviceState();
    keyArea_->showJointSetting(project_.table().deviceSettings()[kpx::dev::kJointSetting]);
  });
  connect(&project_, &Project::settingsChanged, transferSettings_, &kpx::TransferSettingsView::showSettings);
  connect(&project_, &Project::layoutChanged, devicePanel_, &kpx::DevicePanelView::showLayout);
  connect(&project_, &Project::modifiedChanged, this, [this] { refreshTitle(); });
  connect(&project_, &Project::fileNameChanged, this, [this] { refreshTitle(); });
  connect(&project_, &Project::reset, this, [this] { showRecord(); });
  connect(&project_, &Project::undoneOrRedone, this, [this](int entry) { showUndoneOrRedone(entry); });
  connect(&session_, &EditSession::draftReplaced, cellGrid_, &kpx::CellGridView::showDraft);
  connect(&session_, &EditSession::selectionChanged, this, [this] {
    cellGrid_->showSelection();
    devicePanel_->showMarker();
  });

  // What the user changes goes into the draft or becomes a change of the project.
  connect(keyArea_, &kpx::KeyAreaView::renameEdited, this, [this] { takeRenameIntoDraft(); });
  connect(transferSettings_, &kpx::TransferSettingsView::valueFieldLeft, this, [this] { commitValueFields(); });
  // Value-field typing is unsaved work before the field is left.
  for (std::size_t i = 0; i < transferSettings_->valueFields().size(); ++i)
    connect(transferSettings_->valueFields()[i], &QLineEdit::textEdited, &session_,
            [this, i](const QString& text) { session_.setValueTyping(static_cast<int>(i), text); });
  // The record controller's answers that the views show.
  connect(records_, &kpx::RecordController::refusedAt, this, [this](int field) {
    if (field >= 0 && field < kpx::cell::kCount)
      cellGrid_->dataCells()[static_cast<std::size_t>(field)]->setFocus(Qt::OtherFocusReason);
    else if (field >= kpx::editing::kOnValue1Field && field <= kpx::editing::kOnValue2Field)
      transferSettings_->valueFields()[static_cast<std::size_t>(field - kpx::editing::kOnValue1Field)]->setFocus(Qt::OtherFocusReason);
  });
  connect(records_, &kpx::RecordController::valueRefused, this, [this](int field) {
    // The refused field shows the value the project keeps again; the others keep their typing.
    const kpx::project::SettingsBlock& settings = project_.settings();
    const std::int32_t values[] = {settings.onValue1, settings.offValue, settings.onValue2};
    if (field >= 0 && field < 3) {
      transferSettings_->valueFields()[static_cast<std::size_t>(field)]->setText(QString::number(values[field]));
      session_.setValueTyping(field, std::nullopt);
    }
  });
  connect(records_, &kpx::RecordController::renameEnded, keyArea_, &kpx::KeyAreaView::endRename);
  connect(transferSettings_, &kpx::TransferSettingsView::transferListChosen, this, [this] { applyTransferSettings(); });
}

void MainWindow::showRecord() {
  keyArea_->showNames(0, static_cast<int>(kpx::kRecordCount) - 1);
  keyArea_->showJointSetting(project_.table().deviceSettings()[kpx::dev::kJointSetting]);
  devicePanel_->showDeviceState();
  devicePanel_->showLayout();
  transferSettings_->showSettings();
  cellGrid_->showSelection();
  cellGrid_->showDraft();
  refreshTitle();
}

void MainWindow::takeRenameIntoDraft() {
  const int index = keyArea_->renamingField();
  if (index < 0 || index != session_.currentIndex()) return;
  kpx::session::Draft draft = session_.draft();
  draft.pendingName = keyArea_->nameFields()[static_cast<std::size_t>(index)]->text();
  session_.setDraft(draft);
}


MainWindow::TransferListIndexes MainWindow::transferListIndexes() const {
  return {transferSettings_->transferLists()[0]->currentIndex(), transferSettings_->transferLists()[1]->currentIndex(), transferSettings_->transferLists()[2]->currentIndex(),
          transferSettings_->transferLists()[3]->currentIndex()};
}

QString MainWindow::testBaudText() const {
  const int index = cellGrid_->testBaudList()->currentIndex();
  return index >= 0 ? cellGrid_->testBaudList()->itemText(index) : QString();
}

void MainWindow::setCellText(int k, const QString& text) {
  if (k >= 0 && k < kpx::cell::kCount) cellGrid_->dataCells()[static_cast<std::size_t>(k)]->setText(text);
}

bool MainWindow::commitValueFields() { return records_->commitValues(); }

void MainWindow::storeEntry() { records_->store(); }
