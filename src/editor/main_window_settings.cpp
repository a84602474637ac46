// TForm1: device-wide settings, the advanced settings dialog and the serial settings dialogs.
#include "editor/main_window.h"

void TForm1::menuAdvSettingClick() {}
