// MainWindow: device-wide settings, the advanced settings dialog and the serial settings dialogs.
#include <QComboBox>

#include "document/record_editing.h"
#include <QDialog>
#include "editor/main_window.h"
#include "session/project_commands.h"

void MainWindow::connectDeviceSettings() {
  // Only a choice by the user rewrites the records: opening a project sets these lists from the
  // file and must leave every entry's own SerialFormat as the file holds it.
  for (QComboBox* list : transferSettings_->transferLists())
    connect(list, &QComboBox::activated, this, [this] { applyTransferSettings(); });
  connectLayoutCommands();
}

void MainWindow::applyTransferSettings() {
  const TransferListIndexes lists = transferListIndexes();
  records_->applyTransferSettings(lists.baud, lists.parity, lists.dataBits, lists.stopBits);
}

void MainWindow::showEntrySerialDialog() {
  const int index = session_.currentIndex();
  if (!entrySerialDialog_ || index < 0) return;
  if (setSerialDialogEntry_ && index < static_cast<int>(kpx::kRecordCount))
    setSerialDialogEntry_(index, project_.record(index)[kpx::rec::kSerialFormat]);
  // Modal, without a nested event loop; the dialog sets its lists from the entry when shown.
  entrySerialDialog_->show();
}

void MainWindow::showAdvancedSettings() {
  if (!advancedSettingsDialog_) return;
  if (loadAdvancedSettings_) loadAdvancedSettings_(project_.table().deviceSettings());
  advancedSettingsDialog_->show();
}
