// The dialogs that start-up creates besides the main window; each is filled in by its own feature.
#pragma once

#include <QDialog>

#include "editor/keyboard_picker.h"
#include "tools/test_console.h"
#include "tools/advanced_settings_dialog.h"
#include "tools/serial_settings_dialogs.h"
#include "transfer/load_dialog.h"

