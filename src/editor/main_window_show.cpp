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

namespace {

QString fromCp950(const std::string& bytes) { return QString::fromStdString(kpx::text::fromCp950(bytes)); }

}  // namespace

void MainWindow::connectViews() {
  using kpx::session::EditSession;
  using kpx::session::Project;
  connect(&project_, &Project::recordsChanged, this, [this](int first, int last) {
    showNames(first, last);
    if (last >= static_cast<int>(kpx::kDeviceSettingsIndex)) showDeviceState();
    // An entry's own bytes outside the draft (its SerialFormat) show beside it.
    if (session_.currentIndex() >= first && session_.currentIndex() <= last) showSelection();
  });
  connect(&project_, &Project::settingsChanged, this, [this] { showSettings(); });
  connect(&project_, &Project::layoutChanged, this, [this] { showLayout(); });
  connect(&project_, &Project::modifiedChanged, this, [this] { refreshTitle(); });
  connect(&project_, &Project::fileNameChanged, this, [this] { refreshTitle(); });
  connect(&project_, &Project::reset, this, [this] { showRecord(); });
  connect(&project_, &Project::undoneOrRedone, this, [this](int entry) { showUndoneOrRedone(entry); });
  connect(&session_, &EditSession::draftReplaced, this, [this] { showDraft(); });
  connect(&session_, &EditSession::selectionChanged, this, [this] { showSelection(); });

  // What the user changes in the entry's controls goes into the draft, nothing else.
  for (kpx::CellEdit* cell : dataCells_)
    connect(cell, &QLineEdit::textChanged, this, [this] { takeDraftFromControls(); });
  for (QComboBox* list : {relayList_, sendModeList_, readValueList_})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { takeDraftFromControls(); });
  for (QCheckBox* box : optionBoxes_) connect(box, &QCheckBox::toggled, this, [this] { takeDraftFromControls(); });
  for (QLineEdit* field : nameFields_)
    connect(field, &QLineEdit::textEdited, this, [this, field] {
      if (nameFieldIndex(field) == renamingField_) takeDraftFromControls();
    });
  // The three values become the project's when their field is left.
  for (QLineEdit* field : valueFields_) connect(field, &QLineEdit::editingFinished, this, [this] { commitValueFields(); });
}

void MainWindow::showRecord() {
  showNames(0, static_cast<int>(kpx::kRecordCount) - 1);
  showDeviceState();
  showSettings();
  showLayout();
  showSelection();
  showDraft();
  refreshTitle();
}

void MainWindow::showNames(int first, int last) {
  const kpx::KeyTable& table = project_.table();
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(kpx::kEntryCount); ++i) {
    // A name being typed stays as the user has it.
    if (i == renamingField_ && session_.draft().pendingName) continue;
    const bool inUse = table.inUse(static_cast<std::size_t>(i));
    nameFields_[static_cast<std::size_t>(i)]->setText(
        inUse ? fromCp950(std::string(kpx::recordName(table.record(static_cast<std::size_t>(i))))) : QString());
  }
}

void MainWindow::showDeviceState() {
  const auto device = project_.table().deviceSettings();
  const bool visible = device[kpx::dev::kLedFunction] == 1;
  for (QLabel* led : ledLabels_) led->setVisible(visible);
  for (int i = 0; i < kpx::editing::kLedLabelCount; ++i) {
    QLabel* led = ledLabels_[i];
    const bool configured = device[kpx::dev::ledUnitOffset(static_cast<std::size_t>(i)) + kpx::dev::kLedModel] != kpx::kEmptyByte;
    QPalette palette = led->palette();
    palette.setColor(QPalette::WindowText, configured ? QColor(Qt::red) : QColor(Qt::white));
    led->setPalette(palette);
  }
  showJointSetting(device[kpx::dev::kJointSetting]);
}

void MainWindow::showSettings() {
  const kpx::project::SettingsBlock& settings = project_.settings();
  // An index the list does not have leaves it without a selection.
  kpx::forms::selectItem(transferLists_[0], settings.baudIndex);
  kpx::forms::selectItem(transferLists_[1], settings.parityIndex);
  kpx::forms::selectItem(transferLists_[2], settings.dataBitsIndex);
  kpx::forms::selectItem(transferLists_[3], settings.stopBitsIndex);
  valueFields_[0]->setText(QString::number(settings.onValue1));
  valueFields_[1]->setText(QString::number(settings.offValue));
  valueFields_[2]->setText(QString::number(settings.onValue2));
}

