// The main window: the views, the controllers and the menus put together, and what is left of the
// window's own handlers.
#include "editor/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_fields.h"
#include "document/key_table.h"
#include "document/layouts.h"
#include "document/picker_keys.h"
#include "document/project_file.h"
#include "document/record_editing.h"
#include "editor/views/cell_edit.h"
#include "editor/pictures/pictures.h"
#include "editor/dialogs/project_check_dialog.h"
#include "editor/input/wheel_guard.h"
#include "print/commissioning_sheet.h"
#include "print/content_fingerprint.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "session/file_fingerprint.h"
#include "session/project_commands.h"
#include "session/recovery_file.h"

// --- Construction: the controls at their places, the message panel, and the creation steps.

namespace {

constexpr int kScrollMargin = 6;  // room kept after the last control when scrolled to the end

// The frame under the menu bar: the designed client area is its natural size; the window may grow
// up to the full extent of the controls (fitClientToControls) or shrink, scrolling as needed.
class ClientFrame final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {kClientWidth, kClientHeight}; }
};

struct Caption {
  const char* control;
  const char* text;
};

// Captions that the creation puts in place of the designed ones, translated where they are set.
constexpr Caption kRunTimeCaptions[] = {
    {"N1", QT_TRANSLATE_NOOP("MainWindow", "檔案(&F)")}, {"N5", QT_TRANSLATE_NOOP("MainWindow", "開新檔案(&N)")},
    {"N6", QT_TRANSLATE_NOOP("MainWindow", "開啟舊檔(&O)")}, {"N7", QT_TRANSLATE_NOOP("MainWindow", "儲存檔案(&S)")},
    {"N2", QT_TRANSLATE_NOOP("MainWindow", "設定(&S)")}, {"COM1", QT_TRANSLATE_NOOP("MainWindow", "&COM")},
    {"N17", QT_TRANSLATE_NOOP("MainWindow", "轉換為...(&T)")}, {"N3", QT_TRANSLATE_NOOP("MainWindow", "載入(&L)")},
    {"N13", QT_TRANSLATE_NOOP("MainWindow", "版本(&V)")}, {"N4", QT_TRANSLATE_NOOP("MainWindow", "清除資料")},
    {"N8", QT_TRANSLATE_NOOP("MainWindow", "改變鮑率")}, {"N15", QT_TRANSLATE_NOOP("MainWindow", "複製")},
    {"N16", QT_TRANSLATE_NOOP("MainWindow", "貼上")}, {"N12", QT_TRANSLATE_NOOP("MainWindow", "改變名稱")},
    {"Label16", QT_TRANSLATE_NOOP("MainWindow", "按鍵區")}, {"Label17", QT_TRANSLATE_NOOP("MainWindow", "連結區")},
    {"Label62", QT_TRANSLATE_NOOP("MainWindow", "傳輸設定")}, {"Label31", QT_TRANSLATE_NOOP("MainWindow", "鮑率")},
    {"Label21", QT_TRANSLATE_NOOP("MainWindow", "檢查")}, {"Label22", QT_TRANSLATE_NOOP("MainWindow", "資料")},
    {"Label23", QT_TRANSLATE_NOOP("MainWindow", "停止")}, {"Label3", QT_TRANSLATE_NOOP("MainWindow", "繼電器設定")},
    {"Label71", QT_TRANSLATE_NOOP("MainWindow", "鎖定時間")}, {"Label63", QT_TRANSLATE_NOOP("MainWindow", "排程設定")},
    {"Label69", QT_TRANSLATE_NOOP("MainWindow", "延遲執行")}, {"Label29", QT_TRANSLATE_NOOP("MainWindow", "時間")},
    {"Label68", QT_TRANSLATE_NOOP("MainWindow", "時間")}, {"Label30", QT_TRANSLATE_NOOP("MainWindow", "連結")},
    {"Label70", QT_TRANSLATE_NOOP("MainWindow", "連結")}, {"Label61", QT_TRANSLATE_NOOP("MainWindow", "連結")},
    {"Button1", QT_TRANSLATE_NOOP("MainWindow", "儲存")}, {"Button2", QT_TRANSLATE_NOOP("MainWindow", "清除")},
};

void setCaption(QObject* control, const QString& caption) {
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(caption);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(caption);
    label->adjustSize();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(caption);
  }
}

}  // namespace

