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
#include "editor/cell_edit.h"
#include "editor/main_window.h"

namespace {

constexpr int kOptionBoxCount = kpx::editing::kCheckBoxCount;
const char* const kVtqFileName = "NU.vtq";

}  // namespace

void MainWindow::installRecordHandlers() {
  for (int n = 1; n <= 3; ++n)
    connect(contactModeButton(n), &QRadioButton::clicked, this,
            [this, n] { changeDocument(QStringLiteral("DI 接點設定"), [this, n] { chooseContactMode(n); }); });
  for (int n = 1; n <= kOptionBoxCount; ++n)
    optionBox(n)->installEventFilter(this);
  connect(clearButton_, &QPushButton::clicked, this, [this] { clearEntry(); });
  connect(clearDataItem_, &QAction::triggered, this, [this] { clearEntryData(); });
  connect(entrySerialItem_, &QAction::triggered, this, [this] { showEntrySerialDialog(); });
  connect(renameItem_, &QAction::triggered, this, [this] { renameEntry(); });
  connect(copyItem_, &QAction::triggered, this, [this] { copyEntry(); });
  connect(pasteItem_, &QAction::triggered, this, [this] { pasteEntry(); });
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

void MainWindow::clearEntry() {
  if (state_.currentIndex < 0) return;
  const auto record = [this] { return state_.table.record(static_cast<std::size_t>(state_.currentIndex)); };
  if (state_.cellsEdited) {
    if (!prompts_.askYesNo(QStringLiteral("確定要清除按鍵資料?"), QStringLiteral("訊息"))) return;
    changeDocument(QStringLiteral("清除"), [&] {
      std::ranges::fill(record(), std::uint8_t{0});
      record()[kpx::rec::kSendMode] = 1;
    });
    showRecord();
    state_.cellsEdited = 0;
    return;
  }
  changeDocument(QStringLiteral("清除"), [&] { std::ranges::fill(record(), std::uint8_t{0}); });
  showRecord();
}

void MainWindow::clearEntryData() {
  if (state_.currentIndex < 0) return;
  if (!prompts_.askYesNo(QStringLiteral("確定要清除按鍵資料?"), QStringLiteral("訊息"))) return;
  changeDocument(QStringLiteral("清除資料"), [this] {
    std::ranges::fill(state_.table.record(static_cast<std::size_t>(state_.currentIndex)), std::uint8_t{0});
    state_.modified = 1;
  });
  showRecord();
}

void MainWindow::renameEntry() {
  if (state_.currentIndex < 0) return;
  QLineEdit* field = nameFields_[static_cast<std::size_t>(state_.currentIndex)];
  kpx::setFieldColour(field, QColor(Qt::cyan));
  field->setReadOnly(false);
  renamingField_ = state_.currentIndex;
  field->setFocus(Qt::OtherFocusReason);
  state_.modified = 1;
  refreshTitle();
}

void MainWindow::copyEntry() {
  if (state_.currentIndex < 0) return;
  const auto record = state_.table.record(static_cast<std::size_t>(state_.currentIndex));
  std::ranges::copy(record, state_.copyBuffer.begin());
  setModified(true);
}

void MainWindow::pasteEntry() {
  if (state_.currentIndex < 0) return;
  auto record = state_.table.record(static_cast<std::size_t>(state_.currentIndex));
  if (record[kpx::rec::kInUse] == 1 &&
      !prompts_.askYesNo(QStringLiteral("目標按鍵已有資料存在，是否覆蓋?"), QStringLiteral("訊息")))
    return;
  changeDocument(QStringLiteral("貼上"), [&] {
    std::ranges::copy(state_.copyBuffer, record.begin());
    record[kpx::rec::kRecordIndex] = static_cast<std::uint8_t>(state_.currentIndex);
  });
  showRecord();
}

void MainWindow::chooseContactMode(int n) {
  const bool switchMode = n == 3;
  for (int i = kSecondColumnFirst; i < kSecondColumnFirst + kSecondColumnCount; ++i) {
    QLineEdit* field = nameFields_[i];
    field->setEnabled(switchMode);
    kpx::setFieldColour(field, switchMode ? QColor(Qt::white) : palette().color(QPalette::Button));
  }
  state_.table.deviceSettings()[kpx::dev::kJointSetting] = static_cast<std::uint8_t>(n - 1);
}

void MainWindow::checkJointSetting(std::uint8_t jointSetting) {
  if (jointSetting > kpx::dev::kJointSwitch) return;  // names no button: none is turned on
  const int n = jointSetting + 1;
  QRadioButton* button = contactModeButton(n);
  if (button->isChecked()) return;
  button->setChecked(true);
  chooseContactMode(n);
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
  // A triggered checkable item has already changed its own mark; the marks follow the mode below.
  hexItem_->setChecked(state_.asciiMode == 0);
  asciiItem_->setChecked(state_.asciiMode != 0);
  // Yes and then a save that did not happen keeps the project and the mode as they were.
  if (state_.modified && prompts_.askYesNo(QStringLiteral("是否儲存變更?"), QStringLiteral("訊息")) && !saveToChosenFile()) return;
  clearProjectTable();
  // The cleared project gets the device settings of a new project, and the contact mode buttons
  // follow them.
  kpx::project::fillNewDeviceSettings(state_.table, state_.deviceIdentity);
  checkJointSetting(state_.table.deviceSettings()[kpx::dev::kJointSetting]);
  state_.fileModelTag = {};
  state_.fileName = kVtqFileName;
  startFreshHistory();
  setModified(false);
  state_.asciiMode = asciiMode;
  hexItem_->setChecked(asciiMode == 0);
  asciiItem_->setChecked(asciiMode != 0);
  for (int k = 0; k < kpx::cell::kChainLength; ++k) dataCells_[k]->setUpperCase(asciiMode == 0);
  showRecord();
}
