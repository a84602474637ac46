// The entry serial dialog and the baud-rate dialog of the console (Simplified Chinese texts).
#include "tools/serial_settings_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <iterator>
#include <string_view>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "controls/prompts.h"
#include "document/entry_fields.h"
#include "document/record_editing.h"
#include "serial/posix_port.h"
#include "session/port_access.h"
#include "session/list_captions.h"

namespace kpx {
namespace {

// Two modal dialogs share one form with four lists and two buttons. One shows an entry's packed
// serial format whenever it is opened and, on saving, emits the byte rebuilt from the lists. The
// other closes the port and reopens it with the chosen settings. Both work with list positions
// rather than texts, so the item order and the index constants must change together.
constexpr QSize kClientSize{261, 195};
constexpr int kLabelLeft = 56;
constexpr int kListLeft = 92;
constexpr QSize kListSize{85, 21};
constexpr int kFirstRow = 16;
// Lists start at 16 + 28 * row, giving 16, 44, 72 and 100 for the four rows; their labels start at
// 20, 48, 76 and 104.
constexpr int kRowPitch = 28;
constexpr int kLabelDrop = 4;  // labels sit 4 pixels below their list's top
constexpr QSize kButtonSize{81, 25};
constexpr QPoint kSaveAt{48, 152};
constexpr QPoint kCancelAt{132, 152};

// The lists' places of the field table's items: the rate 19200 both dialogs start with.
int baud19200() { return session::positionOfNumber(fields::kBaudList, 19200); }

// One row per setting: a list, and left of it a label without a name.
QComboBox* addList(QWidget* parent, const QString& name, int row, const QStringList& items) {
  return forms::addList(parent, name, QRect(QPoint(kListLeft, kFirstRow + kRowPitch * row), kListSize), items);
}

void addLabel(QWidget* parent, const QString& text, int row) {
  forms::addLabel(parent, QString(), QPoint(kLabelLeft, kFirstRow + kRowPitch * row + kLabelDrop), text);
}


}  // namespace

SerialSettingsForm::SerialSettingsForm(const char* objectName, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(tr("鲍率设定"));
  setFixedSize(kClientSize);
  setModal(true);

  addLabel(this, tr("鲍率"), 0);
  addLabel(this, tr("检查"), 1);
  addLabel(this, tr("资料"), 2);
  addLabel(this, tr("停止"), 3);
  baud_ = addList(this, QStringLiteral("ComboBox2"), 0, session::captionsOf(fields::kBaudList));
  // These dialogs keep their own Simplified Chinese captions, one for each item of the field
  // table's lists in the same order; what a position means comes from the table.
  const QString parityCaptions[] = {tr("无(None)"), tr("奇数(Odd)"), tr("偶数(Even)")};
  const QString dataBitsCaptions[] = {tr("8 bits"), tr("7 bits")};
  const QString stopBitsCaptions[] = {tr("2 bits"), tr("1 bit")};
  Q_ASSERT(fields::kParityList.items.size() == std::size(parityCaptions));
  Q_ASSERT(fields::kDataBitsList.items.size() == std::size(dataBitsCaptions));
  Q_ASSERT(fields::kStopBitsList.items.size() == std::size(stopBitsCaptions));
  parity_ = addList(this, QStringLiteral("ComboBox1"), 1, QStringList(std::begin(parityCaptions), std::end(parityCaptions)));
  dataBits_ = addList(this, QStringLiteral("ComboBox3"), 2, QStringList(std::begin(dataBitsCaptions), std::end(dataBitsCaptions)));
  stopBits_ = addList(this, QStringLiteral("ComboBox4"), 3, QStringList(std::begin(stopBitsCaptions), std::end(stopBitsCaptions)));
  for (QComboBox* list : {baud_, parity_, dataBits_, stopBits_}) list->setCurrentIndex(-1);
  save_ = forms::addButton(this, QStringLiteral("Button1"), QRect(kSaveAt, kButtonSize), tr("储存"));
  cancel_ = forms::addButton(this, QStringLiteral("Button2"), QRect(kCancelAt, kButtonSize), tr("取消"));
  forms::fitDialogToCaptions(*this, kClientSize);
}

}  // namespace kpx

// --- EntrySerialDialog ---------------------------------------------------------------------------

EntrySerialDialog::EntrySerialDialog(kpx::UserPrompts& prompts, QWidget* parent)
    : SerialSettingsForm("EntrySerialDialog", parent), prompts_(prompts) {
  baudList()->setCurrentIndex(kpx::baud19200());
  connect(saveButton(), &QPushButton::clicked, this, [this] { saveEntryFormat(); });
  connect(cancelButton(), &QPushButton::clicked, this, [this] { cancel(); });
}

