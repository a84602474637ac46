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

#include "controls/form_controls.h"
#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "editor/pictures.h"
#include "document/layouts.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"

namespace {

constexpr int kFieldHeight = 21;
constexpr int kNameFieldWidth = 57;
constexpr int kCellWidth = 29;
constexpr int kCellPitch = 32;
constexpr int kRowPitch = 24;
constexpr int kValueWidth = 41;
constexpr QSize kButtonSize{65, 25};
constexpr int kComboWidth = 89;
constexpr int kScrollMargin = 6;  // room kept after the last control when scrolled to the end

// The panel that covers the client area while there is no project: it keeps the keyboard focus,
// so neither clicks nor Tab reach the controls underneath.
class MessagePanel final : public QFrame {
 public:
  explicit MessagePanel(QWidget* parent) : QFrame(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  bool focusNextPrevChild(bool) override { return true; }
  void showEvent(QShowEvent* event) override {
    QFrame::showEvent(event);
    setFocus(Qt::OtherFocusReason);
  }
};

// The panel's message: drawn on a light plate so that it stays readable over the photograph.
class PanelMessageLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!text().isEmpty()) {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(0x8e, 0x94, 0x9b));
      p.setBrush(QColor(255, 255, 255, 225));
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    QLabel::paintEvent(event);
  }
};

// The frame under the menu bar: the designed client area is its natural size; the window may grow
// up to the full extent of the controls (fitClientToControls) or shrink, scrolling as needed.
class ClientFrame final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {kClientWidth, kClientHeight}; }
};

// A field too narrow for its text shows the whole text as its tooltip.
void showWholeTextAsTooltip(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    // The frame and the line edit's inner margins take about 4 pixels on each side.
    const bool fits = field->fontMetrics().horizontalAdvance(text) <= field->width() - 8;
    field->setToolTip(fits ? QString() : text);
  });
}

using kpx::forms::addButton;
using kpx::forms::addLabel;
using kpx::forms::addPicture;

// A number label left of a name field: "1".."32".
void addEntryNumber(QWidget* parent, int entry, QPoint fieldAt) {
  auto* label = addLabel(parent, QStringLiteral("lblEntry%1").arg(entry), fieldAt + QPoint(-16, 4),
                         QString::number(entry));
  label->resize(14, label->height());
}

QLineEdit* addField(QWidget* parent, int number, QPoint at, int width) {
  return kpx::forms::addField(parent, QStringLiteral("Edit%1").arg(number), QRect(at, QSize(width, kFieldHeight)));
}

// The window's lists take typed text as well and show eight items before they scroll.
QComboBox* addList(QWidget* parent, const QString& name, QPoint at, int width, const QStringList& items) {
  QComboBox* list = kpx::forms::addList(parent, name, QRect(at, QSize(width, kFieldHeight)));
  list->setEditable(true);  // the text can also be typed
  list->setInsertPolicy(QComboBox::NoInsert);
  list->addItems(items);
  list->setMaxVisibleItems(8);
  return list;
}

QCheckBox* addCheckBox(QWidget* parent, const QString& name, QPoint at, int width, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setGeometry(QRect(at, QSize(width, 17)));
  return box;
}

