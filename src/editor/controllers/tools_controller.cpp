// The tools controller: the test console, the keyboard picker, the password dialog and the version box.
#include "editor/controllers/tools_controller.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>

#include "controls/prompts.h"
#include "editor/controllers/selection_controller.h"
#include "editor/dialogs/keyboard_picker.h"
#include "editor/dialogs/password_dialog.h"
#include "session/edit_session.h"
#include "session/port_session.h"
#include "session/project.h"
#include "tools/serial_settings_dialogs.h"
#include "tools/test_console.h"

namespace kpx {

namespace {
// An action named as the menus and tests find it. The texts below keep the window's translation
// context, where their translations stand.
QAction* newAction(const char* name, const QString& caption, QObject* owner) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}
}  // namespace

ToolsController::ToolsController(session::Project& project, session::EditSession& session, session::PortSession& port,
                                 UserPrompts& prompts, SelectionController& selection, const QComboBox& testBaudList,
                                 QPushButton& clearButton, QObject* parent)
    : QObject(parent),
      project_(project),
      session_(session),
      port_(port),
      prompts_(prompts),
      selection_(selection),
      testBaudList_(testBaudList),
      clearButton_(clearButton),
      // "Test" and "??" are hidden items; "版本(&V)" gets its caption with the window's others.
      consoleAction_(newAction("N9", QStringLiteral("Test"), this)),
      pickerAction_(newAction("N11", QStringLiteral("??"), this)),
      versionAction_(newAction("N13", QString(), this)) {
  consoleAction_->setVisible(false);
  pickerAction_->setVisible(false);
  connect(consoleAction_, &QAction::triggered, this, [this] { showTestConsole(); });
  connect(pickerAction_, &QAction::triggered, this, [this] { showKeyboardPicker(); });
  connect(versionAction_, &QAction::triggered, this, [this] { showVersionInfo(); });
  clearButton_.installEventFilter(this);
}

// Closing the main window ends the program, whatever dialog is still open.
TestConsole& ToolsController::console() {
  if (!console_) {
    console_ = std::make_unique<TestConsole>(project_, port_, prompts_);
    console_->setAttribute(Qt::WA_QuitOnClose, false);
    console_->setBaudDialog(&baudDialog());
  }
  return *console_;
}

BaudDialog& ToolsController::baudDialog() {
  if (!baudDialog_) {
    baudDialog_ = std::make_unique<BaudDialog>(port_);
    baudDialog_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return *baudDialog_;
}

KeyboardPicker& ToolsController::keyboardPicker() {
  if (!keyboardPicker_) {
    keyboardPicker_ = std::make_unique<KeyboardPicker>();
    keyboardPicker_->setAttribute(Qt::WA_QuitOnClose, false);
    connect(keyboardPicker_.get(), &KeyboardPicker::keyPicked, &selection_, &SelectionController::writePickedKey);
  }
  return *keyboardPicker_;
}

PasswordDialog& ToolsController::passwordDialog() {
  if (!passwordDialog_) {
    passwordDialog_ = std::make_unique<PasswordDialog>();
    passwordDialog_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return *passwordDialog_;
}

// The console goes before its baud dialog, which it refers to.
ToolsController::~ToolsController() {
  clearButton_.removeEventFilter(this);
  console_.reset();
}

// The console is application-modal by itself; it is shown without a nested event loop, so nothing
// here waits for it to close.
void ToolsController::showTestConsole() {
  const int index = testBaudList_.currentIndex();
  TestConsole& shown = console();
  shown.setTestBaudText(index >= 0 ? testBaudList_.itemText(index) : QString());
  shown.setAsciiMode(session_.asciiMode() != 0);
  shown.show();
  shown.raise();
  shown.activateWindow();
}

// Closing the picker only hides it; it comes back with the picture it had.
void ToolsController::showKeyboardPicker() {
  keyboardPicker().show();
  keyboardPicker().raise();
}

void ToolsController::showVersionInfo() {
  const QStringList lines{
      QStringLiteral("KSV R-7B52K Editor V1.0"),
      QStringLiteral("Copyright (C) 2026 KSV Technology Co., Ltd."),
      QString(),
      QCoreApplication::translate("MainWindow", "歡迎使用瀏覽器造訪 www.ksv-tech.com.tw"),
      QCoreApplication::translate("MainWindow", "取得本公司產品的最新資訊。"),
      QCoreApplication::translate("MainWindow", "KSV Technology Co., Ltd. 版權所有"),
  };
  prompts_.message(lines.join(QLatin1Char('\n')), QCoreApplication::translate("MainWindow", "版本資訊"), PromptIcon::None);
}

// Ctrl+Alt+P on the clear button opens the password dialog; other modifiers are not looked at.
bool ToolsController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &clearButton_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers shift = key->modifiers();
    // Modal, but without a nested event loop: nothing in this handler follows the dialog.
    if (key->key() == Qt::Key_P && shift.testFlag(Qt::ControlModifier) && shift.testFlag(Qt::AltModifier))
      passwordDialog().open();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kpx
