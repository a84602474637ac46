// TForm1 construction: the controls at their places, the message panel, and the creation steps.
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

#include "editor/cell_edit.h"
#include "editor/form_controls.h"
#include "editor/main_window.h"
#include "editor/pictures.h"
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

kpx::CellEdit* addCell(QWidget* parent, int number, QPoint at, int width = kCellWidth) {
  auto* cell = new kpx::CellEdit(parent);
  cell->setObjectName(QStringLiteral("Edit%1").arg(number));
  cell->setGeometry(QRect(at, QSize(width, kFieldHeight)));
  return cell;
}

QLineEdit* addField(QWidget* parent, int number, QPoint at, int width) {
  return kpx::forms::addField(parent, QStringLiteral("Edit%1").arg(number), QRect(at, QSize(width, kFieldHeight)));
}

QLineEdit* addNameField(QWidget* parent, int number, QPoint at) {
  QLineEdit* field = addField(parent, number, at, kNameFieldWidth);
  field->setReadOnly(true);
  return field;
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

// The control that shows a record's name, by record: Edit1..Edit32, Edit97, Edit119..Edit149.
int nameFieldNumber(int record) {
  if (record < 32) return record + 1;
  if (record == 32) return 97;
  return record - 33 + 119;
}

// The control that shows cell k: Edit33..Edit96, Edit99, Edit100, Edit102..Edit117, Edit101,
// Edit150, Edit151..Edit166.
int dataCellNumber(int cell) {
  if (cell <= 63) return cell + 33;
  if (cell == 64) return 99;
  if (cell == 65) return 100;
  if (cell <= 81) return cell - 66 + 102;
  if (cell == 82) return 101;
  return cell - 83 + 150;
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

TForm1::TForm1(kpx::UserPrompts& prompts, kpx::serial::SerialChannel& channel, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), channel_(channel) {
  setObjectName(QStringLiteral("Form1"));
  installChannelSinks();
  buildControls();
  buildMenus();
  FormCreate();
  installEntryHandlers();
  installRecordHandlers();
  installTestSendHandlers();
  connectDeviceSettings();
  connectToolItems();
  installWheelGuards();
  startFreshHistory();
  // Opens with the designed client area under the menu bar, and grows at most until every
  // control shows.
  const QSize menuRoom = sizeHint() - QSize(kClientWidth, kClientHeight);
  setMaximumSize(client_->size() + menuRoom);
  resize(sizeHint());
}

TForm1::~TForm1() {
  // The stack reports a change of its clean state while it is deleted with the children.
  if (undoStack_) undoStack_->disconnect(this);
  // The receive thread reports through this window; stop it before the window goes.
  ClosePort();
  channel_.setMessageSink({});
  channel_.setDebugSink({});
}

void TForm1::refreshTitle() {
  const QString title = QString::fromStdString(state_.title());
  setWindowTitle(state_.modified ? QStringLiteral("*") + title : title);
}

void TForm1::buildControls() {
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
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  button2_->installEventFilter(this);
}

void TForm1::buildClientArea() {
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

void TForm1::buildKeyArea() {
  addLabel(client_, QStringLiteral("Label16"), {20, 8});
  for (int i = 0; i < 4; ++i) {
    const QPoint first(20, 32 + kRowPitch * i);
    addEntryNumber(client_, i + 1, first);
    addNameField(client_, 1 + i, first);
    // The second column serves only the switch contact mode: disabled and grey otherwise.
    QLineEdit* second = addNameField(client_, 126 + i, QPoint(96, first.y()));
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
    mode->setObjectName(QStringLiteral("rbJointSetting%1").arg(i + 1));
    mode->setGeometry(176, 32 + kRowPitch * i, 62, kFieldHeight);
    mode->setChecked(i == 0);
    addPicture(client_, QString::fromLatin1(diagramNames[i]),
               QRect(QPoint(240, 32 + kRowPitch * i), kpx::pictures::kContactDiagramSize),
               kpx::pictures::contactDiagram(diagrams[i]));
  }
}

void TForm1::buildTransmissionSettings() {
  addLabel(client_, QStringLiteral("Label62"), {332, 8});
  const char* labels[] = {"Label31", "Label21", "Label22", "Label23"};
  for (int i = 0; i < 4; ++i) addLabel(client_, QString::fromLatin1(labels[i]), {332, 36 + kRowPitch * i});
  addList(client_, QStringLiteral("ComboBox8"), {364, 32}, kComboWidth, baudItems());
  addList(client_, QStringLiteral("ComboBox5"), {364, 56}, kComboWidth, {});
  addList(client_, QStringLiteral("ComboBox6"), {364, 80}, kComboWidth, {"8 bits", "7 bits"});
  addList(client_, QStringLiteral("ComboBox7"), {364, 104}, kComboWidth, {"2 bits", "1 bit"});
}

void TForm1::buildPictures() {
  // One keypad picture per layout, shown when a layout is applied; the marker lies on top of them.
  for (const int keys : {3, 6, 8, 9, 12}) {
    QLabel* keypad = addPicture(client_, QStringLiteral("p%1k").arg(keys), QRect(QPoint(460, 0), kpx::pictures::kKeypadSize),
                                kpx::pictures::keypad(keys));
    keypad->setVisible(false);
  }
  QLabel* marker = addPicture(client_, QStringLiteral("Image3"), QRect(QPoint(668, 0), kpx::pictures::kKeyMarkerSize),
                              kpx::pictures::keyMarker());
  marker->setScaledContents(true);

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

void TForm1::buildLinkArea() {
  addLabel(client_, QStringLiteral("Label17"), {20, 144});
  // Entries 4..27 fill six columns of four, down each column.
  for (int entry = 4; entry < 28; ++entry) {
    const int column = (entry - 4) / 4;
    const int row = (entry - 4) % 4;
    const QPoint at(20 + 80 * column, 168 + kRowPitch * row);
    addEntryNumber(client_, entry + 1, at);
    addNameField(client_, entry + 1, at);
  }
}

void TForm1::buildCellRows() {
  addLabel(client_, QStringLiteral("lblTx"), {20, 288}, QStringLiteral("TX"));
  addLabel(client_, QStringLiteral("lblTxBytes"), {20, 304}, QStringLiteral("Bytes"));
  addLabel(client_, QStringLiteral("lblTxData"), {76, 304}, QStringLiteral("Data"));
  addCell(client_, 33, {20, 320});
  for (int j = 0; j < 45; ++j) addCell(client_, 34 + j, {76 + kCellPitch * (j % 15), 320 + kRowPitch * (j / 15)});

  addCheckBox(client_, QStringLiteral("CheckBox1"), {20, 400}, 80, QStringLiteral("RX / UP"));
  addLabel(client_, QStringLiteral("lblRxBytes"), {20, 424}, QStringLiteral("Bytes"));
  addLabel(client_, QStringLiteral("lblRxData"), {76, 424}, QStringLiteral("Data"));
  addLabel(client_, QStringLiteral("Label61"), {564, 424});
  addCell(client_, 81, {20, 440});
  addCell(client_, 102, {20, 464});
  for (int j = 0; j < 15; ++j) {
    addCell(client_, 82 + j, {76 + kCellPitch * j, 440});
    addCell(client_, 103 + j, {76 + kCellPitch * j, 464});
  }
  addCell(client_, 100, {564, 440}, kNameFieldWidth);
  addCell(client_, 150, {564, 464}, kNameFieldWidth);
}

void TForm1::buildScheduleAndButtons() {
  addLabel(client_, QStringLiteral("Label63"), {20, 496});
  addLabel(client_, QStringLiteral("Label69"), {260, 496});
  addLabel(client_, QStringLiteral("Label29"), {20, 520});
  addLabel(client_, QStringLiteral("Label30"), {116, 520});
  addLabel(client_, QStringLiteral("Label68"), {260, 520});
  addLabel(client_, QStringLiteral("Label70"), {356, 520});
  addCell(client_, 151, {48, 516}, kNameFieldWidth);
  addCell(client_, 152, {144, 516}, kNameFieldWidth);
  addCell(client_, 161, {292, 516}, kNameFieldWidth);
  addCell(client_, 154, {388, 516}, kNameFieldWidth);
  addButton(client_, QStringLiteral("Button1"), QRect(QPoint(492, 516), kButtonSize));
  button2_ = addButton(client_, QStringLiteral("Button2"), QRect(QPoint(564, 516), kButtonSize));
}

void TForm1::buildBeyondRight() {
  for (int i = 0; i < 4; ++i) {
    const QPoint at(868, 80 + kRowPitch * i);
    addEntryNumber(client_, 29 + i, at);
    addNameField(client_, 29 + i, at);
  }
  addLabel(client_, QStringLiteral("lblTestBaud"), {756, 240}, QStringLiteral("鮑率 "));
  addList(client_, QStringLiteral("ComboBox1"), {788, 240}, kComboWidth, baudItems());
}

void TForm1::buildBeyondBelow() {
  addLabel(client_, QStringLiteral("lblKeyDigits"), {164, 584}, QStringLiteral("按鍵數位:     "));
  addLabel(client_, QStringLiteral("Label7"), {232, 584})->resize(30, 16);

  // Further entries: four rows, x from 16 in steps of 72.
  const auto nameRow = [this](int firstNumber, int count, int firstColumn, int y) {
    for (int j = 0; j < count; ++j) addNameField(client_, firstNumber + j, {16 + 72 * (firstColumn + j), y});
  };
  addNameField(client_, 97, {16, 604});
  nameRow(119, 7, 1, 604);
  nameRow(130, 4, 4, 632);
  nameRow(134, 8, 0, 660);
  nameRow(142, 8, 0, 688);

  const char* valueLabels[] = {"1 ON", "OFF", "2 ON"};
  const char* valueLabelNames[] = {"lblOnValue1", "lblOffValue", "lblOnValue2"};
  for (int i = 0; i < 3; ++i) {
    addLabel(client_, QString::fromLatin1(valueLabelNames[i]), {588, 640 + 28 * i}, QString::fromLatin1(valueLabels[i]));
    addField(client_, 183 + i, {620, 636 + 28 * i}, kValueWidth);
  }

  addLabel(client_, QStringLiteral("lblTxOutput"), {16, 728}, QStringLiteral("TX輸出設定欄位:      "));
  addLabel(client_, QStringLiteral("Label8"), {132, 720})->resize(30, 16);
  addLabel(client_, QStringLiteral("lblSendMode"), {268, 732}, QStringLiteral("發射方式"));
  addList(client_, QStringLiteral("ComboBox3"), {332, 728}, 145, sendModeItems());
  addLabel(client_, QStringLiteral("lblReadValue"), {548, 732}, QStringLiteral("讀取值設定"));
  addField(client_, 98, {16, 744}, kCellWidth)->setReadOnly(true);
  addCheckBox(client_, QStringLiteral("CheckBox2"), {0, 764}, 97, QStringLiteral("TX 16"));
  addCheckBox(client_, QStringLiteral("CheckBox3"), {0, 796}, 97, QStringLiteral("TX 32"));
  addCheckBox(client_, QStringLiteral("CheckBox4"), {548, 764}, 45, QStringLiteral("+"));
  addCheckBox(client_, QStringLiteral("CheckBox5"), {596, 764}, 45, QStringLiteral("-"));
  addCell(client_, 79, {464, 792});
  addCell(client_, 80, {496, 792});
  addList(client_, QStringLiteral("ComboBox4"), {548, 792}, 65, readValueItems());

  addLabel(client_, QStringLiteral("lblRxReturn"), {16, 820}, QStringLiteral("RX回傳設定欄位:      "));
  addLabel(client_, QStringLiteral("lblRxTime"), {548, 820}, QStringLiteral("時間 "));
  addLabel(client_, QStringLiteral("lblRxKey"), {612, 820}, QStringLiteral("按鍵"));
  addCell(client_, 99, {536, 836}, kValueWidth);
  addCell(client_, 101, {536, 868}, kValueWidth);

  addLabel(client_, QStringLiteral("lblSchedule"), {16, 888}, QStringLiteral("排程設定:    "));
  addLabel(client_, QStringLiteral("lblScheduleTime"), {16, 912}, QStringLiteral("時間 "));
  addLabel(client_, QStringLiteral("lblScheduleKey"), {16, 940}, QStringLiteral("按鍵"));
  const int timeRow[] = {153, 155, 156, 157, 159, 160};
  const int keyRow[] = {162, 163, 164, 165, 166};
  for (int j = 0; j < 6; ++j) addCell(client_, timeRow[j], {48 + 48 * j, 908}, kValueWidth);
  for (int j = 0; j < 5; ++j) addCell(client_, keyRow[j], {48 + 48 * j, 936}, kValueWidth);

  addButton(client_, QStringLiteral("Button3"), QRect(QPoint(588, 916), kButtonSize), QStringLiteral("發"));
  addLabel(client_, QStringLiteral("lblResult"), {588, 948}, QStringLiteral("結果:  "));
  showWholeTextAsTooltip(addField(client_, 118, {624, 944}, kValueWidth));
}

void TForm1::buildHidden() {
  // The relay setting is kept in the record but not offered on screen.
  addLabel(client_, QStringLiteral("Label3"), {564, 304})->setVisible(false);
  addList(client_, QStringLiteral("ComboBox2"), {564, 320}, 97,
          {"無", "一 ON", "一 OFF", "二 ON", "二 OFF", "一 ON 二 OFF", "一 OFF 二 ON", "連動式 ON", "連動式 OFF"})
      ->setVisible(false);
  addLabel(client_, QStringLiteral("Label71"), {564, 348})->setVisible(false);
  addCell(client_, 158, {564, 368}, kNameFieldWidth)->setVisible(false);
}

void TForm1::fitClientToControls() {
  // The scroll range reaches the farthest visible control, as the form's automatic scrolling does.
  const QRect used = client_->childrenRect().united(QRect(0, 0, kClientWidth, kClientHeight));
  client_->setFixedSize(used.right() + 1 + kScrollMargin, used.bottom() + 1 + kScrollMargin);
  // Enlarged to that extent, the window shows every control without scroll bars.
  centralWidget()->setMaximumSize(client_->size());
}

void TForm1::buildMessagePanel() {
  panel_ = new MessagePanel(centralWidget());
  panel_->setObjectName(QStringLiteral("Panel1"));
  panel_->setAutoFillBackground(true);
  auto* grid = qobject_cast<QGridLayout*>(centralWidget()->layout());
  grid->addWidget(panel_, 0, 0);
  panel_->raise();

  image4_ = new QLabel(panel_);
  image4_->setObjectName(QStringLiteral("Image4"));
  image4_->setAlignment(Qt::AlignCenter);
  image4_->setPixmap(kpx::pictures::devicePhoto(QSize(kClientWidth, kClientHeight)));
  auto* panelGrid = new QGridLayout(panel_);
  panelGrid->setContentsMargins(0, 0, 0, 0);
  panelGrid->addWidget(image4_, 0, 0);

  label64_ = new PanelMessageLabel(panel_);
  label64_->setObjectName(QStringLiteral("Label64"));
  label64_->setAlignment(Qt::AlignCenter);
  label64_->setMargin(10);
  QFont font = label64_->font();
  font.setPixelSize(18);
  font.setBold(true);
  label64_->setFont(font);
  label64_->raise();
}

// --- Creation steps ----------------------------------------------------------

void TForm1::FormCreate() {
  // Selection, modes, flags, file name, model tag and the key table (all 0, then bytes 2..108 FF).
  state_ = kpx::EditorState{};
  buildFieldLists();
  selectStartItems();
  restoreRememberedPort();
  OpenPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
  state_.fileName = std::string(kpx::kDefaultFileName);
  state_.titlePrefix = std::string(kpx::kTitlePrefix);
  refreshTitle();
  showStartPanel();
  disableStartMenuItems();
  setRunTimeCaptions();
  fillParityList();
  setCaption(findChild<QAction*>(QStringLiteral("menuNewFile")), QStringLiteral("開新檔案(&N)"));
  state_.deviceIdentity = std::string(kpx::kDeviceIdentity);
}

void TForm1::buildFieldLists() {
  for (int record = 0; record < static_cast<int>(kpx::kRecordCount); ++record) {
    nameFields_[record] = client_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(nameFieldNumber(record)));
    Q_ASSERT(nameFields_[record]);
    showWholeTextAsTooltip(nameFields_[record]);
  }
  for (int k = 0; k < kpx::cell::kCount; ++k) {
    dataCells_[k] = client_->findChild<kpx::CellEdit*>(QStringLiteral("Edit%1").arg(dataCellNumber(k)));
    Q_ASSERT(dataCells_[k]);
    // Cells of the chain take upper-case hex digits; the cells after it keep the normal case.
    dataCells_[k]->setUpperCase(k < kpx::cell::kChainLength);
  }
  // Each name field's tab position is its record index.
  for (std::size_t i = 1; i < nameFields_.size(); ++i) setTabOrder(nameFields_[i - 1], nameFields_[i]);
}

void TForm1::selectStartItems() {
  const struct {
    const char* list;
    int index;
  } selections[] = {{"ComboBox1", 5}, {"ComboBox2", 0}, {"ComboBox3", 1}, {"ComboBox4", -1},
                    {"ComboBox6", 0}, {"ComboBox7", 1}, {"ComboBox8", 5}};
  for (const auto& s : selections)
    if (auto* list = client_->findChild<QComboBox*>(QString::fromLatin1(s.list))) list->setCurrentIndex(s.index);
}

void TForm1::showStartPanel() {
  panel_->show();
  label64_->clear();
  label64_->adjustSize();
}

void TForm1::setRunTimeCaptions() {
  for (const Caption& caption : kRunTimeCaptions) {
    const QString name = QString::fromLatin1(caption.control);
    QObject* control = findChild<QAction*>(name);
    if (!control) control = client_->findChild<QWidget*>(name);
    Q_ASSERT(control);
    if (control) setCaption(control, QString::fromUtf8(caption.text));
  }
}

void TForm1::fillParityList() {
  if (auto* parity = client_->findChild<QComboBox*>(QStringLiteral("ComboBox5"))) {
    parity->addItems({QStringLiteral("無 (None)"), QStringLiteral("奇數 (Odd)"), QStringLiteral("偶數 (Even)")});
    parity->setCurrentIndex(0);
  }
}
