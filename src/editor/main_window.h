// The main window: the views, the controllers and the menus put together.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "document/record_editing.h"
#include "controls/prompts.h"
#include "editor/views/cell_grid_view.h"
#include "editor/views/device_panel_view.h"
#include "editor/views/key_area_view.h"
#include "editor/views/message_panel_view.h"
#include "editor/controllers/file_controller.h"
#include "editor/controllers/layout_controller.h"
#include "editor/controllers/load_availability.h"
#include "editor/port/port_controller.h"
#include "editor/input/entry_input.h"
#include "editor/controllers/selection_controller.h"
#include "editor/controllers/undo_controller.h"
#include "editor/controllers/record_controller.h"
#include "editor/test_send_controller.h"
#include "editor/views/transfer_settings_view.h"
#include "serial/port_messages.h"
#include "session/edit_session.h"
#include "session/file_fingerprint.h"
#include "session/port_session.h"
#include "session/project.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QUndoStack;
class QWheelEvent;

namespace kpx {
namespace print {
struct SheetInput;
}  // namespace print
namespace picker {
struct PickerKey;
}  // namespace picker
class CellEdit;
class PortDiscoveryMenu;
namespace session {
struct RecoverySnapshot;
}  // namespace session
namespace serial {
class SerialChannel;
struct ChannelMessage;
}  // namespace serial
}  // namespace kpx