void MainWindow::showSelection() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  const auto record = project_.record(index);
  // An unused entry's format shows only once the selection prepared it (selectEntry).
  if (record[kpx::rec::kInUse] == kpx::kInUseMark)
    serialFormatField_->setText(QString::fromStdString(kpx::cells::hexByte(record[kpx::rec::kSerialFormat])));
  const QString number = QString::number(index + 1);
  for (QLabel* label : entryNumberLabels_) label->setText(number);
}

void MainWindow::showDraft() {
  const kpx::session::Draft& draft = session_.draft();
  showingDraft_ = true;
  for (int k = 0; k < kpx::cell::kCount; ++k)
    if (dataCells_[k]->text() != draft.cells[k]) dataCells_[k]->setText(draft.cells[k]);
  if (session_.currentIndex() >= 0) {
    for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) optionBoxes_[i]->setChecked(draft.checks[i]);
    // An entry number beyond a list leaves it without a selection.
    kpx::forms::selectItem(relayList_, draft.relayItem);
    kpx::forms::selectItem(sendModeList_, draft.sendModeItem);
    kpx::forms::selectItem(readValueList_, draft.readValueItem);
  }
  showingDraft_ = false;
}

void MainWindow::takeDraftFromControls() {
  if (showingDraft_ || session_.currentIndex() < 0) return;
  kpx::session::Draft draft = session_.draft();
  for (int k = 0; k < kpx::cell::kCount; ++k) draft.cells[k] = dataCells_[k]->text();
  draft.relayItem = relayList_->currentIndex();
  draft.sendModeItem = sendModeList_->currentIndex();
  draft.readValueItem = readValueList_->currentIndex();
  for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) draft.checks[i] = optionBoxes_[i]->isChecked();
  if (renamingField_ >= 0 && renamingField_ == session_.currentIndex())
    draft.pendingName = nameFields_[static_cast<std::size_t>(renamingField_)]->text();
  session_.setDraft(draft);
}

std::string MainWindow::cellBytes(int k) const {
  return kpx::text::cellBytes(dataCells_[static_cast<std::size_t>(k)]->text().toStdString());
}

kpx::editing::StoreInputs MainWindow::storeInputs() const {
  kpx::editing::StoreInputs in;
  for (int k = 0; k < kpx::cell::kCount; ++k) in.cells[k] = cellBytes(k);
  const TransferListIndexes lists = transferListIndexes();
  in.baudIndex = lists.baud;
  in.parityIndex = lists.parity;
  in.dataBitsIndex = lists.dataBits;
  in.stopBitsIndex = lists.stopBits;
  in.relayItem = relayList_->currentIndex();
  in.sendModeItem = sendModeList_->currentIndex();
  in.readValueItem = readValueList_->currentIndex();
  for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) in.checks[i] = optionBoxes_[i]->isChecked();
  const kpx::project::SettingsBlock& settings = project_.settings();
  in.onValue1 = std::to_string(settings.onValue1);
  in.offValue = std::to_string(settings.offValue);
  in.onValue2 = std::to_string(settings.onValue2);
  return in;
}

MainWindow::TransferListIndexes MainWindow::transferListIndexes() const {
  return {transferLists_[0]->currentIndex(), transferLists_[1]->currentIndex(), transferLists_[2]->currentIndex(),
          transferLists_[3]->currentIndex()};
}

QString MainWindow::testBaudText() const {
  const int index = testBaudList_->currentIndex();
  return index >= 0 ? testBaudList_->itemText(index) : QString();
}

void MainWindow::setCellText(int k, const QString& text) {
  if (k >= 0 && k < kpx::cell::kCount) dataCells_[static_cast<std::size_t>(k)]->setText(text);
}

bool MainWindow::commitValueFields() {
  // Focus moving during an undo or redo: the values were taken before it began.
  if (inUndoRedo_) return true;
  kpx::project::SettingsBlock values = project_.settings();
  std::int32_t* const targets[] = {&values.onValue1, &values.offValue, &values.onValue2};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* field = valueFields_[static_cast<std::size_t>(i)];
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
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) dataCells_[result.cell]->setFocus(Qt::OtherFocusReason);
      return;
    case kpx::editing::StoreOutcome::DecimalOutOfRange: {
      prompts_.message(QStringLiteral("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(result.cell))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) dataCells_[result.cell]->setFocus(Qt::OtherFocusReason);
      else if (result.cell >= kpx::editing::kOnValue1Field && result.cell <= kpx::editing::kOnValue2Field)
        valueFields_[static_cast<std::size_t>(result.cell - kpx::editing::kOnValue1Field)]->setFocus(Qt::OtherFocusReason);
      return;
    }
    case kpx::editing::StoreOutcome::Stored:
      // Stored bytes show as the store wrote them ("FF" in empty counted cells).
      session_.revertDraft();
      return;
  }
}
