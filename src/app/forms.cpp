// The main window and the dialogs of its controllers, as one set of forms.
#include "app/forms.h"

#include "editor/controllers/load_controller.h"
#include "editor/controllers/settings_controller.h"
#include "editor/controllers/tools_controller.h"

namespace kpx {

namespace {

Forms formsOf(MainWindow& window) {
  return {window,
          window.loads().dialog(),
          window.tools().console(),
          window.settings().entrySerialDialog(),
          window.tools().baudDialog(),
          window.tools().keyboardPicker(),
          window.tools().passwordDialog(),
          window.settings().advancedSettingsDialog()};
}

}  // namespace

ApplicationForms::ApplicationForms(UserPrompts& prompts, serial::SerialChannel& channel)
    : mainWindow_(std::make_unique<MainWindow>(prompts, channel)), forms_(formsOf(*mainWindow_)) {
  for (const QObject* form : std::initializer_list<const QObject*>{
           &forms_.mainWindow, &forms_.loadDialog, &forms_.console, &forms_.entrySerialDialog, &forms_.baudDialog,
           &forms_.keyboardPicker, &forms_.passwordDialog, &forms_.advancedSettingsDialog})
    creationOrder_ << QString::fromLatin1(form->metaObject()->className());
}

// The main window's controllers delete their dialogs before the project and the port go.
ApplicationForms::~ApplicationForms() = default;

}  // namespace kpx
