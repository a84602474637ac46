// The settings controller: the advanced settings and the entry serial dialogs, as changes of the project.
#include "editor/controllers/settings_controller.h"

#include <QAction>
#include <QCoreApplication>

#include "editor/controllers/file_controller.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"
#include "tools/advanced_settings_dialog.h"
#include "tools/serial_settings_dialogs.h"

namespace kpx {

SettingsController::SettingsController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                                       const FileController& files, QObject* parent)
    : QObject(parent),
      project_(project),
      session_(session),
      prompts_(prompts),
      // The caption keeps the window's translation context, where its translation stands.
      advancedAction_(new QAction(QCoreApplication::translate("MainWindow", "進階設定"), this)) {
  advancedAction_->setObjectName(QStringLiteral("menuAdvSetting"));
  advancedAction_->setEnabled(false);
  connect(advancedAction_, &QAction::triggered, this, [this] { showAdvancedSettings(); });
  connect(&files, &FileController::opened, this, [this] { projectCreated(); });
  connect(&files, &FileController::restored, this, [this] { projectCreated(); });
}

// The dialogs give their values out; the project takes them as changes that can be undone.
// Closing the main window ends the program, whatever dialog is still open.
AdvancedSettingsDialog& SettingsController::advancedSettingsDialog() {
  if (!advancedDialog_) {
    advancedDialog_ = std::make_unique<AdvancedSettingsDialog>();
    advancedDialog_->setAttribute(Qt::WA_QuitOnClose, false);
    connect(advancedDialog_.get(), &AdvancedSettingsDialog::settingsAccepted, this,
            [this](const session::RecordBytes& device) { session::commands::setDeviceSettings(project_, device); });
  }
  return *advancedDialog_;
}

EntrySerialDialog& SettingsController::entrySerialDialog() {
  if (!entrySerialDialog_) {
    entrySerialDialog_ = std::make_unique<EntrySerialDialog>(prompts_);
    entrySerialDialog_->setAttribute(Qt::WA_QuitOnClose, false);
    connect(entrySerialDialog_.get(), &EntrySerialDialog::formatAccepted, this,
            [this](int index, std::uint8_t format) { session::commands::setEntrySerialFormat(project_, index, format); });
  }
  return *entrySerialDialog_;
}

SettingsController::~SettingsController() = default;

void SettingsController::projectCreated() { advancedAction_->setEnabled(true); }

void SettingsController::showAdvancedSettings() {
  advancedSettingsDialog().loadDeviceSettings(project_.table().deviceSettings());
  advancedDialog_->show();
}

void SettingsController::showEntrySerialDialog() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  if (index < static_cast<int>(kRecordCount))
    entrySerialDialog().setEntry(index, project_.record(index)[rec::kSerialFormat]);
  // Modal, without a nested event loop; the dialog sets its lists from the entry when shown.
  entrySerialDialog().show();
}

}  // namespace kpx