// The designed client area; controls placed beyond it are reached by scrolling.
inline constexpr int kClientWidth = 665;
inline constexpr int kClientHeight = 549;
// The key area's second column: entries 40..43, in use in the switch contact mode only.
using kpx::kSecondColumnCount;
using kpx::kSecondColumnFirst;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  using NameFieldList = kpx::KeyAreaView::NameFieldList;
  using DataCellList = kpx::CellGridView::DataCellList;

  // The channel must be closed when the window is created; the window opens it on COM1.
  MainWindow(kpx::UserPrompts& prompts, kpx::serial::SerialChannel& channel, QWidget* parent = nullptr);
  ~MainWindow() override;

  kpx::session::Project& project() { return project_; }
  const kpx::session::Project& project() const { return project_; }
  kpx::session::EditSession& session() { return session_; }
  const kpx::session::EditSession& session() const { return session_; }
  kpx::UserPrompts& prompts() { return prompts_; }
  // "載入" is offered once a project is ready and its model tag matches, while a port is open.
  using LoadReadiness = kpx::LoadAvailability::Readiness;
  LoadReadiness& loadReadiness() { return loadAvailability_->readiness(); }
  // The serial port: the channel and its state; the dialogs use it through its PortAccess side.
  kpx::session::PortSession& port() { return port_; }
  kpx::PortController* portController() const { return portController_; }
  // The controllers, for those that drive them (start-up, tests).
  kpx::FileController& files() { return *files_; }
  kpx::RecordController& records() { return *records_; }
  kpx::SelectionController& selection() { return *selection_; }
  // True from a key-press entry's test send until the release frame went out.
  bool keyPressSent() const { return testSend_->keyPressSent(); }
  kpx::serial::SerialChannel& channel() { return channel_; }

  // The positions of the four transfer-setting lists: baud, parity, data bits, stop bits.
  struct TransferListIndexes {
    int baud = -1;
    int parity = -1;
    int dataBits = -1;
    int stopBits = -1;
  };
  TransferListIndexes transferListIndexes() const;
  // The text of the test baud list's chosen item; empty when none is chosen.
  QString testBaudText() const;
  // Writes `text` into data cell k (the keyboard picker's key): it joins the draft.
  void setCellText(int k, const QString& text);

  // Field i shows the name of record i; cell k shows byte 8 + k of the selected record.
  const NameFieldList& nameFields() const { return keyArea_->nameFields(); }
  const DataCellList& dataCells() const { return cellGrid_->dataCells(); }

  // The widget that holds the controls, in the coordinates of the window's client area.
  QWidget* clientArea() const { return client_; }
  QScrollArea* scrollArea() const { return scrollArea_; }
  // Panel1: covers the whole client area while no project is open; only the menus stay usable.
  QFrame* messagePanel() const { return messagePanel_->panel(); }
  // "設定(&S)": start-up adds the language choice to it.
  QMenu* settingsMenu() const { return settingsMenu_; }

  // The dialogs this window opens. The window only shows them, handing
  // some of them values first; they use the port session through its PortAccess side and give
  // their values back by signals.
  void setPasswordDialog(QDialog* dialog);
  void setLoadDialog(QDialog* dialog);
  // The console takes the test baud list's text and the display mode (true: ASCII) before each showing.
  void setConsole(QDialog* dialog, std::function<void(const QString& testBaudText, bool asciiMode)> prepareConsole);
  // The entry serial dialog takes the selected entry and its SerialFormat before each showing.
  void setEntrySerialDialog(QDialog* dialog, std::function<void(int index, std::uint8_t serialFormat)> setEntry);
  void setKeyboardPicker(QDialog* dialog);
  // The advanced settings dialog takes a copy of the device settings before each showing.
  void setAdvancedSettingsDialog(QDialog* dialog, std::function<void(kpx::ConstRecordSpan)> loadDeviceSettings);

  // Sets the caption to the title prefix followed by the file name, with a leading "*" while
  // the project has unsaved changes.
  void refreshTitle();

  QUndoStack* undoStack() const { return project_.undoStack(); }
  // Undo and redo as the "編輯" menu runs them: typing in the focused field first, then the
  // project (asking first about an entry with unsaved typing).
  void undo();
  void redo();
  // The question before unsaved typing of the selected entry would be lost: "儲存" stores it (a
  // refused store says why and cancels), "不儲存" drops it; false when the flow must stop.
  bool settleDraft();
  // Takes what the value fields hold as the project's values; false (after saying why) when one
  // is out of range.
  bool commitValueFields();

  // Forwarders to the port session and the port menu, for callers that still reach the port
  // through the window.
  std::uint8_t portNumber() const { return port_.portNumber(); }
  kpx::session::PortOpenResult openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) {
    return port_.openPort(baud, byteSize, parity, stopBits);
  }
  void closePort() { port_.closePort(); }
  void choosePort(int portNumber) { portController_->choosePort(portNumber); }
  void choosePortDevice(const std::string& devicePath) { portController_->chooseDevice(devicePath); }
  const std::string& chosenDevice() const { return port_.chosenDevice(); }
  kpx::PortDiscoveryMenu* portDiscoveryMenu() const { return portController_->discoveryMenu(); }
  void closePortFromMenu() { portController_->closeByUser(); }

  // Menu and key handlers.
  void showVersionInfo();
  void clearButtonKeyPressed(int key, Qt::KeyboardModifiers shift);

  // Show and store, selection and cell entry.
  void storeEntry();
  void nameFieldPressed(QLineEdit* field, Qt::MouseButton button);

  // Project file commands.
  void newProject();
  // Clears the project, saving first when it is modified; false when that save did not happen
  // (cancelled or failed), and then nothing was cleared.
  bool clearProject();
  // The same with the keypad layout of `keys` applied (0: the layout stays as it is).
  bool clearProjectTo(int keys);
  void openProject();
  void saveProject();
  // Shows the open dialog and reads the chosen file; false when cancelled or unreadable, and then
  // nothing changed.
  bool openChosenFile();
  // The unsaved work (draft included) for the recovery file; nullopt when there is none
  //.
  std::optional<kpx::session::RecoverySnapshot> recoverySnapshot() const;
  // Brings recovered work back: the project, its file name, its unsaved state and the draft.
  // False (and nothing changed) when the snapshot's project is not one this editor opens.
  bool restoreRecovery(const kpx::session::RecoverySnapshot& snapshot);
  // Reads the project at `path` as Open does after its dialog (a file named on the command line).
  bool openProjectFile(const QString& path);

  // Closes the window without any question (a signal asked the editor to end; the unsaved work
  // is in the recovery file).
  void closeWithoutQuestions();
  bool closedWithoutQuestions() const { return closeWithoutQuestions_; }

  // "列印/匯出 PDF...(&P)": the commissioning sheet through the system print dialog, and what it
  // prints.
  void printSheet();
  kpx::print::SheetInput sheetInput() const;
  // "檢查專案(&K)": the findings of the project check in a dialog.
  void checkProject();

  // Record commands, DI contact mode, option boxes and display mode.
  void clearEntry();
  void clearEntryData();
  void renameEntry();
  void copyEntry();
  void pasteEntry();
  void chooseContactMode(int n);
  void chooseHexMode();
  void chooseAsciiMode();

  // Test transmission with the "發" button.
  void startTestSend();
  void finishTestSend();
  // The way out while "發" is held: its release done at once, before the editor ends.
  void finishTestSendNow();

  // Load into the device.
  void startLoad();

  // Device-wide settings: advanced settings, serial settings dialogs.
  void showAdvancedSettings();
  // A change by the user in any of the four transfer-setting lists (ComboBox5..ComboBox8): their
  // SerialFormat into byte 3 of records 0..62.
  void applyTransferSettings();
  // Shows the entry serial dialog for the selected entry ("改變鮑率"); nothing while no entry is selected.
  void showEntrySerialDialog();

  // Keypad layouts.
  // Applies the layout to the project as one change (its template over record 63 unless the
  // project is an advanced file), shows its picture and selects record 0. `keys` is 3, 6, 8, 9 or 12.
  void applyLayout(int keys);
  // Shows the project's layout and selects record 0, as applying a layout ends.
  void selectFirstKey();
  // A mouse button pressed on a keypad picture at (x, y) in picture coordinates.
  void keypadPicturePressed(Qt::MouseButton button, int x, int y);
  // "開新檔案(&N)" with a layout: clear the project, then apply the layout.
  void newProjectWithLayout(int keys);
  // "轉換為...(&T)": apply the layout to the open project, which is then modified.
  void convertToLayout(int keys);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The views build their controls in the window's order of creation (tab order, stacking).
  void buildControls();
  void buildClientArea();
  void fitClientToControls();
  void finishCreation();
  void selectStartItems();
  void setRunTimeCaptions();

  void buildMenus();
  void buildMainMenu();
  void disableStartMenuItems();

  // The views' user actions to the controllers, the controllers' answers to the views.
  void connectControllers();

  void installEntryHandlers();
  // Runs the name-field and cell handlers; true when the event was consumed.
  bool entryEvent(QObject* watched, QEvent* event);

  void connectFileCommands();

  bool closeWithoutQuestions_ = false;

  void installRecordHandlers();
  QCheckBox* optionBox(int n) const { return cellGrid_->optionBox(n); }
  QRadioButton* contactModeButton(int n) const { return keyArea_->contactModeButton(n); }
  // Turns on the DI contact mode button for `jointSetting` (0..2), running its handler when it was off.
  void switchDisplayMode(int asciiMode);
  // The menu marks and the cells' case follow the edit session's display mode.
  void showDisplayMode();
  // Selects entry `t` as a press on its name field does; asks first (unless told not to) about
  // unsaved typing in another entry. False when the user cancelled.
  bool selectEntry(int t, Qt::MouseButton button, bool askFirst = true);

  void connectDeviceSettings();
  void connectLayoutCommands();

  void installTestSendHandlers();
  bool testSendEvent(QObject* watched, QEvent* event);

  kpx::UserPrompts& prompts_;
  kpx::serial::SerialChannel& channel_;
  kpx::session::PortSession port_{channel_};
  kpx::session::Project project_;
  kpx::session::EditSession session_{project_};
  kpx::PortController* portController_ = nullptr;
  kpx::LoadAvailability* loadAvailability_ = nullptr;

  QScrollArea* scrollArea_ = nullptr;
  QWidget* client_ = nullptr;
  // The views of the client area, each repainting what changed in the project and the session.
  kpx::KeyAreaView* keyArea_ = nullptr;
  kpx::CellGridView* cellGrid_ = nullptr;
  kpx::TransferSettingsView* transferSettings_ = nullptr;
  kpx::DevicePanelView* devicePanel_ = nullptr;
  kpx::MessagePanelView* messagePanel_ = nullptr;
  // The controllers: what the handlers do, without widgets.
  kpx::RecordController* records_ = nullptr;
  kpx::FileController* files_ = nullptr;
  kpx::LayoutController* layouts_ = nullptr;
  kpx::TestSendController* testSend_ = nullptr;
  kpx::SelectionController* selection_ = nullptr;
  kpx::UndoController* undo_ = nullptr;
  std::unique_ptr<kpx::EntryInput> entryInput_;

  QMenu* settingsMenu_ = nullptr;
  QAction* loadItem_ = nullptr;


  QAction* newFileItem_ = nullptr;
  QAction* advancedItem_ = nullptr;
  QAction* hexItem_ = nullptr;
  QAction* asciiItem_ = nullptr;
  QAction* consoleItem_ = nullptr;  // the hidden "Test"
  QAction* pickerItem_ = nullptr;   // the hidden "??"
  std::array<QAction*, 5> newWithLayoutItems_{};  // N1x31 .. N3x41, by keypadPictures_' order
  std::array<QAction*, 5> convertItems_{};        // N1x32 .. N3x42

  QPointer<QDialog> passwordDialog_;
  QPointer<QDialog> loadDialog_;
  QPointer<QDialog> console_;
  std::function<void(const QString&, bool)> prepareConsole_;
  QPointer<QDialog> entrySerialDialog_;
  std::function<void(int, std::uint8_t)> setSerialDialogEntry_;
  QPointer<QDialog> keyboardPicker_;
  QPointer<QDialog> advancedSettingsDialog_;
  std::function<void(kpx::ConstRecordSpan)> loadAdvancedSettings_;

  // Tools behind the hidden menu items "Test" and "??".
 public:
  // Shows the test console modally.
  void showTestConsole();
  // Shows the keyboard picker, not modally, with the picture it had.
  void showKeyboardPicker();
  // A key picked on the keyboard picker: its text or code into the current cell, which then moves
  // on to the next TX or RX cell.
  void writePickedKey(const kpx::picker::PickerKey& key, bool lowerCasePicture);

 private:
  void connectToolItems();
};
