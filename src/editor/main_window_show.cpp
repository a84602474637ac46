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

std::string MainWindow::cellBytes(int k) const {
  return kpx::text::cellBytes(cellGrid_->dataCells()[static_cast<std::size_t>(k)]->text().toStdString());
}

kpx::editing::StoreInputs MainWindow::storeInputs() const {
  kpx::editing::StoreInputs in;
  for (int k = 0; k < kpx::cell::kCount; ++k) in.cells[k] = cellBytes(k);
  const TransferListIndexes lists = transferListIndexes();
  in.baudIndex = lists.baud;
  in.parityIndex = lists.parity;
  in.dataBitsIndex = lists.dataBits;
  in.stopBitsIndex = lists.stopBits;
  in.relayItem = cellGrid_->relayList()->currentIndex();
  in.sendModeItem = cellGrid_->sendModeList()->currentIndex();
  in.readValueItem = cellGrid_->readValueList()->currentIndex();
  for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) in.checks[i] = optionBox(i + 1)->isChecked();
  const kpx::project::SettingsBlock& settings = project_.settings();
  in.onValue1 = std::to_string(settings.onValue1);
  in.offValue = std::to_string(settings.offValue);
  in.onValue2 = std::to_string(settings.onValue2);
  return in;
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

bool MainWindow::commitValueFields() {
  // Focus moving during an undo or redo: the values were taken before it began.
  if (inUndoRedo_) return true;
  kpx::project::SettingsBlock values = project_.settings();
  std::int32_t* const targets[] = {&values.onValue1, &values.offValue, &values.onValue2};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* field = transferSettings_->valueFields()[static_cast<std::size_t>(i)];
    // A field that still shows the project's value (also one beyond 0..255 read from a file)
    // is no edit.
    if (field->text() == QString::number(*targets[i])) continue;
    const std::int64_t value = kpx::cells::readDecimalNumber(field->text().toStdString());
    if (value < 0 || value > 0xFF) {
      prompts_.message(QStringLiteral("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(kpx::editing::kOnValue1Field + i))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      // The field shows the value the project keeps again.
      field->setText(QString::number(*targets[i]));
      return false;
    }
    *targets[i] = static_cast<std::int32_t>(value);
  }
  kpx::session::commands::setValues(project_, values.onValue1, values.offValue, values.onValue2);
  return true;
}

void MainWindow::storeEntry() {
  if (session_.currentIndex() < 0) return;
  // A value being typed counts as the value the store writes.
  if (!commitValueFields()) return;
  const kpx::editing::StoreResult result =
      kpx::session::commands::store(project_, session_.currentIndex(), session_.asciiMode(), storeInputs());
  switch (result.outcome) {
    case kpx::editing::StoreOutcome::NoSelection:
      return;
    case kpx::editing::StoreOutcome::BadCount:
      prompts_.message(QStringLiteral("總位元組數錯誤，請輸入正確的數值"), QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      return;
    case kpx::editing::StoreOutcome::MalformedHexCell:
      prompts_.message(QStringLiteral("「%1」的內容不是十六進位數值 (00 至 FF)，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(result.cell))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) cellGrid_->dataCells()[result.cell]->setFocus(Qt::OtherFocusReason);
      return;
    case kpx::editing::StoreOutcome::DecimalOutOfRange: {
      prompts_.message(QStringLiteral("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(result.cell))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) cellGrid_->dataCells()[result.cell]->setFocus(Qt::OtherFocusReason);
      else if (result.cell >= kpx::editing::kOnValue1Field && result.cell <= kpx::editing::kOnValue2Field)
        transferSettings_->valueFields()[static_cast<std::size_t>(result.cell - kpx::editing::kOnValue1Field)]->setFocus(Qt::OtherFocusReason);
      return;
    }
    case kpx::editing::StoreOutcome::Stored:
      // Stored bytes show as the store wrote them ("FF" in empty counted cells).
      session_.revertDraft();
      return;
  }
}
