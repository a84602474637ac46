// The line monitor in the editor: menu item, window, the lent port and the block-to-entry change.
#include "monitor/monitor_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <span>

#include "controls/prompts.h"
#include "monitor/monitor_window.h"
#include "session/edit_session.h"
#include "session/port_session.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace kpx::monitor {

namespace {

// Two names of one device: the same file once links are followed.
bool sameDevice(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

// The window opens beside the editor's and whole on its screen: no edge beyond the screen's.
void placeOnScreen(QWidget& window, const QWidget* beside) {
  const QScreen* screen = beside && beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QSize size = window.size().expandedTo(QSize(900, 520)).boundedTo(room.size() * 0.9 - frame);
  window.resize(size);
  const QSize outer = size + frame;
  QPoint at = beside ? beside->frameGeometry().topLeft() + QPoint(40, 40) : room.topLeft();
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.left() + room.width() - outer.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.top() + room.height() - outer.height())));
  window.move(at);
}

}  // namespace

MonitorController::MonitorController(session::Project& project, session::EditSession& session, session::PortSession& port,
                                     UserPrompts& prompts, QWidget* window, std::function<int()> testBaudItem)
    : QObject(window), project_(project), session_(session), port_(port), prompts_(prompts), parentWindow_(window),
      testBaudItem_(std::move(testBaudItem)), action_(new QAction(tr("線路監看(&M)..."), this)) {
  action_->setObjectName(QStringLiteral("menuLineMonitor"));
  connect(action_, &QAction::triggered, this, [this] { open(); });
  // "發", the console and the load say so while the monitor holds the window's port.
  connect(&port_, &session::PortSession::portLentNoticeWanted, this, [this] {
    prompts_.message(tr("連接埠正由線路監看使用，請先停止監看。"), tr("訊息"), PromptIcon::Information);
  });
  // The monitor names entries as the project stores them, and offers the selected one.
  const auto showTable = [this] {
    if (window_) window_->setKeyTable(project_.table());
  };
  connect(&project_, &session::Project::recordsChanged, this, showTable);
  connect(&project_, &session::Project::deviceSettingsChanged, this, showTable);
  connect(&project_, &session::Project::reset, this, showTable);
  connect(&session_, &session::EditSession::selectionChanged, this, [this](int index) {
    if (window_) window_->setSelectedEntry(index);
  });
}

MonitorController::~MonitorController() {
  // The window goes with the editor's, after the editor's port: the monitor's own ports are closed
  // and put back, and nothing reopens the editor's port on the way out.
  if (window_) {
    window_->disconnect(this);
    window_->stop();
    delete window_;
  }
}

void MonitorController::open() {
  if (!window_) {
    window_ = new MonitorWindow(parentWindow_);
    window_->setWindowFlag(Qt::Window, true);
    window_->setKeyTable(project_.table());
    window_->setSelectedEntry(session_.currentIndex());
    connect(window_, &MonitorWindow::portsWanted, this, &MonitorController::lendPort);
    connect(window_, &MonitorWindow::portsReleased, this, &MonitorController::takePortBack);
    connect(window_, &MonitorWindow::useBlockAs, this,
            [this](int record, const std::vector<std::uint8_t>& bytes, editing::BlockTarget target) {
              useBlockAs(record, bytes, target);
            });
  }
  const bool first = !window_->isVisible();
  window_->show();
  if (first) placeOnScreen(*window_, parentWindow_);
  window_->raise();
  window_->activateWindow();
}

void MonitorController::lendPort(const QStringList& devices) {
  const QString own = QString::fromStdString(port_.devicePath());
  for (const QString& device : devices)
    if (sameDevice(device, own)) {
      // The window's port is closed while the monitor reads it and reopened when it stops.
      port_.lend();
      return;
    }
}

void MonitorController::takePortBack() {
  if (port_.lent()) port_.takeBack();
}

bool MonitorController::useBlockAs(int record, const std::vector<std::uint8_t>& bytes, editing::BlockTarget target) {
  // Typing in the form is settled first, as every change of an entry asks.
  if (session_.settleDraft() != session::SettleOutcome::Settled) return false;
  if (record < 0 || record >= static_cast<int>(kEntryCount)) return false;
  const editing::BlockStoreResult result =
      editing::storeBlock(project_.table().record(static_cast<std::size_t>(record)), record, target,
                          std::span<const std::uint8_t>(bytes), testBaudItem_ ? testBaudItem_() : 0);
  if (!result.stored()) {
    prompts_.message(QString::fromStdString(editing::blockStoreReason(result, bytes.size(), target)), tr("訊息"),
                     PromptIcon::Warning);
    return false;
  }
  const QString text = tr("作為按鍵 %1 的 %2").arg(record + 1).arg(QString::fromLatin1(editing::blockTargetName(target)));
  return session::commands::storeRecordBytes(project_, record, result.record, text);
}

}  // namespace kpx::monitor
