// The load dialog: identity handshake and the 64 record writes, driven by timers so the window
// stays live, with the outcome in its one label.
#include "transfer/load_dialog.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "controls/caption_fit.h"
#include "document/cell_rules.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "serial/serial_channel.h"
#include "session/engine_driver.h"
#include "session/port_access.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace {

constexpr int kTimerIntervalMs = 50;
constexpr int kClientWidth5 = 270;
constexpr int kClientHeight5 = 124;
constexpr int kProgressGap = 8;

// The texts are looked up when shown, so that they follow the language installed at that time.
QString designText() { return LoadDialog::tr("硬體裝置連接中..."); }
QString connectingText() { return LoadDialog::tr("硬體設備連線中..."); }
QString loadingText() { return LoadDialog::tr("載入中..."); }

QString noAnswerText() {
  return LoadDialog::tr(
      "介面設備無回應，請依下列步驟檢查...\n"
      "1. 確認設備電源啟動進入載入狀態動作是否正確\n"
      "2. 確認設備與電腦之連結線是否正確\n"
      "3. 確認連接埠設定是否正確\n"
      "4. 動作確定無誤請重新執行載入動作\n"
      "5. 以上動作皆無效請聯絡廠商處理");
}

QString outcomeText(kpx::protocol::LoadOutcome outcome) {
  using kpx::protocol::LoadOutcome;
  switch (outcome) {
    case LoadOutcome::Success: return LoadDialog::tr("載入成功");
    case LoadOutcome::WrongIdentity: return LoadDialog::tr("版本錯誤!!");
    case LoadOutcome::Refused: return LoadDialog::tr("載入失敗!!");
    case LoadOutcome::NoAnswer:
    case LoadOutcome::Running: break;
  }
  return noAnswerText();
}

QTimer* addTimer(QObject* parent, const QString& name) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(name);
  timer->setInterval(kTimerIntervalMs);
  return timer;
}

}  // namespace

LoadDialog::LoadDialog(kpx::session::Project& project, kpx::session::PortAccess& port, QWidget* parent)
    : QDialog(parent), project_(project), port_(port) {
  setObjectName(QStringLiteral("LoadDialog"));
  setWindowTitle(tr("訊息"));
  // Single fixed border, system menu and close box only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(kClientWidth5, kClientHeight5);

  QFont font(QStringLiteral("新細明體"));
  font.setPixelSize(12);

  statusLabel_ = new QLabel(designText(), this);
  statusLabel_->setObjectName(QStringLiteral("Label1"));
  statusLabel_->setFont(font);
  statusLabel_->move(8, 8);
  statusLabel_->adjustSize();

  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("lblProgress"));
  progress_->setFont(font);
  progress_->hide();

  okButton_ = new QPushButton(tr("確定"), this);
  okButton_->setObjectName(QStringLiteral("Button1"));
  okButton_->setGeometry(104, 104, 73, 17);
  okButton_->hide();
  connect(okButton_, &QPushButton::clicked, this, [this] { closeAfterOutcome(); });

  handshakeTimer_ = addTimer(this, QStringLiteral("Timer2"));
  downloadTimer_ = addTimer(this, QStringLiteral("Timer3"));
  connect(handshakeTimer_, &QTimer::timeout, this, [this] { startHandshake(); });
  connect(downloadTimer_, &QTimer::timeout, this, [this] { downloadTick(); });

  // The engine's pauses and limits are exact to the millisecond (an answer that begins before the
  // 30 ms pause has passed is not taken), so its steps run at their own due times, not on the
  // 50 ms ticks.
  // The driver also keeps a nested event loop (a message box) from running a step inside a step.
  driver_ = new kpx::session::EngineDriver(QStringLiteral("stepTimer"), this);
  driver_->setClock([this] { return nowMs(); });
  driver_->setStep([this](std::uint64_t now) { return step(now); });
  // An acknowledgement is taken when it arrives, not at the engine's next look.
  kpx::serial::SerialChannel& channel = port_.channel();
  driver_->wakeOnReadable(channel.arrivalFd(), [&channel] { channel.clearArrivals(); });
}

LoadDialog::~LoadDialog() = default;

kpx::protocol::WriteValues LoadDialog::writeValues(const kpx::session::Project& project) {
  // The values go out as their low 8 bits, as the value fields have always been sent.
  const auto value = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  const kpx::project::SettingsBlock& settings = project.settings();
  return {value(settings.onValue1), value(settings.offValue), value(settings.onValue2), project.advancedFileOpen()};
}

void LoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised dialog is no new showing.
  if (!event->spontaneous()) beginExchange();
}

void LoadDialog::beginExchange() {
  const std::string& identity = project_.deviceIdentity();
  expectedIdentity_ = identity.substr(0, std::min(identity.size(), kpx::dev::kIdentityLength));
  handshakeDone_ = false;
  outcomeShown_ = false;
  engine_.reset();
  driver_->stop();
  // "確定" belongs to the outcome: it is hidden for the whole exchange, also when the dialog was
  // last closed with its close box while the button showed.
  okButton_->hide();
  progress_->hide();
  setStatusText(connectingText());
  handshakeTimer_->start();
  downloadTimer_->start();
}

void LoadDialog::startHandshake() {
  setStatusText(connectingText());
  handshakeTimer_->stop();
  // The values are read once: the dialog is modal, so the fields cannot change during the load.
  // The engine writes the device's reply into the device settings of its own copy; the project
  // takes them as one change once the handshake is through.
  table_ = project_.table();
  engine_.emplace(port_.channel(), table_, expectedIdentity_, writeValues(project_));
  // Flushes the output, resets the received count and sends the identity request; the 2000 ms
  // pause starts now.
  engine_->start(nowMs());
  runDueSteps();
}

// Nothing to do until the handshake has passed; then the download's due steps (the step timer
// runs them at their exact times, the tick only finds them done).
void LoadDialog::downloadTick() {
  if (!handshakeDone_) return;
  runDueSteps();
}

void LoadDialog::runDueSteps() {
  if (!engine_ || outcomeShown_) return;
  driver_->run();
}

std::optional<std::uint64_t> LoadDialog::step(std::uint64_t now) {
  if (!engine_ || outcomeShown_) return std::nullopt;
  const std::optional<std::uint64_t> due = engine_->advance(now);

  // The identity request is the first frame; a record write follows only a matching identity.
  if (!handshakeDone_ && engine_->framesSent() > 1) {
    handshakeDone_ = true;
    kpx::session::RecordBytes device{};
    const auto reported = table_.deviceSettings();
    std::copy(reported.begin(), reported.end(), device.begin());
    kpx::session::commands::setDeviceSettings(project_, device);
    setStatusText(loadingText());
  }
  if (!due) {
    showOutcome(engine_->outcome());
    return std::nullopt;
  }
  if (handshakeDone_) showProgress();
  return due;
}

void LoadDialog::showOutcome(kpx::protocol::LoadOutcome outcome) {
  outcomeShown_ = true;
  driver_->stop();
  handshakeTimer_->stop();
  // After a failed handshake Timer3 keeps ticking without effect until the next showing; after
  // the download it has nothing more to do.
  if (handshakeDone_) downloadTimer_->stop();
  progress_->hide();
  okButton_->show();
  setStatusText(outcomeText(outcome));
}

void LoadDialog::setStatusText(const QString& text) {
  statusLabel_->setText(text);
  statusLabel_->adjustSize();
  fitToTexts();
}

void LoadDialog::fitToTexts() {
  // A translated text may be wider or taller than the designed one: the dialog grows to hold it,
  // and "確定" moves down below it.
  kpx::forms::fitDialogToCaptions(*this, QSize(kClientWidth5, kClientHeight5));
}

void LoadDialog::showProgress() {
  const int record = std::min(engine_->currentRecord() + 1, static_cast<int>(kpx::kRecordCount));
  // Laid out once per record: the steps in between (the pause, the looks for the answer) show the same.
  if (record == shownRecord_ && progress_->isVisible()) return;
  shownRecord_ = record;
  progress_->setText(QStringLiteral("%1 / %2").arg(record).arg(kpx::kRecordCount));
  progress_->adjustSize();
  progress_->move(statusLabel_->geometry().right() + 1 + kProgressGap, statusLabel_->y());
  progress_->show();
  fitToTexts();
}

// The close box and Escape (both end here): an exchange that has begun runs to its outcome.
void LoadDialog::reject() {
  if (exchangeRunning()) return;
  QDialog::reject();
}

void LoadDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;
  // Hidden for good (closed, or torn down with the program): no step may run on a hidden dialog.
  handshakeTimer_->stop();
  downloadTimer_->stop();
  driver_->stop();
}

void LoadDialog::closeAfterOutcome() {
  accept();
  okButton_->hide();
}

// The channel stamps received bytes on this clock; the engine compares its pauses with those stamps.
std::uint64_t LoadDialog::nowMs() const { return kpx::serial::monotonicMs(); }
