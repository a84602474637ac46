// The port menu's items and the port session's messages in boxes and notes.
#include "editor/port/port_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "controls/prompts.h"
#include "editor/port/port_diagnostics.h"
#include "editor/port/port_discovery_menu.h"
#include "editor/port/port_holder_lookup.h"
#include "serial/port_names.h"
#include "session/port_session.h"

namespace kpx {

// The port's words are the main window's, where the translation keeps them.
PortController::PortController(session::PortSession& port, UserPrompts& prompts, QWidget* window)
    : QObject(window), port_(port), prompts_(prompts), window_(window) {
  menu_ = new QMenu(window);
  menu_->setObjectName(QStringLiteral("PopupMenu2"));
  for (int number = 1; number <= static_cast<int>(portItems_.size()); ++number) {
    // The items are named COM11, COM21 .. COM81.
    auto* item = new QAction(QStringLiteral("COM%1").arg(number), menu_);
    item->setObjectName(QStringLiteral("COM%1").arg(number * 10 + 1));
    item->setCheckable(true);
    menu_->addAction(item);
    connect(item, &QAction::triggered, this, [this, number] { choosePort(number); });
    portItems_[static_cast<std::size_t>(number - 1)] = item;
  }
  closeItem_ = new QAction(QStringLiteral("Close"), menu_);
  closeItem_->setObjectName(QStringLiteral("N14"));
  closeItem_->setCheckable(true);
  menu_->addAction(closeItem_);
  connect(closeItem_, &QAction::triggered, this, [this] { closeByUser(); });
  checkItem(portItems_[0]);
  discovery_ = new PortDiscoveryMenu(menu_, prompts_, [this] { return port_.isOpen() ? port_.chosenDevice() : std::string(); }, this);
  connect(discovery_, &PortDiscoveryMenu::deviceChosen, this, [this](const QString& path) { chooseDevice(path.toStdString()); });

  connect(&port_, &session::PortSession::stateChanged, this, [this] { showState(); });
  connect(&port_, &session::PortSession::openFailed, this, [this](const session::PortOpenResult& result) { showOpenFailure(result); });
  connect(&port_, &session::PortSession::channelMessage, this, [this](const serial::ChannelMessage& message) { showChannelMessage(message); });
  connect(&port_, &session::PortSession::deviceLost, this, [this](const QString& name) {
    prompts_.message(deviceGoneNotice(name.toStdString()), QCoreApplication::translate("MainWindow", "訊息"), PromptIcon::Warning);
  });
  connect(&port_, &session::PortSession::portClosedNoticeWanted, this, [this] {
    prompts_.message(QCoreApplication::translate("MainWindow", "連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。"), QCoreApplication::translate("MainWindow", "訊息"), PromptIcon::Information);
  });
}

void PortController::popUp() { menu_->popup(QCursor::pos()); }

void PortController::checkItem(QAction* item) {
  for (QAction* port : portItems_) port->setChecked(port == item);
  closeItem_->setChecked(closeItem_ == item);
}

// After every open the port menu tells the truth: the check mark on the port when it opened, on
// "Close" when it did not.
void PortController::showState() {
  if (!port_.isOpen()) {
    checkItem(closeItem_);
    return;
  }
  checkItem(port_.chosenDevice().empty() ? portItems_[static_cast<std::size_t>(port_.portNumber() - 1)] : nullptr);
}

void PortController::choosePort(int portNumber) {
  if (portNumber < serial::kFirstPort || portNumber > serial::kLastPort) return;
  checkItem(portItems_[static_cast<std::size_t>(portNumber - 1)]);
  if (!port_.chosenDevice().empty()) forgetPort();
  (void)port_.choosePort(portNumber);
}

void PortController::chooseDevice(const std::string& devicePath) {
  if (devicePath.empty()) return;
  checkItem(nullptr);
  if (port_.chooseDevice(devicePath)) rememberPort(devicePath);
}

void PortController::closeByUser() {
  checkItem(closeItem_);
  port_.closeByUser();
}

void PortController::restoreRememberedPort() { port_.setChosenDevice(rememberedPortDevice()); }

void PortController::showOpenFailure(const session::PortOpenResult& result) {
  if (result.error.kind == serial::PortErrorKind::Busy) {
    // Who holds it is looked up in /proc off this thread; the box follows when that is known.
    auto* lookup = new PortHolderLookup(this);
    lookup->find(result.devicePath, [this, lookup, result](const serial::HolderSearch& holders) {
      lookup->deleteLater();
      prompts_.message(openFailureText(result.shownName, result.devicePath, result.error, holders), QCoreApplication::translate("MainWindow", "錯誤"),
                       PromptIcon::Error);
    });
    return;
  }
  prompts_.message(openFailureText(result.shownName, result.devicePath, result.error), QCoreApplication::translate("MainWindow", "錯誤"), PromptIcon::Error);
}

void PortController::showChannelMessage(const serial::ChannelMessage& message) {
  using Kind = serial::ChannelMessageKind;
  PromptIcon icon = PromptIcon::Information;
  switch (message.kind) {
    case Kind::CannotOpen:
    case Kind::DeviceGone: return;  // told by the open's failure and by the lost device
    case Kind::CannotCreateThread: icon = PromptIcon::Error; break;
    case Kind::CannotCreateEvent: icon = PromptIcon::Warning; break;
    case Kind::CommError: icon = PromptIcon::Information; break;
    case Kind::SettingsNotApplied:
      // A pseudo-terminal (a simulator on the other side): nothing the user must act on, and no
      // box in the middle of a test send; what it did not take is noted in the port menu.
      if (const std::optional<std::string> note = untakenSettings_.first(message)) showNote(QString::fromStdString(*note));
      return;
  }
  // The channel's messages carry no caption of their own.
  prompts_.message(QString::fromStdString(serial::channelMessageText(message)), QString(), icon);
}

void PortController::showNote(const QString& note) {
  if (!noteItem_) {
    noteItem_ = new QAction(menu_);
    noteItem_->setObjectName(QStringLiteral("portNoteItem"));
    noteItem_->setEnabled(false);  // a note, nothing to choose
    // Below "Close", above the detected ports.
    const QList<QAction*> items = menu_->actions();
    const qsizetype close = items.indexOf(closeItem_);
    menu_->insertAction(close + 1 < items.size() ? items[close + 1] : nullptr, noteItem_);
  }
  QString shown = note;
  noteItem_->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
  noteItem_->setToolTip(note);
}

}  // namespace kpx