QStringList baudItems() {
  return {"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
}

// "DBCLICK", "一次碼", then the repeat rates 5..100 ms in steps of 5 and 125..1000 ms in steps of 25.
QStringList sendModeItems() {
  QStringList items{QStringLiteral("DBCLICK"), QStringLiteral("一次碼")};
  for (int ms = 5; ms <= 100; ms += 5) items << QStringLiteral("%1ms連續碼").arg(ms);
  for (int ms = 125; ms <= 1000; ms += 25) items << QStringLiteral("%1ms連續碼").arg(ms);
  return items;
}

QStringList readValueItems() {
  QStringList items;
  for (int v = 0; v <= 255; ++v) items << QString::number(v);
  return items;
}

// The record whose name control EditN shows: Edit1..Edit32, Edit97, Edit119..Edit149 show records
// 0..63 in turn.
int recordOfNameField(int number) {
  if (number <= 32) return number - 1;
  if (number == 97) return 32;
  return number - 119 + 33;
}

// The cell that control EditN shows: Edit33..Edit96, Edit99, Edit100, Edit102..Edit117, Edit101,
// Edit150, Edit151..Edit166 show cells 0..99 in turn.
int cellOfDataField(int number) {
  if (number <= 96) return number - 33;
  if (number == 99) return 64;
  if (number == 100) return 65;
  if (number == 101) return 82;
  if (number <= 117) return number - 102 + 66;
  return number - 150 + 83;
}

struct Caption {
  const char* control;
  const char* text;
};

// Captions that the creation puts in place of the designed ones.
constexpr Caption kRunTimeCaptions[] = {
    {"N1", "檔案(&F)"},         {"N5", "開新檔案(&N)"},     {"N1x31", "1 x 3 按鍵"},   {"N1x32", "1 x 3 按鍵"},
    {"N2x31", "2 x 3 按鍵"},    {"N2x32", "2 x 3 按鍵"},    {"N2x41", "2 x 4 按鍵"},   {"N2x42", "2 x 4 按鍵"},
    {"N3x31", "3 x 3 按鍵"},    {"N3x32", "3 x 3 按鍵"},    {"N3x41", "3 x 4 按鍵"},   {"N3x42", "3 x 4 按鍵"},
    {"N6", "開啟舊檔(&O)"},     {"N7", "儲存檔案(&S)"},     {"N2", "設定(&S)"},        {"COM1", "&COM"},
    {"N17", "轉換為...(&T)"},   {"N3", "載入(&L)"},         {"N13", "版本(&V)"},       {"N4", "清除資料"},
    {"N8", "改變鮑率"},         {"N15", "複製"},            {"N16", "貼上"},           {"N12", "改變名稱"},
    {"Label16", "按鍵區"},      {"Label17", "連結區"},      {"Label62", "傳輸設定"},   {"Label31", "鮑率"},
    {"Label21", "檢查"},        {"Label22", "資料"},        {"Label23", "停止"},       {"Label3", "繼電器設定"},
    {"Label71", "鎖定時間"},    {"Label63", "排程設定"},    {"Label69", "延遲執行"},   {"Label29", "時間"},
    {"Label68", "時間"},        {"Label30", "連結"},        {"Label70", "連結"},       {"Label61", "連結"},
    {"Button1", "儲存"},        {"Button2", "清除"},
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
  installChannelSinks();
  buildControls();
  buildMenus();
  finishCreation();
  installEntryHandlers();
  installRecordHandlers();
  installTestSendHandlers();
  connectDeviceSettings();
  connectToolItems();
  installWheelGuards();
  connectViews();
  // The project at start: the start-up table and the transfer settings the lists start with.
  kpx::session::ProjectContents start = project_.contents();
  start.settings.baudIndex = transferLists_[0]->currentIndex();
  start.settings.parityIndex = transferLists_[1]->currentIndex();
  start.settings.dataBitsIndex = transferLists_[2]->currentIndex();
  start.settings.stopBitsIndex = transferLists_[3]->currentIndex();
  project_.replace(start, project_.fileName(), true);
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
  // The receive thread reports through this window; stop it before the window goes.
  closePort();
  channel_.setMessageSink({});
  channel_.setDebugSink({});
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
  buildKeyArea();
  buildTransmissionSettings();
  buildPictures();
  buildLinkArea();
  buildCellRows();
  buildScheduleAndButtons();
  buildBeyondRight();
  buildBeyondBelow();
  buildHidden();
  fitClientToControls();
  buildMessagePanel();
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setObjectName(QStringLiteral("Timer1"));
  clearButton_->installEventFilter(this);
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

void MainWindow::buildKeyArea() {
  addLabel(client_, QStringLiteral("Label16"), {20, 8});
  for (int i = 0; i < 4; ++i) {
    const QPoint first(20, 32 + kRowPitch * i);
    addEntryNumber(client_, i + 1, first);
    addNameField(1 + i, first);
    // The second column serves only the switch contact mode: disabled and grey otherwise.
    QLineEdit* second = addNameField(126 + i, QPoint(96, first.y()));
    second->setEnabled(false);
    kpx::setFieldColour(second, palette().color(QPalette::Button));
  }

  addLabel(client_, QStringLiteral("lblDISetting"), {180, 8}, QStringLiteral("DI 接點設定"));
  const QString modes[] = {QStringLiteral("接觸式"), QStringLiteral("正反式"), QStringLiteral("開關式")};
  const char* diagramNames[] = {"Image2", "Image5", "Image6"};
  const kpx::pictures::ContactMode diagrams[] = {kpx::pictures::ContactMode::Contact,
                                                 kpx::pictures::ContactMode::ForwardReverse,
                                                 kpx::pictures::ContactMode::Switch};
  for (int i = 0; i < 3; ++i) {
    auto* mode = new QRadioButton(modes[i], client_);
    contactModeButtons_[static_cast<std::size_t>(i)] = mode;
    mode->setObjectName(QStringLiteral("rbJointSetting%1").arg(i + 1));
    mode->setGeometry(176, 32 + kRowPitch * i, 62, kFieldHeight);
    mode->setChecked(i == 0);
    addPicture(client_, QString::fromLatin1(diagramNames[i]),
               QRect(QPoint(240, 32 + kRowPitch * i), kpx::pictures::kContactDiagramSize),
               kpx::pictures::contactDiagram(diagrams[i]));
  }
}

void MainWindow::buildTransmissionSettings() {
  addLabel(client_, QStringLiteral("Label62"), {332, 8});
  const char* labels[] = {"Label31", "Label21", "Label22", "Label23"};
  for (int i = 0; i < 4; ++i) addLabel(client_, QString::fromLatin1(labels[i]), {332, 36 + kRowPitch * i});
  transferLists_ = {addList(client_, QStringLiteral("ComboBox8"), {364, 32}, kComboWidth, baudItems()),
                    addList(client_, QStringLiteral("ComboBox5"), {364, 56}, kComboWidth, {}),
                    addList(client_, QStringLiteral("ComboBox6"), {364, 80}, kComboWidth, {"8 bits", "7 bits"}),
                    addList(client_, QStringLiteral("ComboBox7"), {364, 104}, kComboWidth, {"2 bits", "1 bit"})};
}

void MainWindow::buildPictures() {
  // One keypad picture per layout, shown when a layout is applied; the marker lies on top of them.
  // Each is drawn when its layout is first applied (applyLayout): until then it is hidden.
  for (std::size_t i = 0; i < keypadPictures_.size(); ++i) {
    const int keys = kpx::layouts::kKeyCounts[i];
    QLabel* keypad = addPicture(client_, QStringLiteral("p%1k").arg(keys), QRect(QPoint(460, 0), kpx::pictures::kKeypadSize),
                                QPixmap());
    keypad->setVisible(false);
    keypadPictures_[i] = keypad;
  }
  keyMarker_ = addPicture(client_, QStringLiteral("Image3"), QRect(QPoint(668, 0), kpx::pictures::kKeyMarkerSize),
                          kpx::pictures::keyMarker());
  keyMarker_->setScaledContents(true);

  addPicture(client_, QStringLiteral("Image7"), QRect(QPoint(544, 8), kpx::pictures::kFrontViewSize),
             kpx::pictures::frontView());
  // The LED labels lie on the LED windows of the front view.
  const QPoint frontViewAt(544, 8);
  const QString ledTexts[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                              QStringLiteral("４"), QStringLiteral("Ｓ")};
  const QString ledNames[] = {QStringLiteral("lblLed1"), QStringLiteral("lblLed2"), QStringLiteral("lblLed3"),
                              QStringLiteral("lblLed4"), QStringLiteral("lblLedS")};
  for (int i = 0; i < kpx::pictures::kLedWindowCount; ++i) {
    auto* led = new QLabel(ledTexts[i], client_);
    ledLabels_[static_cast<std::size_t>(i)] = led;
    led->setObjectName(ledNames[i]);
    led->setGeometry(kpx::pictures::ledWindow(i).translated(frontViewAt));
    led->setAlignment(Qt::AlignCenter);
    QFont font = led->font();
    font.setPixelSize(13);
    font.setBold(true);
    led->setFont(font);
    QPalette palette = led->palette();
    palette.setColor(QPalette::WindowText, i < 4 ? QColor(Qt::white) : QColor(0xc0, 0xc0, 0xc0));
    led->setPalette(palette);
  }
  addPicture(client_, QStringLiteral("Image1"), QRect(QPoint(660, 384), kpx::pictures::kCornerSize),
             kpx::pictures::corner());
}

void MainWindow::buildLinkArea() {
  addLabel(client_, QStringLiteral("Label17"), {20, 144});
  // Entries 4..27 fill six columns of four, down each column.
  for (int entry = 4; entry < 28; ++entry) {
    const int column = (entry - 4) / 4;
    const int row = (entry - 4) % 4;
    const QPoint at(20 + 80 * column, 168 + kRowPitch * row);
    addEntryNumber(client_, entry + 1, at);
    addNameField(entry + 1, at);
  }
}

void MainWindow::buildCellRows() {
  addLabel(client_, QStringLiteral("lblTx"), {20, 288}, QStringLiteral("TX"));
  addLabel(client_, QStringLiteral("lblTxBytes"), {20, 304}, QStringLiteral("Bytes"));
  addLabel(client_, QStringLiteral("lblTxData"), {76, 304}, QStringLiteral("Data"));
  addDataCell(33, {20, 320}, kCellWidth);
  for (int j = 0; j < 45; ++j) addDataCell(34 + j, {76 + kCellPitch * (j % 15), 320 + kRowPitch * (j / 15)}, kCellWidth);

  optionBoxes_[0] = addCheckBox(client_, QStringLiteral("CheckBox1"), {20, 400}, 80, QStringLiteral("RX / UP"));
  addLabel(client_, QStringLiteral("lblRxBytes"), {20, 424}, QStringLiteral("Bytes"));
  addLabel(client_, QStringLiteral("lblRxData"), {76, 424}, QStringLiteral("Data"));
  addLabel(client_, QStringLiteral("Label61"), {564, 424});
  addDataCell(81, {20, 440}, kCellWidth);
  addDataCell(102, {20, 464}, kCellWidth);
  for (int j = 0; j < 15; ++j) {
    addDataCell(82 + j, {76 + kCellPitch * j, 440}, kCellWidth);
    addDataCell(103 + j, {76 + kCellPitch * j, 464}, kCellWidth);
  }
  addDataCell(100, {564, 440}, kNameFieldWidth);
  addDataCell(150, {564, 464}, kNameFieldWidth);
}

void MainWindow::buildScheduleAndButtons() {
  addLabel(client_, QStringLiteral("Label63"), {20, 496});
  addLabel(client_, QStringLiteral("Label69"), {260, 496});
  addLabel(client_, QStringLiteral("Label29"), {20, 520});
  addLabel(client_, QStringLiteral("Label30"), {116, 520});
  addLabel(client_, QStringLiteral("Label68"), {260, 520});
  addLabel(client_, QStringLiteral("Label70"), {356, 520});
  addDataCell(151, {48, 516}, kNameFieldWidth);
  addDataCell(152, {144, 516}, kNameFieldWidth);
  addDataCell(161, {292, 516}, kNameFieldWidth);
  addDataCell(154, {388, 516}, kNameFieldWidth);
  storeButton_ = addButton(client_, QStringLiteral("Button1"), QRect(QPoint(492, 516), kButtonSize));
  clearButton_ = addButton(client_, QStringLiteral("Button2"), QRect(QPoint(564, 516), kButtonSize));
}

void MainWindow::buildBeyondRight() {
  for (int i = 0; i < 4; ++i) {
    const QPoint at(868, 80 + kRowPitch * i);
    addEntryNumber(client_, 29 + i, at);
    addNameField(29 + i, at);
  }
  addLabel(client_, QStringLiteral("lblTestBaud"), {756, 240}, QStringLiteral("鮑率 "));
  testBaudList_ = addList(client_, QStringLiteral("ComboBox1"), {788, 240}, kComboWidth, baudItems());
}

void MainWindow::buildBeyondBelow() {
  addLabel(client_, QStringLiteral("lblKeyDigits"), {164, 584}, QStringLiteral("按鍵數位:     "));
  entryNumberLabels_[0] = addLabel(client_, QStringLiteral("Label7"), {232, 584});
  entryNumberLabels_[0]->resize(30, 16);

  // Further entries: four rows, x from 16 in steps of 72.
  const auto nameRow = [this](int firstNumber, int count, int firstColumn, int y) {
    for (int j = 0; j < count; ++j) addNameField(firstNumber + j, {16 + 72 * (firstColumn + j), y});
  };
  addNameField(97, {16, 604});
  nameRow(119, 7, 1, 604);
  nameRow(130, 4, 4, 632);
  nameRow(134, 8, 0, 660);
  nameRow(142, 8, 0, 688);

  const char* valueLabels[] = {"1 ON", "OFF", "2 ON"};
  const char* valueLabelNames[] = {"lblOnValue1", "lblOffValue", "lblOnValue2"};
  for (int i = 0; i < 3; ++i) {
    addLabel(client_, QString::fromLatin1(valueLabelNames[i]), {588, 640 + 28 * i}, QString::fromLatin1(valueLabels[i]));
    valueFields_[static_cast<std::size_t>(i)] = addField(client_, 183 + i, {620, 636 + 28 * i}, kValueWidth);
  }

  addLabel(client_, QStringLiteral("lblTxOutput"), {16, 728}, QStringLiteral("TX輸出設定欄位:      "));
  entryNumberLabels_[1] = addLabel(client_, QStringLiteral("Label8"), {132, 720});
  entryNumberLabels_[1]->resize(30, 16);
  addLabel(client_, QStringLiteral("lblSendMode"), {268, 732}, QStringLiteral("發射方式"));
  sendModeList_ = addList(client_, QStringLiteral("ComboBox3"), {332, 728}, 145, sendModeItems());
  addLabel(client_, QStringLiteral("lblReadValue"), {548, 732}, QStringLiteral("讀取值設定"));
  serialFormatField_ = addField(client_, 98, {16, 744}, kCellWidth);
  serialFormatField_->setReadOnly(true);
  optionBoxes_[1] = addCheckBox(client_, QStringLiteral("CheckBox2"), {0, 764}, 97, QStringLiteral("TX 16"));
  optionBoxes_[2] = addCheckBox(client_, QStringLiteral("CheckBox3"), {0, 796}, 97, QStringLiteral("TX 32"));
  optionBoxes_[3] = addCheckBox(client_, QStringLiteral("CheckBox4"), {548, 764}, 45, QStringLiteral("+"));
  optionBoxes_[4] = addCheckBox(client_, QStringLiteral("CheckBox5"), {596, 764}, 45, QStringLiteral("-"));
  addDataCell(79, {464, 792}, kCellWidth);
  addDataCell(80, {496, 792}, kCellWidth);
  readValueList_ = addList(client_, QStringLiteral("ComboBox4"), {548, 792}, 65, readValueItems());

  addLabel(client_, QStringLiteral("lblRxReturn"), {16, 820}, QStringLiteral("RX回傳設定欄位:      "));
  addLabel(client_, QStringLiteral("lblRxTime"), {548, 820}, QStringLiteral("時間 "));
  addLabel(client_, QStringLiteral("lblRxKey"), {612, 820}, QStringLiteral("按鍵"));
  addDataCell(99, {536, 836}, kValueWidth);
  addDataCell(101, {536, 868}, kValueWidth);

  addLabel(client_, QStringLiteral("lblSchedule"), {16, 888}, QStringLiteral("排程設定:    "));
  addLabel(client_, QStringLiteral("lblScheduleTime"), {16, 912}, QStringLiteral("時間 "));
  addLabel(client_, QStringLiteral("lblScheduleKey"), {16, 940}, QStringLiteral("按鍵"));
  const int timeRow[] = {153, 155, 156, 157, 159, 160};
  const int keyRow[] = {162, 163, 164, 165, 166};
  for (int j = 0; j < 6; ++j) addDataCell(timeRow[j], {48 + 48 * j, 908}, kValueWidth);
  for (int j = 0; j < 5; ++j) addDataCell(keyRow[j], {48 + 48 * j, 936}, kValueWidth);

  sendButton_ = addButton(client_, QStringLiteral("Button3"), QRect(QPoint(588, 916), kButtonSize), QStringLiteral("發"));
  addLabel(client_, QStringLiteral("lblResult"), {588, 948}, QStringLiteral("結果:  "));
  testResultField_ = addField(client_, 118, {624, 944}, kValueWidth);
  showWholeTextAsTooltip(testResultField_);
}

void MainWindow::buildHidden() {
  // The relay setting is kept in the record but not offered on screen.
  addLabel(client_, QStringLiteral("Label3"), {564, 304})->setVisible(false);
  relayList_ = addList(client_, QStringLiteral("ComboBox2"), {564, 320}, 97,
                       {"無", "一 ON", "一 OFF", "二 ON", "二 OFF", "一 ON 二 OFF", "一 OFF 二 ON", "連動式 ON", "連動式 OFF"});
  relayList_->setVisible(false);
  addLabel(client_, QStringLiteral("Label71"), {564, 348})->setVisible(false);
  addDataCell(158, {564, 368}, kNameFieldWidth)->setVisible(false);
}

void MainWindow::fitClientToControls() {
  // The scroll range reaches the farthest visible control, as the form's automatic scrolling does.
  const QRect used = client_->childrenRect().united(QRect(0, 0, kClientWidth, kClientHeight));
  client_->setFixedSize(used.right() + 1 + kScrollMargin, used.bottom() + 1 + kScrollMargin);
  // Enlarged to that extent, the window shows every control without scroll bars.
  centralWidget()->setMaximumSize(client_->size());
}

void MainWindow::buildMessagePanel() {
  messagePanel_ = new MessagePanel(centralWidget());
  messagePanel_->setObjectName(QStringLiteral("Panel1"));
  messagePanel_->setAutoFillBackground(true);
  auto* grid = qobject_cast<QGridLayout*>(centralWidget()->layout());
  grid->addWidget(messagePanel_, 0, 0);
  messagePanel_->raise();

  devicePhoto_ = new QLabel(messagePanel_);
  devicePhoto_->setObjectName(QStringLiteral("Image4"));
  devicePhoto_->setAlignment(Qt::AlignCenter);
  static_assert(kpx::pictures::kDevicePhotoSize == QSize(kClientWidth, kClientHeight));
  devicePhoto_->setPixmap(kpx::pictures::devicePhoto());
  auto* panelGrid = new QGridLayout(messagePanel_);
  panelGrid->setContentsMargins(0, 0, 0, 0);
  panelGrid->addWidget(devicePhoto_, 0, 0);

  panelMessage_ = new PanelMessageLabel(messagePanel_);
  panelMessage_->setObjectName(QStringLiteral("Label64"));
  panelMessage_->setAlignment(Qt::AlignCenter);
  panelMessage_->setMargin(10);
  QFont font = panelMessage_->font();
  font.setPixelSize(18);
  font.setBold(true);
  panelMessage_->setFont(font);
  panelMessage_->raise();
}

// --- Creation steps ----------------------------------------------------------

void MainWindow::finishCreation() {
  // Selection, modes, flags, file name, model tag and the key table (all 0, then bytes 2..108 FF).
  setUpFieldLists();
  selectStartItems();
  restoreRememberedPort();
  openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  refreshTitle();
  showStartPanel();
  disableStartMenuItems();
  setRunTimeCaptions();
  fillParityList();
  setCaption(newFileItem_, QStringLiteral("開新檔案(&N)"));
}

QLineEdit* MainWindow::addNameField(int number, QPoint at) {
  QLineEdit* field = addField(client_, number, at, kNameFieldWidth);
  field->setReadOnly(true);
  nameFields_[static_cast<std::size_t>(recordOfNameField(number))] = field;
  return field;
}

kpx::CellEdit* MainWindow::addDataCell(int number, QPoint at, int width) {
  auto* cell = new kpx::CellEdit(client_);
  cell->setObjectName(QStringLiteral("Edit%1").arg(number));
  cell->setGeometry(QRect(at, QSize(width, kFieldHeight)));
  dataCells_[static_cast<std::size_t>(cellOfDataField(number))] = cell;
  return cell;
}

void MainWindow::setUpFieldLists() {
  for (QLineEdit* field : nameFields_) {
    Q_ASSERT(field);
    showWholeTextAsTooltip(field);
  }
  for (int k = 0; k < kpx::cell::kCount; ++k) {
    Q_ASSERT(dataCells_[k]);
    // Cells of the chain take upper-case hex digits; the cells after it keep the normal case.
    dataCells_[k]->setUpperCase(k < kpx::cell::kChainLength);
  }
  // Each name field's tab position is its record index.
  for (std::size_t i = 1; i < nameFields_.size(); ++i) setTabOrder(nameFields_[i - 1], nameFields_[i]);
}

void MainWindow::selectStartItems() {
  const std::pair<QComboBox*, int> selections[] = {
      {testBaudList_, 5},        {relayList_, 0},           {sendModeList_, 1}, {readValueList_, -1},
      {transferLists_[2], 0},    {transferLists_[3], 1},    {transferLists_[0], 5}};
  for (const auto& [list, index] : selections) list->setCurrentIndex(index);
}

void MainWindow::showStartPanel() {
  messagePanel_->show();
  panelMessage_->clear();
  panelMessage_->adjustSize();
}

// The creation's captions are a table by control name, so they are looked up by name.
void MainWindow::setRunTimeCaptions() {
  for (const Caption& caption : kRunTimeCaptions) {
    const QString name = QString::fromLatin1(caption.control);
    QObject* control = findChild<QAction*>(name);
    if (!control) control = client_->findChild<QWidget*>(name);
    Q_ASSERT(control);
    if (control) setCaption(control, QString::fromUtf8(caption.text));
  }
}

void MainWindow::fillParityList() {
  QComboBox* parity = transferLists_[1];
  parity->addItems({QStringLiteral("無 (None)"), QStringLiteral("奇數 (Odd)"), QStringLiteral("偶數 (Even)")});
  parity->setCurrentIndex(0);
}
