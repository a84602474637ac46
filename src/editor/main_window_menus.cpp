// TForm1 menus: the main menu, the entry and port context menus, the version box and the password key.
#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "editor/main_window.h"
#include "editor/password_dialog.h"

namespace {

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

void TForm1::buildMenus() {
  buildMainMenu();
  buildEntryMenu();
  buildPortMenu();
}

void TForm1::buildMainMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = addSubmenu(bar, "N1");
  QMenu* newWithLayout = addSubmenu(file, "N5");
  hideItem(newWithLayout->menuAction());
  for (const char* name : {"N1x31", "N2x31", "N2x41", "N3x31", "N3x41"}) addItem(newWithLayout, name);
  QAction* newFile = addItem(file, "menuNewFile");
  newFile->setShortcut(QKeySequence::New);
  connect(newFile, &QAction::triggered, this, [this] { menuNewFileClick(); });
  QAction* open = addItem(file, "N6");
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] { N6Click(); });
  QAction* save = addItem(file, "N7");
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { N7Click(); });
  connect(addItem(file, "menuPrintSheet", QStringLiteral("列印/匯出 PDF...(&P)")), &QAction::triggered, this,
          [this] { printSheetClick(); });
  buildEditMenu(bar);

  QMenu* settings = addSubmenu(bar, "N2");
  connect(addItem(settings, "COM1"), &QAction::triggered, this, [this] { COM1Click(); });
  QMenu* convert = addSubmenu(settings, "N17");
  hideItem(convert->menuAction());
  for (const char* name : {"N1x32", "N2x32", "N2x42", "N3x32", "N3x42"}) addItem(convert, name);

  loadItem_ = addItem(bar, "N3");
  connect(loadItem_, &QAction::triggered, this, [this] { N3Click(); });
  connect(addItem(bar, "menuAdvSetting", QStringLiteral("進階設定")), &QAction::triggered, this,
          [this] { menuAdvSettingClick(); });
  hideItem(addItem(bar, "N9", QStringLiteral("Test")));
  QMenu* mode = addSubmenu(bar, "N10", QStringLiteral("模式"));
  hideItem(mode->menuAction());
  QAction* hex = addItem(mode, "N161", QStringLiteral("16進制"));
  hex->setCheckable(true);
  hex->setChecked(true);
  addItem(mode, "ASCII1", QStringLiteral("ASCII"))->setCheckable(true);
  hideItem(addItem(bar, "N11", QStringLiteral("??")));
  connect(addItem(bar, "N13"), &QAction::triggered, this, [this] { N13Click(); });
}

void TForm1::buildEntryMenu() {
  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  addItem(popupMenu1_, "N4");
  hideItem(addItem(popupMenu1_, "N8"));
  addItem(popupMenu1_, "N12");
  addItem(popupMenu1_, "N15");
  addItem(popupMenu1_, "N16");
}

void TForm1::buildPortMenu() {
  popupMenu2_ = new QMenu(this);
  popupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
  for (int port = 1; port <= static_cast<int>(portItems_.size()); ++port) {
    // The items are named COM11, COM21 .. COM81.
    QAction* item = addItem(popupMenu2_, QStringLiteral("COM%1").arg(port * 10 + 1), QStringLiteral("COM%1").arg(port));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, port] { PortItemClick(port); });
    portItems_[port - 1] = item;
  }
  closeItem_ = addItem(popupMenu2_, "N14", QStringLiteral("Close"));
  closeItem_->setCheckable(true);
  connect(closeItem_, &QAction::triggered, this, [this] { N14Click(); });
  checkPortItem(portItems_[0]);
  buildPortDiscovery();
}

void TForm1::disableStartMenuItems() {
  loadItem_->setEnabled(false);
  if (auto* advanced = findChild<QAction*>(QStringLiteral("menuAdvSetting"))) advanced->setEnabled(false);
}

void TForm1::COM1Click() { popupMenu2_->popup(QCursor::pos()); }

void TForm1::N13Click() {
  const QStringList lines{
      QStringLiteral("KSV R-7B52K Editor V1.0"),
      QStringLiteral("Copyright (C) 2026 KSV Technology Co., Ltd."),
      QString(),
      QStringLiteral("歡迎使用瀏覽器造訪 www.ksv-tech.com.tw"),
      QStringLiteral("取得本公司產品的最新資訊。"),
      QStringLiteral("KSV Technology Co., Ltd. 版權所有"),
  };
  prompts_.message(lines.join(QLatin1Char('\n')), QStringLiteral("版本資訊"), kpx::PromptIcon::None);
}

// Ctrl+Alt+P on the clear button opens the password dialog; other modifiers are not looked at.
void TForm1::Button2KeyDown(int key, Qt::KeyboardModifiers shift) {
  if (key != Qt::Key_P || !shift.testFlag(Qt::ControlModifier) || !shift.testFlag(Qt::AltModifier)) return;
  // Modal, but without a nested event loop: nothing in this handler follows the dialog.
  if (passwordDialog_) passwordDialog_->open();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (wheelEventToScrollArea(watched, event) || entryEvent(watched, event) || optionBoxEvent(watched, event) || testSendEvent(watched, event)) return true;
  if (watched == button2_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    Button2KeyDown(key->key(), key->modifiers());
  }
  return QMainWindow::eventFilter(watched, event);
}
