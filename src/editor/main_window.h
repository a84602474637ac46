// The main window TForm1: controls, menus, document state and the operations on the serial port.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "document/record_editing.h"
#include "editor/password_dialog.h"
#include "editor/prompts.h"

class QAction;
class QCheckBox;
class QCloseEvent;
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
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TfrmAdvSetting;

namespace kpx {
namespace print {
struct SheetInput;
}  // namespace print
class CellEdit;
class PortDiscoveryMenu;
namespace serial {
class SerialChannel;
struct ChannelMessage;
}  // namespace serial
}  // namespace kpx

// The designed client area; controls placed beyond it are reached by scrolling.
inline constexpr int kClientWidth = 665;
inline constexpr int kClientHeight = 549;
// The key area's second column: entries 40..43, in use in the switch contact mode only.
inline constexpr int kSecondColumnFirst = 40;
inline constexpr int kSecondColumnCount = 4;

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  // For tests: runs after each fixed wait of the test send, with its length, so a test can hold the
  // editor until a simulated device that a busy machine runs late has given its whole answer.
  void setAfterWaitForTests(std::function<void(int)> hook) { afterWait_ = std::move(hook); }
  using NameFieldList = std::array<QLineEdit*, kpx::kRecordCount>;
  using DataCellList = std::array<kpx::CellEdit*, kpx::cell::kCount>;

  // The channel must be closed when the window is created; the window opens it on COM1.
  TForm1(kpx::UserPrompts& prompts, kpx::serial::SerialChannel& channel, QWidget* parent = nullptr);
  ~TForm1() override;

  kpx::EditorState& state() { return state_; }
  const kpx::EditorState& state() const { return state_; }
  kpx::UserPrompts& prompts() { return prompts_; }
  kpx::serial::SerialChannel& channel() { return channel_; }

  // Field i shows the name of record i; cell k shows byte 8 + k of the selected record.
  const NameFieldList& nameFields() const { return nameFields_; }
  const DataCellList& dataCells() const { return dataCells_; }

  // The widget that holds the controls, in the coordinates of the window's client area.
  QWidget* clientArea() const { return client_; }
  QScrollArea* scrollArea() const { return scrollArea_; }
  // Panel1: covers the whole client area while no project is open; only the menus stay usable.
  QFrame* messagePanel() const { return panel_; }

  // The forms this window opens.
  void setPasswordDialog(TForm7* dialog) { passwordDialog_ = dialog; }
  // The other forms (main_window_forms.cpp).
  void setLoadDialog(TForm5* dialog);
  void setConsole(TForm3* dialog);
  void setEntrySerialDialog(TForm2* dialog);
  void setBaudDialog(TForm6* dialog);
  void setKeyboardPicker(TForm4* dialog);
  void setAdvancedSettingsDialog(TfrmAdvSetting* dialog);

  // Puts the key table and the selected record into the controls (main_window_show.cpp).
  void Show();

  // Sets the caption to the title prefix followed by the file name, with a leading "*" while
  // the project has unsaved changes.
  void refreshTitle();

  // The one path of every change to the key table, record 63 and the transfer lists
  // (main_window_undo.cpp): runs `change`, and when it changed anything records the change on the
  // undo stack and marks the project modified. Nested calls join the outermost change.
  void changeDocument(const QString& text, const std::function<void()>& change);
  QUndoStack* undoStack() const { return undoStack_; }
  // Forgets the history and takes the document as it is now as the saved state.
  void startFreshHistory();
  // Marks the document as saved: an undo back to here clears the unsaved marker.
  void markSaved();

  // The serial port (COM1..COM8) chosen in the port menu.
  std::uint8_t portNumber() const { return portNumber_; }
  // Opens the chosen port; failures are shown to the user, never returned.
  void OpenPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits);
  void ClosePort();
  // True after the user chose "Close" in the port menu, until a port item is chosen: then nothing
  // reopens the port behind the user's back.
  bool portClosedByUser() const { return portClosedByUser_; }
  // The one message that says the port is closed and how to open it.
  void tellPortClosed();
  // True when the write was accepted, false when it did not start.
  bool SendBytes(std::span<const std::uint8_t> bytes);
  bool SendBytes(const std::uint8_t* bytes, std::uint32_t count);

  // Menu and key handlers.
  void COM1Click();
  void PortItemClick(int portNumber);
  // A port chosen by its device (a detected port or "其他連接埠..."): opened instead of COM<n>, at
  // 19200 8N1, and remembered for the next start (port_discovery_menu.cpp).
  void choosePortDevice(const std::string& devicePath);
  // The device chosen that way; empty while a COM item is in use.
  const std::string& chosenDevice() const { return chosenDevice_; }
  kpx::PortDiscoveryMenu* portDiscoveryMenu() const { return portDiscoveryMenu_; }
  void N14Click();
  void N13Click();
  void Button2KeyDown(int key, Qt::KeyboardModifiers shift);

  // Show and store, selection and cell entry (main_window_show.cpp, main_window_entry.cpp).
  void Button1Click();
  void Edit1MouseDown(QLineEdit* field, Qt::MouseButton button);
  void Edit1KeyDown(QLineEdit* field, int key);
  void Edit33MouseDown(QWidget* cell);
  void Edit33KeyDown(kpx::CellEdit* cell, int key);

  // Project file commands (main_window_file.cpp).
  void menuNewFileClick();
  // Clears the project, saving first when it is modified; false when that save did not happen
  // (cancelled or failed), and then nothing was cleared.
  bool N5Click();
  void N6Click();
  void N7Click();
  // Shows the save dialog and writes the project; false when cancelled or when writing failed.
  bool Save();
  // Shows the open dialog and reads the chosen file; false when cancelled or unreadable, and then
  // nothing changed.
  bool Open();
  // Reads the project at `path` as Open does after its dialog (a file named on the command line).
  bool openProjectFile(const QString& path);
  // The transfer settings and value fields as a save writes them.
  kpx::project::SettingsBlock settingsBlock() const;

  // "列印/匯出 PDF...(&P)": the commissioning sheet through the system print dialog, and what it
  // prints (main_window_print.cpp).
  void printSheetClick();
  kpx::print::SheetInput sheetInput() const;

  // Record commands, DI contact mode, option boxes and display mode (main_window_records.cpp).
  void Button2Click();
  void N4Click();
  void N12Click();
  void N15Click();
  void N16Click();
  void rbJointSettingClick(int n);
  void CheckBoxMouseUp(int n);
  void N161Click();
  void ASCII1Click();

  // Test transmission with the "發" button (main_window_test_send.cpp).
  void Button3MouseDown();
  void Button3MouseUp();
  void Timer1Timer();

  // Load into the device (main_window_load.cpp).
  void N3Click();

  // Device-wide settings: advanced settings, serial settings dialogs (main_window_settings.cpp).
  void menuAdvSettingClick();
  // A change by the user in any of the four transfer-setting lists (ComboBox5..ComboBox8): their
  // SerialFormat into byte 3 of records 0..62.
  void ComboBox8Change();
  // Show TForm2 for the selected entry ("改變鮑率"); nothing while no entry is selected.
  void ID1Click();
  void N8Click();

  // Keypad layouts (main_window_layouts.cpp).
  // Shows the layout's picture, sets the marker offsets, selects record 0 and, unless the project
  // is an advanced file, copies the layout's template over record 63. `keys` is 3, 6, 8, 9 or 12.
  void ApplyLayout(int keys);
  // A mouse button pressed on a keypad picture at (x, y) in picture coordinates.
  void p9kMouseDown(Qt::MouseButton button, int x, int y);
  // "開新檔案(&N)" with a layout: clear the project, then apply the layout.
  void N1x31Click();
  void N2x31Click();
  void N2x41Click();
  void N3x31Click();
  void N3x41Click();
  // "轉換為...(&T)": apply the layout to the open project, which is then modified.
  void N1x32Click();
  void N2x32Click();
  void N2x42Click();
  void N3x32Click();
  void N3x42Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // main_window_layout.cpp
  void buildControls();
  void buildClientArea();
  void buildKeyArea();
  void buildTransmissionSettings();
  void buildPictures();
  void buildLinkArea();
  void buildCellRows();
  void buildScheduleAndButtons();
  void buildBeyondRight();
  void buildBeyondBelow();
  void buildHidden();
  void buildMessagePanel();
  void fitClientToControls();
  void FormCreate();
  void buildFieldLists();
  void selectStartItems();
  void showStartPanel();
  void setRunTimeCaptions();
  void fillParityList();

  // main_window_menus.cpp
  void buildMenus();
  void buildMainMenu();
  void buildEntryMenu();
  void buildPortMenu();
  void disableStartMenuItems();

  // main_window_show.cpp
  // A control of the client area by its object name.
  template <typename Control>
  Control* control(const char* name) const {
    return client_->findChild<Control*>(QString::fromLatin1(name));
  }
  kpx::editing::StoreInputs storeInputs() const;
  // Cell k's text as code page 950 bytes, as the store and the test send read it.
  std::string cellBytes(int k) const;

  // main_window_entry.cpp
  void installEntryHandlers();
  // Runs the name-field and cell handlers; true when the event was consumed.
  bool entryEvent(QObject* watched, QEvent* event);
  void moveToNextCell();
  // Name field `index` can be selected: an entry (not record 63) whose field is enabled.
  bool selectableField(int index) const;
  // Gives `control` the focus and scrolls the window so it can be seen.
  void focusAndReveal(QWidget* control);
  int nameFieldIndex(const QObject* field) const;
  int cellIndex(const QObject* cell) const;

  // main_window_file.cpp
  void clearProjectTable();
  // Asks before a save writes over an existing file that is not the project's own.
  bool confirmOverwrite(const QString& path);

  // main_window_undo.cpp
  friend class DocumentChange;
  struct DocumentState {
    std::vector<std::uint8_t> table;
    std::array<int, 4> lists{};  // ComboBox8, ComboBox5, ComboBox6, ComboBox7
  };
  DocumentState documentState() const;
  // Writes the given table bytes and list positions back and brings the controls in step.
  void restoreDocument(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& bytes, const std::array<int, 4>& lists);
  void buildEditMenu(QWidget* bar);
  void setModified(bool modified);
  // Wheel events over value controls without keyboard focus scroll the window instead.
  bool wheelEventToScrollArea(QObject* watched, QEvent* event);
  void installWheelGuards();
  QUndoStack* undoStack_ = nullptr;
  // The transfer list positions as of the last change: a list has already moved when its
  // "activated" signal starts a change.
  std::array<int, 4> documentLists_{};
  int changeDepth_ = 0;
  // The name field being renamed ("改變名稱"), -1 when none.
  int renamingField_ = -1;

  // main_window_records.cpp
  void installRecordHandlers();
  QCheckBox* optionBox(int n) const;
  QRadioButton* contactModeButton(int n) const;
  bool optionBoxEvent(QObject* watched, QEvent* event);
  // Turns on the DI contact mode button for `jointSetting` (0..2), running its handler when it was off.
  void checkJointSetting(std::uint8_t jointSetting);
  void switchDisplayMode(int asciiMode);

  // main_window_settings.cpp
  void connectDeviceSettings();
  // main_window_layouts.cpp
  void connectLayoutCommands();
  void newProjectWithLayout(int keys);
  void convertToLayout(int keys);

  // main_window_test_send.cpp
  void installTestSendHandlers();
  bool testSendEvent(QObject* watched, QEvent* event);
  void waitMs(int ms);
  std::function<void(int)> afterWait_;
  std::vector<std::uint8_t> testBytes() const;
  void sendOnce(bool press);
  void singleSend();
  void valueStepSend(bool press);
  std::vector<std::uint8_t> receivedBytes() const;
  // True from a press of "發" until its release; no tick sends anything outside it.
  bool buttonHeld_ = false;
  // Empties the result field before a send and returns it.
  QLineEdit* clearedResult();
  bool testSendBusy_ = false;

  // main_window_port.cpp
  void installChannelSinks();
  void showChannelMessage(const kpx::serial::ChannelMessage& message);
  void checkPortItem(QAction* item);
  void showPortState();
  bool portClosedByUser_ = false;
  // The device the port operations open, and how messages name it.
  std::string currentDevicePath() const;
  std::string currentPortName() const;
  // Port discovery in the port menu; the remembered port at start (port_discovery_menu.cpp).
  void buildPortDiscovery();
  void restoreRememberedPort();
  // The device left the line while open: the port is shown closed and the user told once.
  void portLost();
  std::string chosenDevice_;
  kpx::PortDiscoveryMenu* portDiscoveryMenu_ = nullptr;

  kpx::UserPrompts& prompts_;
  kpx::serial::SerialChannel& channel_;
  kpx::EditorState state_;
  std::uint8_t portNumber_ = 1;

  NameFieldList nameFields_{};
  DataCellList dataCells_{};

  QScrollArea* scrollArea_ = nullptr;
  QWidget* client_ = nullptr;
  QFrame* panel_ = nullptr;
  QLabel* image4_ = nullptr;
  QLabel* label64_ = nullptr;
  QPushButton* button2_ = nullptr;
  QTimer* timer1_ = nullptr;

  QMenu* popupMenu1_ = nullptr;
  QMenu* popupMenu2_ = nullptr;
  std::array<QAction*, 8> portItems_{};
  QAction* closeItem_ = nullptr;
  QAction* loadItem_ = nullptr;

  QPointer<TForm7> passwordDialog_;
  QPointer<TForm5> loadDialog_;
  QPointer<TForm3> console_;
  QPointer<TForm2> entrySerialDialog_;
  QPointer<TForm6> baudDialog_;
  QPointer<TForm4> keyboardPicker_;
  QPointer<TfrmAdvSetting> advancedSettingsDialog_;

  // Tools behind the hidden menu items "Test" and "??" (main_window_tools.cpp).
 public:
  // Shows the test console modally.
  void N9Click();
  // Shows the keyboard picker, not modally, with the picture it had.
  void N11Click();

 private:
  void connectToolItems();
};
