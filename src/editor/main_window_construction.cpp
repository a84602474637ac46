// MainWindow construction: the controls at their places, the message panel, and the creation steps.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QUndoStack>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "editor/wheel_guard.h"
#include "editor/pictures.h"
#include "document/layouts.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"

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

// --- Creation steps ----------------------------------------------------------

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