MainWindow::MainWindow(kpx::UserPrompts& prompts, kpx::serial::SerialChannel& channel, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), channel_(channel) {
  setObjectName(QStringLiteral("MainWindow"));
  // The project at start: the start-up table and the transfer settings the lists start with. The
  // views observe from their creation on, and at start they keep what the creation gives them.
  kpx::session::ProjectContents start = project_.contents();
  start.settings.baudIndex = kpx::TransferSettingsView::kStartIndexes[0];
  start.settings.parityIndex = kpx::TransferSettingsView::kStartIndexes[1];
  start.settings.dataBitsIndex = kpx::TransferSettingsView::kStartIndexes[2];
  start.settings.stopBitsIndex = kpx::TransferSettingsView::kStartIndexes[3];
  project_.replace(start, project_.fileName(), true);
  buildControls();
  buildMenus();
  finishCreation();
  installEntryHandlers();
  installRecordHandlers();
  installTestSendHandlers();
  connectDeviceSettings();
  connectToolItems();
  new kpx::WheelGuard(client_, *scrollArea_, this);
  connectControllers();
  connectFileCommands();
  // Translated captions get the room they need; the scroll range follows the controls.
  if (kpx::forms::fitCaptions()) {
    kpx::forms::fitToCaptions(client_);
    fitClientToControls();
  }
  // Opens with the designed client area under the menu bar, and grows at most until every
  // control shows.
  const QSize menuRoom = sizeHint() - QSize(kClientWidth, kClientHeight);
  setMaximumSize(client_->size() + menuRoom);
  resize(sizeHint());
}

MainWindow::~MainWindow() {
  // The stack reports a change of its clean state while it is deleted with the children.
  // The project and the edit session go before the controls: no control may reach them then.
  project_.disconnect(this);
  session_.disconnect(this);
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // The controls outlive the model while the children are deleted: a field left on the way (its
  // editing finished) must not reach the model through the views and controllers any more.
  for (QObject* part : std::initializer_list<QObject*>{records_, files_, layouts_, testSend_, keyArea_, cellGrid_,
                                                        transferSettings_, devicePanel_, messagePanel_, selection_})
    if (part) part->disconnect();
  for (QLineEdit* field : transferSettings_->valueFields()) field->disconnect(transferSettings_);
  // The receive thread reports through the port session; it stops before the window goes.
  port_.disconnect();
  port_.closePort();
}

void MainWindow::refreshTitle() {
  const QString title = QString::fromUtf8(kpx::kTitlePrefix.data(), static_cast<qsizetype>(kpx::kTitlePrefix.size())) +
                        project_.fileName();
  setWindowTitle(project_.isModified() ? QStringLiteral("*") + title : title);
}

void MainWindow::buildControls() {
  // Resizable and maximisable, up to the full extent of the controls.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  move(390, 116);
  buildClientArea();
  records_ = new kpx::RecordController(project_, session_, prompts_, this);
  files_ = new kpx::FileController(project_, session_, prompts_, *records_, this);
  layouts_ = new kpx::LayoutController(project_, session_, *records_, *files_, this);
  testSend_ = new kpx::TestSendController(session_, port_, this);
  keyArea_ = new kpx::KeyAreaView(client_, project_, session_, this);
  cellGrid_ = new kpx::CellGridView(client_, project_, session_, this);
  transferSettings_ = new kpx::TransferSettingsView(client_, project_, session_, this);
  devicePanel_ = new kpx::DevicePanelView(client_, project_, session_, this);
  messagePanel_ = new kpx::MessagePanelView(*files_, this);
  selection_ = new kpx::SelectionController(project_, session_, *records_, *keyArea_, *cellGrid_, *scrollArea_, this);
  entryInput_ = std::make_unique<kpx::EntryInput>(session_, *keyArea_, *cellGrid_, *selection_);
  records_->setValueTexts([this] {
    const auto& fields = transferSettings_->valueFields();
    return kpx::RecordController::ValueTexts{fields[0]->text(), fields[1]->text(), fields[2]->text()};
  });

  keyArea_->buildKeyArea();
  transferSettings_->buildTransferLists();
  devicePanel_->buildPictures();
  keyArea_->buildLinkArea();
  cellGrid_->buildCellRows();
  cellGrid_->buildScheduleAndButtons();
  keyArea_->buildBeyondRight();
  cellGrid_->buildTestBaud();
  cellGrid_->buildEntryNumber();
  keyArea_->buildNameRows();
  transferSettings_->buildValueFields();
  cellGrid_->buildTxOutput();
  cellGrid_->buildHidden();
  fitClientToControls();
  static_assert(kpx::pictures::kDevicePhotoSize == QSize(kClientWidth, kClientHeight));
  messagePanel_->build(centralWidget(), qobject_cast<QGridLayout*>(centralWidget()->layout()));
  cellGrid_->clearButton()->installEventFilter(this);
}

