// The advanced settings dialog: its lists, the loop rule, and loading and storing record 63.
#include "tools/advanced_settings_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <algorithm>

#include "controls/caption_fit.h"
#include "controls/form_controls.h"
#include "document/entry_fields.h"
#include "session/list_captions.h"

namespace {

using kpx::advanced::AdvancedItems;

// Builds a fixed-size modal form of combo boxes over a private copy of one device record. Loading
// copies the record, turns it into list positions, selects them, and reads the lists back as a
// baseline. Saving compares the lists with that baseline, puts the differences into the copy,
// emits it and closes. A unit's loop list depends on its model list, so the model has to be set
// before the loop.
constexpr QSize kClientSize{365, 202};
constexpr int kFieldHeight = 21;
constexpr QSize kButtonSize{75, 25};
// Unit i has its row at 92 + 24 * i: 92, 116, 140 and 164 for four units. The last list then ends
// at 185, inside the client height of 202.
constexpr int kUnitFirstRow = 92;
constexpr int kUnitRowPitch = 24;

using kpx::forms::addButton;
using kpx::forms::addLabel;
using kpx::forms::selectItem;

// The form's lists show twelve items before they scroll.
QComboBox* addList(QWidget* parent, const QString& name, QRect geometry) {
  QComboBox* list = kpx::forms::addList(parent, name, geometry);
  list->setMaxVisibleItems(12);
  return list;
}

// "0 (00)" .. "31 (1F)": the IDs of the field table's ID list in decimal and in hex, as designed.
QStringList numberedIds() {
  QStringList items;
  for (const kpx::fields::Item& id : kpx::fields::kDeviceIdList.items)
    items << QStringLiteral("%1 (%2)").arg(id.value).arg(id.value, 2, 16, QLatin1Char('0')).toUpper();
  return items;
}

// The caption item, then the field table's LED models.
QStringList modelItems() {
  return QStringList{AdvancedSettingsDialog::tr("型號")} + kpx::session::captionsOf(kpx::fields::kLedModelList);
}

// The caption item, then the first `loops` loops of the field table's loop list (1, 2 ... 10).
QStringList loopItems(int loops) {
  QStringList items{AdvancedSettingsDialog::tr("迴路")};
  const QStringList numbers = kpx::session::captionsOf(kpx::fields::kLoopList);
  items << numbers.mid(0, loops);
  return items;
}

}  // namespace

AdvancedSettingsDialog::AdvancedSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AdvancedSettingsDialog"));
  setWindowTitle(tr("進階設定"));
  setFixedSize(kClientSize);
  setModal(true);
  buildControls();
  kpx::forms::fitDialogToCaptions(*this, kClientSize);
}

void AdvancedSettingsDialog::buildControls() {
  addLabel(this, QString(), {12, 16}, tr("ID 設定"));
  idSetting_ = addList(this, QStringLiteral("cmbIdSetting"), {72, 12, 84, kFieldHeight});
  addLabel(this, QString(), {184, 16}, tr("鎖鍵設定"));
  lockSetting_ = addList(this, QStringLiteral("cmbLockSetting"), {252, 12, 100, kFieldHeight});
  addLabel(this, QString(), {12, 44}, tr("LED 功能"));
  ledFunc_ = addList(this, QStringLiteral("cmbLedFunc"), {72, 40, 84, kFieldHeight});
  addLabel(this, QString(), {184, 44}, tr("LED 顯示"));
  ledDisplay_ = addList(this, QStringLiteral("cmbLedDisplay"), {252, 40, 100, kFieldHeight});

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(12, 68, kClientSize.width() - 24, 2);
  addLabel(this, QString(), {12, 74}, tr("燈號設定"));

  idSetting_->addItem(tr("無"));
  idSetting_->addItems(numberedIds());
  lockSetting_->addItems(kpx::session::captionsOf(kpx::fields::kOnOffList));
  ledFunc_->addItems(kpx::session::captionsOf(kpx::fields::kOnOffList));
  ledDisplay_->addItems(kpx::session::captionsOf(kpx::fields::kLedDisplayList));

  for (std::size_t i = 0; i < kUnits; ++i) {
    const int unit = static_cast<int>(i) + 1;
    const int y = kUnitFirstRow + kUnitRowPitch * static_cast<int>(i);
    addLabel(this, QString(), {18, y + 4}, QString::number(unit));
    QComboBox* model = addList(this, QStringLiteral("cmbLed%1Model").arg(unit), {32, y, 96, kFieldHeight});
    model->addItems(modelItems());
    QComboBox* id = addList(this, QStringLiteral("cmbLed%1Id").arg(unit), {134, y, 72, kFieldHeight});
    id->addItem(tr("ID"));
    id->addItems(numberedIds());
    QComboBox* loop = addList(this, QStringLiteral("cmbLed%1Loop").arg(unit), {212, y, 56, kFieldHeight});
    loop->addItems(loopItems(1));
    ledModels_[i] = model;
    ledIds_[i] = id;
    ledLoops_[i] = loop;
  }
  for (std::size_t i = 0; i < kUnits; ++i) {
    // Any change of a model, by the user or by a load, keeps the unit's loop list to that model.
    connect(ledModels_[i], &QComboBox::currentIndexChanged, this, [this, i] { ledModelChanged(i); });
  }
  for (QComboBox* list : {idSetting_, lockSetting_, ledFunc_, ledDisplay_}) list->setCurrentIndex(0);

  const auto buttonAt = [](int top) { return QRect(QPoint(280, top), kButtonSize); };
  connect(addButton(this, QStringLiteral("btnDefaultValue"), buttonAt(kUnitFirstRow), tr("預設值")),
          &QPushButton::clicked, this, [this] { restoreDefaults(); });
  connect(addButton(this, QStringLiteral("btnSave"), buttonAt(132), tr("儲存")), &QPushButton::clicked,
          this, [this] { saveSettings(); });
  connect(addButton(this, QStringLiteral("btnCancel"), buttonAt(164), tr("取消")), &QPushButton::clicked,
          this, [this] { discardChanges(); });
}

