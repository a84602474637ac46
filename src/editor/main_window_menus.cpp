// MainWindow menus: the main menu, the entry and port context menus, the version box and the password key.
#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "document/entry_fields.h"
#include "editor/main_window.h"

namespace {

// The layout menus' items are the field table's layouts, in its order (3, 6, 8, 9, 12 keys).
QString layoutCaption(std::size_t position) {
  return QString::fromStdString(kpx::fields::caption(kpx::fields::kLayoutList.items[position]));
}

// An item of a menu, menu bar or context menu. Items whose caption the creation sets are built
// without one.
QAction* addItem(QWidget* menu, const QString& name, const QString& caption = {}) {
  // The menu is the parent, so Qt deletes the item along with it. The object name lets findChild
  // find the item later.
  auto* item = new QAction(caption, menu);
  item->setObjectName(name);
  menu->addAction(item);
  return item;
}

// A submenu; the menu and the item that opens it share the name.
QMenu* addSubmenu(QWidget* owner, const char* name, const QString& caption = {}) {
  auto* submenu = new QMenu(caption, owner);
  submenu->setObjectName(QString::fromLatin1(name));
  // One name on two objects is no clash for findChild, because the type asked for decides: QMenu
  // gives the submenu, QAction the item that opens it.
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
  buildEditMenu(bar);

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
  if (undoKeyEvent(watched, event) || entryEvent(watched, event) || testSendEvent(watched, event)) return true;
  if (watched == cellGrid_->clearButton() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    clearButtonKeyPressed(key->key(), key->modifiers());
  }
  return QMainWindow::eventFilter(watched, event);
}