void MainWindow::buildClientArea() {
  auto* frame = new ClientFrame(this);
  frame->setObjectName(QStringLiteral("clientFrame"));
  setCentralWidget(frame);

  scrollArea_ = new QScrollArea(frame);
  scrollArea_->setObjectName(QStringLiteral("scrollArea"));
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setWidgetResizable(false);
  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("clientArea"));
  scrollArea_->setWidget(client_);  // the scroll area owns the client from here on

  // The scroll area and the message panel share the whole frame; the panel lies on top.
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(scrollArea_, 0, 0);
}

void MainWindow::fitClientToControls() {
  // The scroll range reaches the farthest visible control, as the form's automatic scrolling does.
  const QRect used = client_->childrenRect().united(QRect(0, 0, kClientWidth, kClientHeight));
  client_->setFixedSize(used.right() + 1 + kScrollMargin, used.bottom() + 1 + kScrollMargin);
  // Enlarged to that extent, the window shows every control without scroll bars.
  centralWidget()->setMaximumSize(client_->size());
}

// Creation steps

void MainWindow::finishCreation() {
  // Selection, modes, flags, file name, model tag and the key table (all 0, then bytes 2..108 FF).
  keyArea_->finishNameFields();
  cellGrid_->finishCells();
  selectStartItems();
  portController_->restoreRememberedPort();
  (void)port_.openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  refreshTitle();
  messagePanel_->showStart();
  disableStartMenuItems();
  setRunTimeCaptions();
  transferSettings_->finishLists();
  setCaption(newFileItem_, tr("開新檔案(&N)"));
}

void MainWindow::selectStartItems() {
  const std::pair<QComboBox*, int> selections[] = {
      {cellGrid_->testBaudList(), 5}, {cellGrid_->relayList(), 0}, {cellGrid_->sendModeList(), 1},
      {cellGrid_->readValueList(), -1}};
  for (const auto& [list, index] : selections) list->setCurrentIndex(index);
}

// The creation's captions are a table by control name, so they are looked up by name.
void MainWindow::setRunTimeCaptions() {
  for (const Caption& caption : kRunTimeCaptions) {
    const QString name = QString::fromLatin1(caption.control);
    QObject* control = findChild<QAction*>(name);
    if (!control) control = client_->findChild<QWidget*>(name);
    Q_ASSERT(control);
    if (control) setCaption(control, tr(caption.text));
  }
}

// --- Menus: the main menu, the entry and port context menus, the version box and the password key.

namespace {

// The layout menus' items are the field table's layouts, in its order (3, 6, 8, 9, 12 keys).
QString layoutCaption(std::size_t position) {
  return QString::fromStdString(kpx::fields::caption(kpx::fields::kLayoutList.items[position]));
}

// An item of a menu, menu bar or context menu. Items whose caption the creation sets are built
// without one.
QAction* addItem(QWidget* menu, const QString& name, const QString& caption = {}) {
  auto* item = new QAction(caption, menu);
  item->setObjectName(name);
  menu->addAction(item);
  return item;
}

// A submenu; the menu and the item that opens it share the name.
QMenu* addSubmenu(QWidget* owner, const char* name, const QString& caption = {}) {
  auto* submenu = new QMenu(caption, owner);
  submenu->setObjectName(QString::fromLatin1(name));
  submenu->menuAction()->setObjectName(QString::fromLatin1(name));
  owner->addAction(submenu->menuAction());
  return submenu;
}

// The hidden items are built like the others but never shown, so nothing below them is reachable.
void hideItem(QAction* item) { item->setVisible(false); }

}  // namespace

void MainWindow::buildMenus() {
  buildMainMenu();
  portController_ = new kpx::PortController(port_, prompts_, this);
  loadAvailability_ = new kpx::LoadAvailability(loadItem_, port_, *files_, this);
}