void AdvancedSettingsDialog::applyLoopRule(QComboBox* loopList, int modelItem) {
  // The model list's first item is its caption; the others are the table's models in list order.
  const kpx::fields::Item* model = kpx::fields::itemAt(kpx::fields::kLedModelList, modelItem - 1);
  const int loops = kpx::advanced::loopsOfModel(model ? std::string_view(model->caption) : std::string_view());
  loopList->clear();
  loopList->addItems(loopItems(loops));
  loopList->setCurrentIndex(0);
}

void AdvancedSettingsDialog::ledModelChanged(std::size_t unit) {
  if (unit >= kUnits) return;
  applyLoopRule(ledLoops_[unit], ledModels_[unit]->currentIndex());
  // A translated caption item may need a wider list.
  kpx::forms::fitDialogToCaptions(*this, kClientSize);
}

void AdvancedSettingsDialog::loadDeviceSettings(kpx::ConstRecordSpan deviceSettings) {
  // std::copy does not check the destination, so the span must not be longer than buffer_.
  std::copy(deviceSettings.begin(), deviceSettings.end(), buffer_.begin());
  const AdvancedItems items = kpx::advanced::itemsOfDeviceSettings(buffer_);
  for (std::size_t i = 0; i < kUnits; ++i) {
    selectItem(ledModels_[i], items.units[i].model);
    // Called directly because Qt sends no signal when the model index stays the same, as when two
    // loads carry the same model. It must run before the loop is selected, since the rebuild
    // resets that list to its heading.
    ledModelChanged(i);
    selectItem(ledIds_[i], items.units[i].id);
    // A mask the model's loop list does not reach shows no loop.
    selectItem(ledLoops_[i], items.units[i].loop);
  }
  selectItem(idSetting_, items.idSetting);
  selectItem(lockSetting_, items.lock);
  selectItem(ledFunc_, items.ledFunction);
  selectItem(ledDisplay_, items.ledDisplay);
  // The baseline comes from the lists, not from `items`. If the record asks for loop 3 and the
  // list ends at 2, the position actually shown is stored, so an untouched list does not count as
  // changed on saving.
  shownItems_ = itemsOfLists();
}

// These are plain list positions, headings included; a list with no selection gives -1.
AdvancedItems AdvancedSettingsDialog::itemsOfLists() const {
  AdvancedItems items;
  for (std::size_t i = 0; i < kUnits; ++i)
    items.units[i] = {ledModels_[i]->currentIndex(), ledIds_[i]->currentIndex(), ledLoops_[i]->currentIndex()};
  items.idSetting = idSetting_->currentIndex();
  items.lock = lockSetting_->currentIndex();
  items.ledFunction = ledFunc_->currentIndex();
  items.ledDisplay = ledDisplay_->currentIndex();
  return items;
}

void AdvancedSettingsDialog::saveSettings() {
  // Only what the user changed is written: a list that could not show the record's value keeps it.
  kpx::advanced::writeChangedSettings(buffer_, shownItems_, itemsOfLists());
  // Emitted on every save, even when no list moved. Directly connected receivers run before the
  // dialog closes.
  emit settingsAccepted(buffer_);
  accept();
}

// Nothing has to be undone, because list changes reach buffer_ only in saveSettings. The lists
// keep their moved positions until the next load.
void AdvancedSettingsDialog::discardChanges() { reject(); }

// Moves the lists but leaves buffer_ and shownItems_ alone. On saving, a list loaded at position 3
// therefore counts as changed to 0, while one whose baseline was already 0 counts as unchanged.
void AdvancedSettingsDialog::restoreDefaults() {
  for (std::size_t i = 0; i < kUnits; ++i) {
    ledModels_[i]->setCurrentIndex(0);
    ledIds_[i]->setCurrentIndex(0);
    ledLoops_[i]->setCurrentIndex(0);
    // The model may already have been at index 0, in which case no signal came; this call rebuilds
    // the loop list in that case too.
    ledModelChanged(i);
  }
  idSetting_->setCurrentIndex(0);
  ledDisplay_->setCurrentIndex(0);
  ledFunc_->setCurrentIndex(0);
  lockSetting_->setCurrentIndex(0);
}