// Only stores the values. The lists follow at the next showing, so this has to be called before
// the dialog opens; a call while it is visible leaves them as they are.
void EntrySerialDialog::setEntry(int index, std::uint8_t serialFormat) {
  index_ = index;
  serialFormat_ = serialFormat;
}

// Turns an index outside 0 to kRecordCount - 1 into -1, which showEntryFormat and saveEntryFormat
// both take as no entry.
int EntrySerialDialog::selectedRecord() const {
  return index_ >= 0 && index_ < static_cast<int>(kpx::kRecordCount) ? index_ : -1;
}

void EntrySerialDialog::showEvent(QShowEvent* event) {
  // Filling the lists at each showing also overwrites choices left from an earlier, cancelled one.
  QDialog::showEvent(event);
  // Restoring the window from the task bar is no new showing.
  if (!event->spontaneous()) showEntryFormat();
}

void EntrySerialDialog::showEntryFormat() {
  const int record = selectedRecord();
  if (record < 0) return;
  const auto items = kpx::editing::serialFormatItemsOf(serialFormat_);
  kpx::forms::selectItem(baudList(), items.baudIndex);
  // Parity code 1 is never written; the list then keeps what it showed.
  if (items.parityIndex) kpx::forms::selectItem(parityList(), *items.parityIndex);
  kpx::forms::selectItem(dataBitsList(), items.dataBitsIndex);
  kpx::forms::selectItem(stopBitsList(), items.stopBitsIndex);
  baudList()->setFocus(Qt::OtherFocusReason);
}

void EntrySerialDialog::saveEntryFormat() {
  if (baudList()->currentIndex() < 0) {
    prompts_.message(tr("请选择鲍率"), tr("Error"), kpx::PromptIcon::None);
    return;
  }
  const int record = selectedRecord();
  if (record >= 0) {
    const std::uint8_t format = kpx::editing::serialFormatOf(baudList()->currentIndex(), parityList()->currentIndex(),
                                                             dataBitsList()->currentIndex(), stopBitsList()->currentIndex());
    emit formatAccepted(record, format);
  }
  accept();
}

void EntrySerialDialog::cancel() { reject(); }

// --- BaudDialog ----------------------------------------------------------------------------------

BaudDialog::BaudDialog(kpx::session::PortAccess& port, QWidget* parent)
    : SerialSettingsForm("BaudDialog", parent), port_(port) {
  baudList()->setCurrentIndex(kpx::baud19200());
  // No parity, 8 data bits, 1 stop bit.
  parityList()->setCurrentIndex(kpx::fields::positionOfValue(kpx::fields::kParityList, 0));
  dataBitsList()->setCurrentIndex(kpx::session::positionOfNumber(kpx::fields::kDataBitsList, 8));
  stopBitsList()->setCurrentIndex(kpx::session::positionOfNumber(kpx::fields::kStopBitsList, 1));
  connect(saveButton(), &QPushButton::clicked, this, [this] { applyBaud(); });
  connect(cancelButton(), &QPushButton::clicked, this, [this] { cancel(); });
}

void BaudDialog::applyBaud() {
  using namespace kpx;
  const fields::Item* baud = fields::itemAt(fields::kBaudList, baudList()->currentIndex());
  // The rate itself, not the list's caption: the console shows it and reads it back as a number.
  emit baudTextChosen(baud ? QString::number(baud->number) : QString());
  port_.closePort();

  // A list without a selection gives 8 data bits, no parity and 1 stop bit.
  const fields::Item* dataBits = fields::itemAt(fields::kDataBitsList, dataBitsList()->currentIndex());
  const std::uint8_t byteSize = dataBits && dataBits->number == 7 ? 7 : 8;
  const fields::Item* parityItem = fields::itemAt(fields::kParityList, parityList()->currentIndex());
  const std::string_view parityName = parityItem ? parityItem->name : "none";
  const std::uint8_t parity = parityName == "odd" ? serial::kParityOdd : parityName == "even" ? serial::kParityEven : serial::kParityNone;
  const fields::Item* stopItem = fields::itemAt(fields::kStopBitsList, stopBitsList()->currentIndex());
  const std::uint8_t stopBits = stopItem && stopItem->number == 2 ? serial::kStopTwo : serial::kStopOne;
  if (baud) port_.openPort(static_cast<std::uint32_t>(baud->number), byteSize, parity, stopBits);
  accept();
}

// Emits no baud text and leaves the port as it is.
void BaudDialog::cancel() { reject(); }
