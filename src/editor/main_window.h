// The main window: the views, the controllers and the menus put together.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

// The controllers come with the window: those who drive it reach them through it.
#include "controls/prompts.h"
#include "editor/controllers/display_mode_controller.h"
#include "editor/controllers/file_controller.h"
#include "editor/controllers/layout_controller.h"
#include "editor/controllers/load_availability.h"
#include "editor/controllers/load_controller.h"
#include "editor/controllers/print_controller.h"
#include "editor/controllers/record_controller.h"
#include "editor/controllers/selection_controller.h"
#include "editor/controllers/settings_controller.h"
#include "editor/controllers/tools_controller.h"
#include "editor/port/port_controller.h"
#include "editor/controllers/test_send_controller.h"
#include "editor/views/cell_grid_view.h"
#include "editor/views/key_area_view.h"
#include "session/edit_session.h"
#include "session/port_session.h"
#include "session/project.h"

class QFrame;
class QLineEdit;
class QMenu;
class QScrollArea;
class QUndoStack;

namespace kpx {
class DevicePanelView;
class EntryInput;
class MessagePanelView;
class TransferSettingsView;
class UndoController;
namespace session {
struct RecoverySnapshot;
}  // namespace session
namespace serial {
class SerialChannel;
}  // namespace serial
}  // namespace kpx

// The designed client area; controls placed beyond it are reached by scrolling.
inline constexpr int kClientWidth = 665;
inline constexpr int kClientHeight = 549;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  using NameFieldList = kpx::KeyAreaView::NameFieldList;
  using DataCellList = kpx::CellGridView::DataCellList;

  // The channel must be closed when the window is created; the window opens it on COM1.
  MainWindow(kpx::UserPrompts& prompts, kpx::serial::SerialChannel& channel, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The model, the session and the port the views and controllers share.
  kpx::session::Project& project() { return project_; }
  const kpx::session::Project& project() const { return project_; }
  kpx::session::EditSession& session() { return session_; }
  const kpx::session::EditSession& session() const { return session_; }
  kpx::session::PortSession& port() { return port_; }
  QUndoStack* undoStack() const { return project_.undoStack(); }

  // The controllers, for those that drive them (start-up, the forms, tests).
  kpx::FileController& files() const { return *files_; }
  kpx::RecordController& records() const { return *records_; }
  kpx::SelectionController& selection() const { return *selection_; }
  kpx::PortController& portMenu() const { return *portController_; }
  kpx::LayoutController& layouts() const { return *layouts_; }
  kpx::LoadController& loads() const { return *loads_; }
  kpx::PrintController& printing() const { return *printing_; }
  kpx::SettingsController& settings() const { return *settings_; }
  kpx::ToolsController& tools() const { return *tools_; }
  kpx::TestSendController& testSend() const { return *testSend_; }
  kpx::DisplayModeController& displayMode() const { return *displayMode_; }

  // Field i shows the name of record i; cell k shows byte 8 + k of the selected record.
  const NameFieldList& nameFields() const { return keyArea_->nameFields(); }
  const DataCellList& dataCells() const { return cellGrid_->dataCells(); }
  // The widget that holds the controls, in the coordinates of the window's client area.
  QWidget* clientArea() const { return client_; }
  QScrollArea* scrollArea() const { return scrollArea_; }
  // Covers the whole client area while no project is open; only the menus stay usable.
  QFrame* messagePanel() const;
  // "設定(&S)": start-up adds the language choice to it.
  QMenu* settingsMenu() const { return settingsMenu_; }

  // The caption: the title prefix and the file name, with a leading "*" while the project has
  // unsaved changes.
  void refreshTitle();

  // "開新檔案(&N)", "開啟舊檔(&O)", "儲存檔案(&S)" as their items run them.
  void newProject();
  void openProject();
  void saveProject();
  // Reads the project at `path` as Open does after its dialog (a file named on the command line).
  bool openProjectFile(const QString& path);
  // The unsaved work (draft included) for the recovery file; nullopt when there is none.
  std::optional<kpx::session::RecoverySnapshot> recoverySnapshot() const;
  // Brings recovered work back; false (and nothing changed) for a project this editor does not open.
  bool restoreRecovery(const kpx::session::RecoverySnapshot& snapshot);

  // The way out while "發" is held: its release done at once, before the editor ends.
  void finishTestSendNow();
  // Closes the window without any question (a signal asked the editor to end; the unsaved work
  // is in the recovery file).
  void closeWithoutQuestions();
  bool closedWithoutQuestions() const { return closeWithoutQuestions_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildClientArea();
  void buildViews();
  void buildControllers();
  void fitClientToControls();
  void finishCreation();
  void buildMenus();
  void connectParts();
  void selectFirstKey();
  void applyTransferSettings();

  kpx::UserPrompts& prompts_;
  kpx::serial::SerialChannel& channel_;
  kpx::session::PortSession port_{channel_};
  kpx::session::Project project_;
  kpx::session::EditSession session_{project_};
  bool closeWithoutQuestions_ = false;

  QScrollArea* scrollArea_ = nullptr;
  QWidget* client_ = nullptr;
  // The views of the client area, each repainting what changed in the project and the session.
  kpx::KeyAreaView* keyArea_ = nullptr;
  kpx::CellGridView* cellGrid_ = nullptr;
  kpx::TransferSettingsView* transferSettings_ = nullptr;
  kpx::DevicePanelView* devicePanel_ = nullptr;
  kpx::MessagePanelView* messagePanel_ = nullptr;
  // The controllers: each owns its actions and the dialogs it shows.
  kpx::RecordController* records_ = nullptr;
  kpx::FileController* files_ = nullptr;
  kpx::LayoutController* layouts_ = nullptr;
  kpx::TestSendController* testSend_ = nullptr;
  kpx::SelectionController* selection_ = nullptr;
  kpx::UndoController* undo_ = nullptr;
  kpx::PortController* portController_ = nullptr;
  kpx::LoadController* loads_ = nullptr;
  kpx::PrintController* printing_ = nullptr;
  kpx::SettingsController* settings_ = nullptr;
  kpx::ToolsController* tools_ = nullptr;
  kpx::DisplayModeController* displayMode_ = nullptr;
  std::unique_ptr<kpx::EntryInput> entryInput_;

  QMenu* settingsMenu_ = nullptr;
  QAction* newFileItem_ = nullptr;
};
