// MainWindow: the dialogs it shows, linked once at start-up.
#include <QDialog>

#include "editor/main_window.h"

// The member is a QPointer, so it reads null once the dialog is destroyed; storing it neither
// reparents the dialog nor takes ownership.
void MainWindow::setPasswordDialog(QDialog* dialog) { passwordDialog_ = dialog; }
void MainWindow::setLoadDialog(QDialog* dialog) { loadDialog_ = dialog; }
void MainWindow::setConsole(QDialog* dialog,
                            std::function<void(const QString& testBaudText, bool asciiMode)> prepareConsole) {
  console_ = dialog;
  // Moving the by-value parameter spares a second copy of whatever the callable captured.
  prepareConsole_ = std::move(prepareConsole);
}
void MainWindow::setEntrySerialDialog(QDialog* dialog,
                                      std::function<void(int index, std::uint8_t serialFormat)> setEntry) {
  entrySerialDialog_ = dialog;
  setSerialDialogEntry_ = std::move(setEntry);
}
void MainWindow::setKeyboardPicker(QDialog* dialog) { keyboardPicker_ = dialog; }
void MainWindow::setAdvancedSettingsDialog(QDialog* dialog,
                                           std::function<void(kpx::ConstRecordSpan)> loadDeviceSettings) {
  advancedSettingsDialog_ = dialog;
  // Destroying the dialog nulls only the QPointer; this callable stays set, so the pointer tells
  // whether the dialog still exists.
  loadAdvancedSettings_ = std::move(loadDeviceSettings);
}
