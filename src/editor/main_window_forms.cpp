// TForm1: the links to the other forms, set once at start-up.
#include "editor/form_shells.h"
#include "editor/main_window.h"

void TForm1::setLoadDialog(TForm5* dialog) { loadDialog_ = dialog; }
void TForm1::setConsole(TForm3* dialog) { console_ = dialog; }
void TForm1::setEntrySerialDialog(TForm2* dialog) { entrySerialDialog_ = dialog; }
void TForm1::setBaudDialog(TForm6* dialog) { baudDialog_ = dialog; }
void TForm1::setKeyboardPicker(TForm4* dialog) { keyboardPicker_ = dialog; }
void TForm1::setAdvancedSettingsDialog(TfrmAdvSetting* dialog) { advancedSettingsDialog_ = dialog; }
