// The settings controller: "進階設定" with the advanced settings dialog and "改變鮑率" with the
// entry serial dialog. It creates both dialogs, hands them the project's values before each
// showing and turns the values they give back into changes of the project.
#pragma once

#include <QObject>
#include <memory>

class AdvancedSettingsDialog;
class EntrySerialDialog;
class QAction;

namespace kpx {

class FileController;
class UserPrompts;
namespace session {
class Project;
class EditSession;
}  // namespace session

class SettingsController final : public QObject {
  Q_OBJECT

 public:
  SettingsController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                     const FileController& files, QObject* parent);
  ~SettingsController() override;

  // "進階設定": off at the start, on once a project stands (opened, new, recovered).
  QAction* advancedAction() const { return advancedAction_; }
  // The dialogs, each created when it is first wanted.
  AdvancedSettingsDialog& advancedSettingsDialog();
  EntrySerialDialog& entrySerialDialog();

  // The advanced settings dialog with a copy of the device settings.
  void showAdvancedSettings();
  // The entry serial dialog for the selected entry; nothing while no entry is selected.
  void showEntrySerialDialog();
  // A new project stands: "進階設定" can be chosen.
  void projectCreated();

 private:
  session::Project& project_;
  session::EditSession& session_;
  UserPrompts& prompts_;
  QAction* advancedAction_;
  std::unique_ptr<AdvancedSettingsDialog> advancedDialog_;
  std::unique_ptr<EntrySerialDialog> entrySerialDialog_;
};

}  // namespace kpx
