// The main window: the views, the controllers and the menus put together.
#include "editor/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "controls/caption_fit.h"
#include "document/identity.h"
#include "editor/controllers/test_send_button.h"
#include "editor/controllers/undo_controller.h"
#include "editor/input/entry_input.h"
#include "editor/input/wheel_guard.h"
#include "editor/pictures/pictures.h"
#include "editor/views/cell_edit.h"
#include "editor/views/client_frame.h"
#include "editor/views/device_panel_view.h"
#include "editor/views/message_panel_view.h"
#include "editor/views/run_time_captions.h"
#include "editor/views/transfer_settings_view.h"
#include "serial/posix_port.h"
#include "session/recovery_file.h"

namespace {

// An item of a menu or the menu bar. Items whose caption the creation sets are built without one.
QAction* addItem(QWidget* menu, const char* name, const QString& caption = {}) {
  auto* item = new QAction(caption, menu);
  item->setObjectName(QString::fromLatin1(name));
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
  // Resizable and maximisable, up to the full extent of the controls.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  move(390, 116);
  buildClientArea();
  buildViews();
  buildControllers();
  buildMenus();
  finishCreation();
  connectParts();
  new kpx::WheelGuard(client_, *scrollArea_, this);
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
  // The dialogs go first: they use the project and the port, which go before the children do.
  delete loads_;
  delete tools_;
  delete settings_;
  loads_ = nullptr;
  tools_ = nullptr;
  settings_ = nullptr;
  // The stack reports a change of its clean state while it is deleted with the children.
  // The project and the edit session go before the controls: no control may reach them then.
  // Nothing hears the model after this: the controls, views and controllers (the window's own and
  // those joined to it) are deleted after the model, with the children.
  project_.disconnect();
  session_.disconnect();
  session_.setDraftQuestion(nullptr);
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // The controls outlive the model while the children are deleted: a field left on the way (its
  // editing finished) must not reach the model through the views and controllers any more.
  for (QObject* part : std::initializer_list<QObject*>{records_, files_, layouts_, testSend_, keyArea_, cellGrid_,
                                                        transferSettings_, devicePanel_, messagePanel_, selection_,
                                                        printing_})
    if (part) part->disconnect();
  for (QLineEdit* field : transferSettings_->valueFields()) field->disconnect(transferSettings_);
  // The receive thread reports through the port session; it stops before the window goes.
  port_.disconnect();
  port_.closePort();
}

QFrame* MainWindow::messagePanel() const { return messagePanel_->panel(); }

void MainWindow::refreshTitle() {
  const QString title = QString::fromUtf8(kpx::kTitlePrefix.data(), static_cast<qsizetype>(kpx::kTitlePrefix.size())) +
                        project_.fileName();
  setWindowTitle(project_.isModified() ? QStringLiteral("*") + title : title);
}

void MainWindow::buildClientArea() {
  const kpx::window::ClientArea area = kpx::window::buildClientArea(*this);
  scrollArea_ = area.scrollArea;
  client_ = area.client;
}

// The views build their controls in the window's order of creation (tab order, stacking).
void MainWindow::buildViews() {
  records_ = new kpx::RecordController(project_, session_, prompts_, this);
  files_ = new kpx::FileController(project_, session_, prompts_, *records_, this);
  layouts_ = new kpx::LayoutController(project_, session_, *records_, *files_,
                                       [this] { return cellGrid_->testBaudList()->currentIndex(); }, this);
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
}

void MainWindow::buildControllers() {
  QComboBox* testBaud = cellGrid_->testBaudList();
  loads_ = new kpx::LoadController(project_, port_, *files_, *records_, this);
  printing_ = new kpx::PrintController(project_, session_, prompts_, this, this);
  settings_ = new kpx::SettingsController(project_, session_, prompts_, *files_, this);
  displayMode_ = new kpx::DisplayModeController(session_, *files_, this);
  new kpx::TestSendButton(*testSend_, *cellGrid_, *transferSettings_, this);
  tools_ = new kpx::ToolsController(project_, session_, port_, prompts_, *selection_, *testBaud, *cellGrid_->clearButton(), this);
}

void MainWindow::fitClientToControls() { kpx::window::fitClientToControls(*client_, *centralWidget()); }

// Selection, modes, flags, file name, model tag and the key table (all 0, then bytes 2..108 FF).
void MainWindow::finishCreation() {
  keyArea_->finishNameFields();
  cellGrid_->finishCells();
  const std::pair<QComboBox*, int> selections[] = {
      {cellGrid_->testBaudList(), 5}, {cellGrid_->relayList(), 0}, {cellGrid_->sendModeList(), 1}, {cellGrid_->readValueList(), -1}};
  for (const auto& [list, index] : selections) list->setCurrentIndex(index);
  portController_->restoreRememberedPort();
  (void)port_.openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  refreshTitle();
  messagePanel_->showStart();
  loads_->availability().withdraw();
  kpx::window::setRunTimeCaptions(*this, *client_);
  transferSettings_->finishLists();
  newFileItem_->setText(tr("開新檔案(&N)"));
}

// The menu bar: each controller's actions in their places; the hidden items are built like the
// others but never shown, so nothing below them is reachable.
void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* file = addSubmenu(bar, "N1");
  QMenu* newWithLayout = addSubmenu(file, "N5");
  newWithLayout->menuAction()->setVisible(false);
  for (QAction* item : layouts_->newWithLayoutActions()) newWithLayout->addAction(item);
  newFileItem_ = addItem(file, "menuNewFile");
  newFileItem_->setShortcut(QKeySequence::New);
  connect(newFileItem_, &QAction::triggered, this, [this] { newProject(); });
  QAction* open = addItem(file, "N6");
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] { openProject(); });
  QAction* save = addItem(file, "N7");
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { saveProject(); });
  file->addAction(printing_->printAction());
  file->addAction(printing_->checkAction());
  undo_ = new kpx::UndoController(project_, *records_, bar, this);

  settingsMenu_ = addSubmenu(bar, "N2");
  connect(addItem(settingsMenu_, "COM1"), &QAction::triggered, this, [this] { portController_->popUp(); });
  QMenu* convert = addSubmenu(settingsMenu_, "N17");
  convert->menuAction()->setVisible(false);
  for (QAction* item : layouts_->convertActions()) convert->addAction(item);

  bar->addAction(loads_->loadAction());
  bar->addAction(settings_->advancedAction());
  bar->addAction(tools_->consoleAction());
  QMenu* mode = addSubmenu(bar, "N10", tr("模式"));
  mode->menuAction()->setVisible(false);
  mode->addActions({displayMode_->hexAction(), displayMode_->asciiAction()});
  bar->addAction(tools_->pickerAction());
  bar->addAction(tools_->versionAction());
  portController_ = new kpx::PortController(port_, prompts_, this);
}

