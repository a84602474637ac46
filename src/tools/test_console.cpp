// The test console: its form, its activation and close, and the console engine run from a timer.
#include "tools/test_console.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "controls/prompts.h"
#include "protocol/console_match.h"
#include "serial/serial_channel.h"
#include "session/engine_driver.h"
#include "session/port_access.h"
#include "session/project.h"
#include "tools/serial_settings_dialogs.h"

namespace {

constexpr QSize kClientSize{322, 241};
constexpr std::uint32_t kRestoredBaud = 19200;
constexpr std::uint8_t kTestByteSize = 8;

using kpx::forms::addButton;
using kpx::forms::addLabel;

// The console's fields only show what it received and sent.
QLineEdit* addField(QWidget* parent, const QString& name, QRect geometry) {
  QLineEdit* field = kpx::forms::addField(parent, name, geometry);
  field->setReadOnly(true);
  return field;
}

}  // namespace

// --- TestConsole ---------------------------------------------------------------------------------

TestConsole::TestConsole(const kpx::session::Project& project, kpx::session::PortAccess& port,
                         kpx::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      project_(project),
      port_(port),
      prompts_(prompts),
      engine_(port.channel(), project.table()) {
  setObjectName(QStringLiteral("TestConsole"));
  setWindowTitle(tr("测试-回传资料"));
  // Modal: while the console runs, no other part of the program uses the port.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(kClientSize);
  move(202, 249);

  addLabel(this, QStringLiteral("Label2"), {16, 16}, tr("鲍率  "));
  baudField_ = addField(this, QStringLiteral("Edit2"), {52, 12, 49, 21});
  addLabel(this, QStringLiteral("Label1"), {132, 16}, tr("按键  "));
  keyField_ = addField(this, QStringLiteral("Edit1"), {172, 12, 49, 21});
  addLabel(this, QStringLiteral("Label5"), {8, 56}, tr("RX  "));
  receivedBox_ = new QTextEdit(this);
  receivedBox_->setObjectName(QStringLiteral("RichEdit1"));
  receivedBox_->setGeometry(48, 56, 261, 89);
  receivedBox_->setReadOnly(true);
  receivedBox_->setAcceptRichText(false);
  QFont boxFont(QStringLiteral("MS Sans Serif"));
  boxFont.setPixelSize(11);
  receivedBox_->setFont(boxFont);
  addLabel(this, QStringLiteral("Label6"), {8, 168}, tr("TX  "));
  answerField_ = addField(this, QStringLiteral("Edit9"), {48, 164, 261, 21});
  QPushButton* button2 = addButton(this, QStringLiteral("Button2"), {152, 196, 75, 25}, tr("更改鲍率"));
  QPushButton* button1 = addButton(this, QStringLiteral("Button1"), {236, 196, 75, 25}, tr("清除"));
  connect(button1, &QPushButton::clicked, this, [this] { clearDisplay(); });
  connect(button2, &QPushButton::clicked, this, [this] { showBaudDialog(); });

  // The engine's pauses are exact to the millisecond: its steps run at their own due times.
  driver_ = new kpx::session::EngineDriver(QStringLiteral("consoleStepTimer"), this);
  driver_->setStep([this](std::uint64_t nowMs) {
    const std::optional<std::uint64_t> due = engine_.advance(nowMs);
    for (const kpx::protocol::ConsoleShow& block : engine_.takeShows()) showBlock(block);
    return due;
  });
  kpx::forms::fitDialogToCaptions(*this, kClientSize);
}

TestConsole::~TestConsole() = default;

void TestConsole::setBaudDialog(BaudDialog* dialog) {
  baudDialog_ = dialog;
  if (dialog) connect(dialog, &BaudDialog::baudTextChosen, baudField_, &QLineEdit::setText);
}

// The console becomes the program's active window when it is shown and when its baud dialog
// closes; those two run the activation. Other changes of the active window (another program, or
// the console's own error message going away) do not, so an error cannot repeat itself.
void TestConsole::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  QMetaObject::invokeMethod(
      this, [this] {
        if (isVisible()) startListening();
      },
      Qt::QueuedConnection);
}

void TestConsole::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A hide by the program (close, Esc, done) ends the session; one by the window system does not.
  if (!event->spontaneous()) stopListening();
}

void TestConsole::startListening() {
  const QString text = testBaudText_;
  bool ok = false;
  const std::uint32_t baud = text.toUInt(&ok, 10);
  if (!ok) {
    // No usable test baud rate: the field, the port and the watch stay as they are.
    prompts_.message(tr("'%1' is not a valid integer value").arg(text),
                     QString::fromUtf8(kpx::kApplicationTitle.data(),
                                       static_cast<qsizetype>(kpx::kApplicationTitle.size())),
                     kpx::PromptIcon::Error);
    return;
  }
  baudField_->setText(text);
  // After "Close" in the port menu the console does not reopen the port; it says so once.
  if (port_.portClosedByUser()) {
    port_.tellPortClosed();
  } else if (baud != port_.channel().baudRate()) {
    port_.closePort();
    port_.openPort(baud, kTestByteSize, kpx::serial::kParityNone, kpx::serial::kStopOne);
  }
  // One watch at a time: a running one goes on, with its answer window.
  if (engine_.running()) return;
  engine_.start(kpx::serial::monotonicMs());
  runDueSteps();
}

void TestConsole::stopListening() {
  engine_.stop();
  driver_->stop();
  // The port goes back to the load's settings whenever any of them differs (the baud dialog may
  // have changed parity, data or stop bits at 19200 too), unless the user had closed it.
  const kpx::serial::LineSettings& now = port_.channel().settings();
  const bool loadSettings = now.baud == kRestoredBaud && now.byteSize == kTestByteSize &&
                            now.parity == kpx::serial::kParityNone && now.stopBits == kpx::serial::kStopOne;
  if (!port_.portClosedByUser() && !loadSettings) {
    port_.closePort();
    port_.openPort(kRestoredBaud, kTestByteSize, kpx::serial::kParityNone, kpx::serial::kStopOne);
  }
}

void TestConsole::clearDisplay() {
  keyField_->clear();
  answerField_->clear();
  receivedBox_->clear();
}

void TestConsole::showBaudDialog() {
  if (!baudDialog_) return;
  baudDialog_->setWindowModality(Qt::ApplicationModal);
  // When the dialog closes the console is the active window again and applies its own baud rule.
  connect(
      baudDialog_, &QDialog::finished, this,
      [this] {
        if (!isVisible()) return;
        raise();
        activateWindow();
        startListening();
      },
      Qt::SingleShotConnection);
  baudDialog_->show();
}

void TestConsole::runDueSteps() { driver_->run(); }

void TestConsole::showBlock(const kpx::protocol::ConsoleShow& block) {
  const QString text = QString::fromStdString(block.blockText);
  if (block.withinAnswerWindow) {
    // Below what is shown, after a line holding ",".
    QString received = receivedBox_->toPlainText();
    if (!received.isEmpty() && !received.endsWith(QLatin1Char('\n'))) received += QLatin1Char('\n');
    receivedBox_->setPlainText(received + QStringLiteral(",\n") + text);
  } else {
    keyField_->clear();
    answerField_->clear();
    receivedBox_->setPlainText(text);
  }
  if (block.growing) return;
  if (block.entry < 0) {
    answerField_->setText(QCoreApplication::translate(kpx::protocol::kConsoleTextContext, kpx::protocol::kConsoleNoMatchText));
    return;
  }
  keyField_->setText(QString::number(block.entry));
  if (!block.answer.empty()) answerField_->setText(answerField_->text() + QString::fromStdString(block.answerText));
}