void MainWindow::buildMainMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = addSubmenu(bar, "N1");
  QMenu* newWithLayout = addSubmenu(file, "N5");
  hideItem(newWithLayout->menuAction());
  const char* const newWithLayoutNames[] = {"N1x31", "N2x31", "N2x41", "N3x31", "N3x41"};
  for (std::size_t i = 0; i < newWithLayoutItems_.size(); ++i)
    newWithLayoutItems_[i] = addItem(newWithLayout, newWithLayoutNames[i], layoutCaption(i));
  newFileItem_ = addItem(file, "menuNewFile");
  newFileItem_->setShortcut(QKeySequence::New);
  connect(newFileItem_, &QAction::triggered, this, [this] { newProject(); });
  QAction* open = addItem(file, "N6");
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] { openProject(); });
  QAction* save = addItem(file, "N7");
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { saveProject(); });
  connect(addItem(file, "menuPrintSheet", tr("列印/匯出 PDF...(&P)")), &QAction::triggered, this,
          [this] { printSheet(); });
  connect(addItem(file, "menuCheckProject", tr("檢查專案(&K)")), &QAction::triggered, this, [this] { checkProject(); });
  undo_ = new kpx::UndoController(project_, *records_, bar, this);

  QMenu* settings = addSubmenu(bar, "N2");
  settingsMenu_ = settings;
  connect(addItem(settings, "COM1"), &QAction::triggered, this, [this] { portController_->popUp(); });
  QMenu* convert = addSubmenu(settings, "N17");
  hideItem(convert->menuAction());
  const char* const convertNames[] = {"N1x32", "N2x32", "N2x42", "N3x32", "N3x42"};
  for (std::size_t i = 0; i < convertItems_.size(); ++i)
    convertItems_[i] = addItem(convert, convertNames[i], layoutCaption(i));

  loadItem_ = addItem(bar, "N3");
  connect(loadItem_, &QAction::triggered, this, [this] { startLoad(); });
  advancedItem_ = addItem(bar, "menuAdvSetting", tr("進階設定"));
  connect(advancedItem_, &QAction::triggered, this, [this] { showAdvancedSettings(); });
  consoleItem_ = addItem(bar, "N9", QStringLiteral("Test"));
  hideItem(consoleItem_);
  QMenu* mode = addSubmenu(bar, "N10", tr("模式"));
  hideItem(mode->menuAction());
  hexItem_ = addItem(mode, "N161", tr("16進制"));
  hexItem_->setCheckable(true);
  hexItem_->setChecked(true);
  asciiItem_ = addItem(mode, "ASCII1", QStringLiteral("ASCII"));
  asciiItem_->setCheckable(true);
  pickerItem_ = addItem(bar, "N11", QStringLiteral("??"));
  hideItem(pickerItem_);
  connect(addItem(bar, "N13"), &QAction::triggered, this, [this] { showVersionInfo(); });
}

void MainWindow::disableStartMenuItems() {
  loadAvailability_->withdraw();
  advancedItem_->setEnabled(false);
}

void MainWindow::showVersionInfo() {
  const QStringList lines{
      QStringLiteral("KSV R-7B52K Editor V1.0"),
      QStringLiteral("Copyright (C) 2026 KSV Technology Co., Ltd."),
      QString(),
      tr("歡迎使用瀏覽器造訪 www.ksv-tech.com.tw"),
      tr("取得本公司產品的最新資訊。"),
      tr("KSV Technology Co., Ltd. 版權所有"),
  };
  prompts_.message(lines.join(QLatin1Char('\n')), tr("版本資訊"), kpx::PromptIcon::None);
}