// The views' user actions to the controllers, the controllers' answers to the views.
void MainWindow::connectParts() {
  connect(&project_, &kpx::session::Project::modifiedChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::fileNameChanged, this, [this] { refreshTitle(); });
  connect(&project_, &kpx::session::Project::reset, this, [this] { refreshTitle(); });
  // Every control of the entry and the value fields takes the undo keys; the name fields and the
  // cells have handlers of their own.
  for (QLineEdit* field : keyArea_->nameFields()) {
    field->installEventFilter(this);
    // The right button opens the entry menu instead of the field's own edit menu.
    field->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  for (auto* cell : cellGrid_->dataCells()) cell->installEventFilter(this);
  for (QLineEdit* field : transferSettings_->valueFields()) field->installEventFilter(this);
  connect(cellGrid_->storeButton(), &QPushButton::clicked, records_, &kpx::RecordController::store);
  connect(cellGrid_->clearButton(), &QPushButton::clicked, records_, &kpx::RecordController::clearEntry);
  for (int n = 1; n <= 3; ++n)
    connect(keyArea_->contactModeButton(n), &QRadioButton::clicked, this, [this, n] {
      records_->chooseContactMode(n);
      // A click on the button already on changes nothing; its fields still follow it.
      keyArea_->showJointSetting(static_cast<std::uint8_t>(n - 1));
    });
  connect(selection_, &kpx::SelectionController::entrySerialWanted, settings_, &kpx::SettingsController::showEntrySerialDialog);
  // Only a choice by the user rewrites the records: opening a project sets these lists from the
  // file and must leave every entry's own SerialFormat as the file holds it.
  for (QComboBox* list : transferSettings_->transferLists())
    connect(list, &QComboBox::activated, this, [this] { applyTransferSettings(); });
  connect(transferSettings_, &kpx::TransferSettingsView::transferListChosen, this, [this] { applyTransferSettings(); });
  connect(transferSettings_, &kpx::TransferSettingsView::valueFieldLeft, records_, &kpx::RecordController::commitValues);
  connect(records_, &kpx::RecordController::refusedAt, cellGrid_, &kpx::CellGridView::focusRefusedField);
  connect(records_, &kpx::RecordController::refusedAt, transferSettings_, &kpx::TransferSettingsView::focusRefusedField);
  connect(records_, &kpx::RecordController::valueRefused, transferSettings_, &kpx::TransferSettingsView::showRefusedValue);
  // The keypad layouts: a press on a picture's key is a press on that entry's name field; the
  // marker lies over the selected key, and a click on it is a click on that key of the picture.
  connect(layouts_, &kpx::LayoutController::applied, this, [this] { selectFirstKey(); });
  connect(layouts_, &kpx::LayoutController::keyPressed, this,
          [this](int index, Qt::MouseButton button) { selection_->nameFieldPressed(index, button); });
  layouts_->watchPictures(devicePanel_->keypadPictures());
  devicePanel_->keyMarker()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (undo_->handleKey(watched, event) || entryInput_->handle(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::applyTransferSettings() {
  const auto& lists = transferSettings_->transferLists();
  records_->applyTransferSettings(lists[0]->currentIndex(), lists[1]->currentIndex(), lists[2]->currentIndex(),
                                  lists[3]->currentIndex());
}

void MainWindow::selectFirstKey() {
  devicePanel_->showLayout();
  selection_->select(0, Qt::LeftButton, false);
  keyArea_->nameFields()[0]->setFocus(Qt::OtherFocusReason);
}


void MainWindow::newProject() {
  if (files_->clear(0)) settings_->projectCreated();
}
void MainWindow::openProject() { files_->openWithQuestions(); }
void MainWindow::saveProject() { files_->save(); }
bool MainWindow::openProjectFile(const QString& path) { return files_->open(path); }
std::optional<kpx::session::RecoverySnapshot> MainWindow::recoverySnapshot() const { return files_->recoverySnapshot(); }

bool MainWindow::restoreRecovery(const kpx::session::RecoverySnapshot& snapshot) {
  if (!files_->restore(snapshot)) return false;
  displayMode_->showMode();
  selection_->restoreDraft(snapshot.draftEntry, snapshot.draft);
  transferSettings_->showValueTyping(snapshot.valueTyping);
  session_.setCellsEdited(snapshot.cellsEdited);
  return true;
}

void MainWindow::finishTestSendNow() { testSend_->finishHeldSendNow(); }

void MainWindow::closeWithoutQuestions() {
  closeWithoutQuestions_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A held "發" is released before anything else, as if the button had come up; a close asked for
  // again while that release goes out waits for it.
  if (testSend_->finishing()) {
    event->ignore();
    return;
  }
  finishTestSendNow();
  if (!closeWithoutQuestions_ && !files_->confirmClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}
