// MainWindow: device-wide settings, the advanced settings dialog and the serial settings dialogs.
#include <QComboBox>

#include "document/record_editing.h"
#include <QDialog>
#include "editor/main_window.h"

void MainWindow::connectDeviceSettings() {
  // Only a choice by the user rewrites the records: opening a project sets these lists from the
  // file and must leave every entry's own SerialFormat as the file holds it.
  for (QComboBox* list : transferLists_)
    connect(list, &QComboBox::activated, this,
            [this] { changeDocument(QStringLiteral("傳輸設定"), [this] { applyTransferSettings(); }); });
  connectLayoutCommands();
}

void MainWindow::applyTransferSettings() {
  const TransferListIndexes lists = transferListIndexes();
  const std::uint8_t format = kpx::editing::serialFormatOf(lists.baud, lists.parity, lists.dataBits, lists.stopBits);
  // Record 63 holds the device settings, not an entry.
  for (std::size_t i = 0; i < kpx::kEntryCount; ++i) state_.table.record(i)[kpx::rec::kSerialFormat] = format;
}

void MainWindow::showEntrySerialDialog() {
  if (!entrySerialDialog_ || state_.currentIndex < 0) return;
  // Modal, without a nested event loop; the dialog refreshes its lists from the entry when shown.
  entrySerialDialog_->show();
}

void MainWindow::showAdvancedSettings() {
  if (!advancedSettingsDialog_) return;
  if (loadAdvancedSettings_) loadAdvancedSettings_(state_.table.deviceSettings());
  advancedSettingsDialog_->show();
}
