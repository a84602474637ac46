// MainWindow: the links to the other forms, set once at start-up.
#include "editor/form_shells.h"
#include "editor/main_window.h"

void MainWindow::setLoadDialog(LoadDialog* dialog) { loadDialog_ = dialog; }
void MainWindow::setConsole(TestConsole* dialog) { console_ = dialog; }
void MainWindow::setEntrySerialDialog(EntrySerialDialog* dialog) { entrySerialDialog_ = dialog; }
void MainWindow::setBaudDialog(BaudDialog* dialog) { baudDialog_ = dialog; }
void MainWindow::setKeyboardPicker(KeyboardPicker* dialog) { keyboardPicker_ = dialog; }
void MainWindow::setAdvancedSettingsDialog(AdvancedSettingsDialog* dialog) { advancedSettingsDialog_ = dialog; }