// Ctrl+Alt+P on the clear button opens the password dialog; other modifiers are not looked at.
void MainWindow::clearButtonKeyPressed(int key, Qt::KeyboardModifiers shift) {
  if (key != Qt::Key_P || !shift.testFlag(Qt::ControlModifier) || !shift.testFlag(Qt::AltModifier)) return;
  // Modal, but without a nested event loop: nothing in this handler follows the dialog.
  if (passwordDialog_) passwordDialog_->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (undo_->handleKey(watched, event) || entryEvent(watched, event) || testSendEvent(watched, event)) return true;
  if (watched == cellGrid_->clearButton() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    clearButtonKeyPressed(key->key(), key->modifiers());
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- The show (table and selected record into the controls) and the store (controls into the record).

void MainWindow::connectControllers() {
  connect(&project_, &kpx::session::Project::modifiedChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::fileNameChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::reset, this, [this] { refreshTitle(); });
  connect(&session_, &kpx::session::EditSession::displayModeChanged, this, [this] { showDisplayMode(); });

  // What the user changes goes into the draft or becomes a change of the project.
  connect(transferSettings_, &kpx::TransferSettingsView::valueFieldLeft, records_, &kpx::RecordController::commitValues);
  connect(transferSettings_, &kpx::TransferSettingsView::transferListChosen, this, [this] { applyTransferSettings(); });
  // The record controller's answers that the views show.
  connect(records_, &kpx::RecordController::refusedAt, cellGrid_, &kpx::CellGridView::focusRefusedField);
  connect(records_, &kpx::RecordController::refusedAt, transferSettings_, &kpx::TransferSettingsView::focusRefusedField);
  connect(records_, &kpx::RecordController::valueRefused, transferSettings_, &kpx::TransferSettingsView::showRefusedValue);
}

MainWindow::TransferListIndexes MainWindow::transferListIndexes() const {
  return {transferSettings_->transferLists()[0]->currentIndex(), transferSettings_->transferLists()[1]->currentIndex(), transferSettings_->transferLists()[2]->currentIndex(),
          transferSettings_->transferLists()[3]->currentIndex()};
}

QString MainWindow::testBaudText() const {
  const int index = cellGrid_->testBaudList()->currentIndex();
  return index >= 0 ? cellGrid_->testBaudList()->itemText(index) : QString();
}

void MainWindow::setCellText(int k, const QString& text) {
  if (k >= 0 && k < kpx::cell::kCount) cellGrid_->dataCells()[static_cast<std::size_t>(k)]->setText(text);
}

bool MainWindow::commitValueFields() { return records_->commitValues(); }

void MainWindow::storeEntry() { records_->store(); }

// --- The entry handlers installed, and the selection's forwarders.

void MainWindow::installEntryHandlers() {
  for (QLineEdit* field : keyArea_->nameFields()) {
    field->installEventFilter(this);
    // The right button opens the entry menu instead of the field's own edit menu.
    field->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  for (int k = 0; k < kpx::cell::kCount; ++k)
    cellGrid_->dataCells()[k]->installEventFilter(this);  // the hex cells have handlers; all take undo keys
  for (QLineEdit* field : transferSettings_->valueFields()) field->installEventFilter(this);
  connect(cellGrid_->storeButton(), &QPushButton::clicked, records_, &kpx::RecordController::store);
}

bool MainWindow::entryEvent(QObject* watched, QEvent* event) { return entryInput_->handle(watched, event); }

void MainWindow::nameFieldPressed(QLineEdit* field, Qt::MouseButton button) {
  selection_->nameFieldPressed(keyArea_->fieldIndex(field), button);
}

bool MainWindow::selectEntry(int t, Qt::MouseButton button, bool askFirst) { return selection_->select(t, button, askFirst); }

// --- Commands on the selected entry (clear, rename, copy, paste), the DI contact mode, the
// option check boxes and the display mode.


void MainWindow::installRecordHandlers() {
  for (int n = 1; n <= 3; ++n)
    connect(contactModeButton(n), &QRadioButton::clicked, this, [this, n] { chooseContactMode(n); });
  connect(cellGrid_->clearButton(), &QPushButton::clicked, this, [this] { clearEntry(); });
  connect(selection_, &kpx::SelectionController::entrySerialWanted, this, [this] { showEntrySerialDialog(); });
  connect(hexItem_, &QAction::triggered, this, [this] { chooseHexMode(); });
  connect(asciiItem_, &QAction::triggered, this, [this] { chooseAsciiMode(); });
}

void MainWindow::clearEntry() { records_->clearEntry(); }
void MainWindow::clearEntryData() { records_->clearEntryData(); }

void MainWindow::renameEntry() { selection_->startRename(); }

void MainWindow::copyEntry() { records_->copyEntry(); }
void MainWindow::pasteEntry() { records_->pasteEntry(); }

void MainWindow::chooseContactMode(int n) {
  if (n < 1 || n > 3) return;
  records_->chooseContactMode(n);
  // A click on the button already on changes nothing; its fields still follow it.
  keyArea_->showJointSetting(static_cast<std::uint8_t>(n - 1));
}

void MainWindow::chooseHexMode() { switchDisplayMode(0); }
void MainWindow::chooseAsciiMode() { switchDisplayMode(1); }

void MainWindow::switchDisplayMode(int asciiMode) {
  // A triggered checkable item has already changed its own mark; the marks follow the mode.
  files_->switchDisplayMode(asciiMode);
  showDisplayMode();
}

void MainWindow::showDisplayMode() {
  const bool hex = session_.asciiMode() == 0;
  hexItem_->setChecked(hex);
  asciiItem_->setChecked(!hex);
}

// --- The project file commands: new, open, save, and saving when the window closes.

bool MainWindow::openChosenFile() { return files_->openChosen(); }
bool MainWindow::openProjectFile(const QString& path) { return files_->open(path); }
void MainWindow::saveProject() { files_->save(); }
void MainWindow::openProject() { files_->openWithQuestions(); }
bool MainWindow::clearProject() { return clearProjectTo(0); }
bool MainWindow::clearProjectTo(int keys) { return files_->clear(keys); }

void MainWindow::newProject() {
  if (!clearProject()) return;
  advancedItem_->setEnabled(true);
}

void MainWindow::connectFileCommands() {
  connect(files_, &kpx::FileController::opened, advancedItem_, [this] { advancedItem_->setEnabled(true); });
}

void MainWindow::closeWithoutQuestions() {
  closeWithoutQuestions_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A held "發" is released before anything else, as if the button had come up.
  finishTestSendNow();
  if (!closeWithoutQuestions_ && !files_->confirmClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// --- The unsaved work as a recovery snapshot, and bringing a recovered one back.

std::optional<kpx::session::RecoverySnapshot> MainWindow::recoverySnapshot() const { return files_->recoverySnapshot(); }

bool MainWindow::restoreRecovery(const kpx::session::RecoverySnapshot& snapshot) {
  if (!files_->restore(snapshot)) return false;
  showDisplayMode();
  advancedItem_->setEnabled(true);
  selection_->restoreDraft(snapshot.draftEntry, snapshot.draft);
  transferSettings_->showValueTyping(snapshot.valueTyping);
  session_.setCellsEdited(snapshot.cellsEdited);
  return true;
}

// --- Undo and redo, as the "編輯" menu runs them.

void MainWindow::undo() { undo_->undo(); }
void MainWindow::redo() { undo_->redo(); }

bool MainWindow::settleDraft() { return records_->settleDraft(); }

// --- The keypad layouts: pictures, key marker, clicks on picture keys, templates and their menus.

namespace {

// Passes mouse presses on a keypad picture to the window's keypadPicturePressed, in picture coordinates.
class KeypadMouseFilter final : public QObject {
 public:
  explicit KeypadMouseFilter(MainWindow& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A double click's second press counts as a press of its own.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      form_.keypadPicturePressed(mouse->button(), at.x(), at.y());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainWindow& form_;
};

}  // namespace

void MainWindow::connectLayoutCommands() {
  connect(layouts_, &kpx::LayoutController::applied, this, [this] { selectFirstKey(); });
  auto* filter = new KeypadMouseFilter(*this);
  for (QLabel* picture : devicePanel_->keypadPictures()) picture->installEventFilter(filter);
  // The marker lies over the selected key; a click on it is a click on that key of the picture.
  devicePanel_->keyMarker()->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The items of "開新檔案(&N)" and "轉換為...(&T)", in the order of the layouts' key counts.
  for (std::size_t i = 0; i < kpx::layouts::kKeyCounts.size(); ++i) {
    const int keys = kpx::layouts::kKeyCounts[i];
    connect(newWithLayoutItems_[i], &QAction::triggered, this, [this, keys] { newProjectWithLayout(keys); });
    connect(convertItems_[i], &QAction::triggered, this, [this, keys] { convertToLayout(keys); });
  }
}

void MainWindow::applyLayout(int keys) { layouts_->apply(keys, cellGrid_->testBaudList()->currentIndex()); }

void MainWindow::selectFirstKey() {
  devicePanel_->showLayout();
  selectEntry(0, Qt::LeftButton, false);
  keyArea_->nameFields()[0]->setFocus(Qt::OtherFocusReason);
}

void MainWindow::keypadPicturePressed(Qt::MouseButton button, int x, int y) {
  const auto layout = kpx::layouts::layoutFor(project_.keyCount());
  if (!layout) return;
  if (const auto key = kpx::layouts::keyAt(*layout, x, y))
    nameFieldPressed(keyArea_->nameFields()[static_cast<std::size_t>(*key)], button);
}

void MainWindow::newProjectWithLayout(int keys) { layouts_->newProject(keys); }

void MainWindow::convertToLayout(int keys) { layouts_->convert(keys, cellGrid_->testBaudList()->currentIndex()); }

// --- Device-wide settings, the advanced settings dialog and the serial settings dialogs.

void MainWindow::connectDeviceSettings() {
  // Only a choice by the user rewrites the records: opening a project sets these lists from the
  // file and must leave every entry's own SerialFormat as the file holds it.
  for (QComboBox* list : transferSettings_->transferLists())
    connect(list, &QComboBox::activated, this, [this] { applyTransferSettings(); });
  connectLayoutCommands();
}

void MainWindow::applyTransferSettings() {
  const TransferListIndexes lists = transferListIndexes();
  records_->applyTransferSettings(lists.baud, lists.parity, lists.dataBits, lists.stopBits);
}

void MainWindow::showEntrySerialDialog() {
  const int index = session_.currentIndex();
  if (!entrySerialDialog_ || index < 0) return;
  if (setSerialDialogEntry_ && index < static_cast<int>(kpx::kRecordCount))
    setSerialDialogEntry_(index, project_.record(index)[kpx::rec::kSerialFormat]);
  // Modal, without a nested event loop; the dialog sets its lists from the entry when shown.
  entrySerialDialog_->show();
}

void MainWindow::showAdvancedSettings() {
  if (!advancedSettingsDialog_) return;
  if (loadAdvancedSettings_) loadAdvancedSettings_(project_.table().deviceSettings());
  advancedSettingsDialog_->show();
}

// --- The dialogs it shows, linked once at start-up.

void MainWindow::setPasswordDialog(QDialog* dialog) { passwordDialog_ = dialog; }
void MainWindow::setLoadDialog(QDialog* dialog) { loadDialog_ = dialog; }
void MainWindow::setConsole(QDialog* dialog,
                            std::function<void(const QString& testBaudText, bool asciiMode)> prepareConsole) {
  console_ = dialog;
  prepareConsole_ = std::move(prepareConsole);
}
void MainWindow::setEntrySerialDialog(QDialog* dialog,
                                      std::function<void(int index, std::uint8_t serialFormat)> setEntry) {
  entrySerialDialog_ = dialog;
  setSerialDialogEntry_ = std::move(setEntry);
}
void MainWindow::setKeyboardPicker(QDialog* dialog) { keyboardPicker_ = dialog; }
void MainWindow::setAdvancedSettingsDialog(QDialog* dialog,
                                           std::function<void(kpx::ConstRecordSpan)> loadDeviceSettings) {
  advancedSettingsDialog_ = dialog;
  loadAdvancedSettings_ = std::move(loadDeviceSettings);
}

// --- The "載入" command, which runs the load dialog.

// The dialog is application-modal but shown without a nested event loop; it runs the load from its
// own timers and closes itself when the user confirms the outcome.
void MainWindow::startLoad() {
  if (!loadDialog_ || loadDialog_->isVisible()) return;
  // The load sends what is stored: unsaved typing is settled first.
  if (!settleDraft()) return;
  loadDialog_->show();
  loadDialog_->activateWindow();
}

// --- The "發" button's press and release, handed to the test send controller.

void MainWindow::installTestSendHandlers() {
  cellGrid_->sendButton()->installEventFilter(this);
  connect(testSend_, &kpx::TestSendController::resultCleared, this, [this] {
    cellGrid_->testResultField()->clear();
    cellGrid_->testResultField()->setToolTip(QString());
  });
  connect(testSend_, &kpx::TestSendController::resultShown, this, [this](const QString& text, const QString& toolTip) {
    cellGrid_->testResultField()->setText(text);
    cellGrid_->testResultField()->setToolTip(toolTip);
  });
}

bool MainWindow::testSendEvent(QObject* watched, QEvent* event) {
  if (watched != cellGrid_->sendButton()) return false;
  // The second press of a double click comes as a double-click event: it is a press all the same,
  // or its release would reopen the port after a press that sent nothing.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) startTestSend();
  else if (event->type() == QEvent::MouseButtonRelease) finishTestSend();
  return false;  // the button still shows itself pressed and released
}

void MainWindow::startTestSend() {
  const TransferListIndexes lists = transferListIndexes();
  testSend_->press({cellGrid_->testBaudList()->currentIndex(), lists.dataBits, lists.parity, lists.stopBits});
}

void MainWindow::finishTestSend() { testSend_->release(); }

void MainWindow::finishTestSendNow() { testSend_->finishHeldSendNow(); }

// --- The hidden tool items, "Test" (the test console) and "??" (the keyboard picker).

void MainWindow::connectToolItems() {
  connect(consoleItem_, &QAction::triggered, this, [this] { showTestConsole(); });
  connect(pickerItem_, &QAction::triggered, this, [this] { showKeyboardPicker(); });
}

// The console is application-modal by itself; it is shown without a nested event loop, so nothing
// here waits for it to close.
void MainWindow::showTestConsole() {
  if (!console_) return;
  if (prepareConsole_) prepareConsole_(testBaudText(), session_.asciiMode() != 0);
  console_->show();
  console_->raise();
  console_->activateWindow();
}

// Closing the picker only hides it; it comes back with the picture it had.
void MainWindow::showKeyboardPicker() {
  if (!keyboardPicker_) return;
  keyboardPicker_->show();
  keyboardPicker_->raise();
}

void MainWindow::writePickedKey(const kpx::picker::PickerKey& key, bool lowerCasePicture) {
  selection_->writePickedKey(key, lowerCasePicture);
}

// --- "列印/匯出 PDF...(&P)", the commissioning sheet of the project through the print dialog.

#ifndef KPX_VERSION
#define KPX_VERSION "unknown"
#endif

kpx::print::SheetInput MainWindow::sheetInput() const {
  kpx::print::SheetInput input;
  input.table = project_.table();
  input.block = project_.settings();
  input.advancedFlag = project_.advancedFlag();
  input.fileName = QFileInfo(project_.fileName()).fileName();
  // The bytes a save would write: the sheet names the file the project becomes once saved.
  input.fingerprint = QString::fromStdString(kpx::print::contentFingerprint(project_.fileBytes()));
  input.unsavedChanges = project_.isModified();
  input.programVersion = QStringLiteral(KPX_VERSION);
  return input;
}

void MainWindow::printSheet() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QFileInfo project(project_.fileName());
  printer.setDocName(project.fileName());
  // Without an installed printer the dialog offers the PDF file beside the project.
  if (QPrinterInfo::availablePrinters().isEmpty())
    printer.setOutputFileName(project.absoluteDir().filePath(project.completeBaseName() + QStringLiteral(".pdf")));
  if (!kpx::print::traditionalChineseFontAvailable())
    prompts_.message(tr("找不到含繁體中文字形的字型：設定表上的名稱與標籤將無法閱讀。請先安裝中文字型再列印。"),
                     tr("訊息"), kpx::PromptIcon::Warning);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
  dialog.setWindowTitle(tr("列印/匯出 PDF"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // A PDF file is drawn in memory and written whole: a failed export leaves the previous file.
    QString error;
    if (!kpx::print::writeSheetPdf(sheetInput(), printer.outputFileName(), printer.pageLayout(), error))
      prompts_.message(error, tr("錯誤"), kpx::PromptIcon::Error);
    return;
  }
  if (kpx::print::paintSheet(sheetInput(), printer) == 0)
    prompts_.message(tr("無法列印設定表：%1").arg(printer.outputFileName().isEmpty()
                                                                 ? printer.printerName()
                                                                 : printer.outputFileName()),
                     tr("錯誤"), kpx::PromptIcon::Error);
}

// --- "檢查專案(&K)", the project check on the project as it stands, in a list.

void MainWindow::checkProject() {
  // Window-modal without a nested event loop: the dialog closes itself and is deleted then.
  auto* dialog = new kpx::ProjectCheckDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFindings(kpx::check::checkProject(project_.table()));
  dialog->open();
}
