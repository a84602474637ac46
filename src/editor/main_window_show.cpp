// MainWindow: the show (table and selected record into the controls) and the store (controls into the record).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "document/cp950.h"
#include "document/record_editing.h"
#include "editor/cell_edit.h"
#include "editor/form_controls.h"
#include "editor/main_window.h"

namespace {

const char* const kCheckBoxNames[kpx::editing::kCheckBoxCount] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                                                  "CheckBox5"};
const char* const kLedLabelNames[] = {"lblLed1", "lblLed2", "lblLed3", "lblLed4", "lblLedS"};

QString fromCp950(const std::string& bytes) { return QString::fromStdString(kpx::text::fromCp950(bytes)); }

}  // namespace

void MainWindow::showRecord() {
  const kpx::editing::ShownRecord shown = kpx::editing::showRecord(state_);

  for (std::size_t i = 0; i < shown.names.size(); ++i) nameFields_[i]->setText(fromCp950(shown.names[i]));
  for (int k = 0; k < kpx::cell::kCount; ++k)
    dataCells_[k]->setText(QString::fromStdString(kpx::text::cellText(shown.cells[k])));

  if (shown.recordSelected) {
    if (shown.serialFormatText) control<QLineEdit>("Edit98")->setText(QString::fromStdString(*shown.serialFormatText));
    for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) control<QCheckBox>(kCheckBoxNames[i])->setChecked(shown.checks[i]);
    // An entry number beyond a list leaves it without a selection.
    const auto select = [this](const char* name, int item) { kpx::forms::selectItem(control<QComboBox>(name), item); };
    select("ComboBox2", shown.relayItem);
    select("ComboBox3", shown.sendModeItem);
    select("ComboBox4", shown.readValueItem);
    const QString number = QString::fromStdString(shown.numberText);
    control<QLabel>("Label7")->setText(number);
    control<QLabel>("Label8")->setText(number);
    control<QLineEdit>("Edit183")->setText(QString::fromStdString(shown.onValue1Text));
    control<QLineEdit>("Edit184")->setText(QString::fromStdString(shown.offValueText));
    control<QLineEdit>("Edit185")->setText(QString::fromStdString(shown.onValue2Text));
  }

  for (const char* name : kLedLabelNames) control<QLabel>(name)->setVisible(shown.ledLabelsVisible);
  for (int i = 0; i < kpx::editing::kLedLabelCount; ++i) {
    auto* led = control<QLabel>(kLedLabelNames[i]);
    QPalette palette = led->palette();
    palette.setColor(QPalette::WindowText, shown.ledConfigured[i] ? QColor(Qt::red) : QColor(Qt::white));
    led->setPalette(palette);
  }
}

std::string MainWindow::cellBytes(int k) const {
  return kpx::text::cellBytes(dataCells_[static_cast<std::size_t>(k)]->text().toStdString());
}

kpx::editing::StoreInputs MainWindow::storeInputs() const {
  kpx::editing::StoreInputs in;
  for (int k = 0; k < kpx::cell::kCount; ++k) in.cells[k] = cellBytes(k);
  in.baudIndex = control<QComboBox>("ComboBox8")->currentIndex();
  in.parityIndex = control<QComboBox>("ComboBox5")->currentIndex();
  in.dataBitsIndex = control<QComboBox>("ComboBox6")->currentIndex();
  in.stopBitsIndex = control<QComboBox>("ComboBox7")->currentIndex();
  in.relayItem = control<QComboBox>("ComboBox2")->currentIndex();
  in.sendModeItem = control<QComboBox>("ComboBox3")->currentIndex();
  in.readValueItem = control<QComboBox>("ComboBox4")->currentIndex();
  for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) in.checks[i] = control<QCheckBox>(kCheckBoxNames[i])->isChecked();
  in.onValue1 = control<QLineEdit>("Edit183")->text().toStdString();
  in.offValue = control<QLineEdit>("Edit184")->text().toStdString();
  in.onValue2 = control<QLineEdit>("Edit185")->text().toStdString();
  return in;
}

void MainWindow::storeEntry() {
  kpx::editing::StoreResult result{kpx::editing::StoreOutcome::NoSelection};
  changeDocument(QStringLiteral("儲存"), [&] { result = kpx::editing::storeRecord(state_, storeInputs()); });
  switch (result.outcome) {
    case kpx::editing::StoreOutcome::NoSelection:
      return;
    case kpx::editing::StoreOutcome::BadCount:
      prompts_.message(QStringLiteral("總位元組數錯誤，請輸入正確的數值"), QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      return;
    case kpx::editing::StoreOutcome::MalformedHexCell:
      prompts_.message(QStringLiteral("「%1」的內容不是十六進位數值 (00 至 FF)，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(result.cell))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) dataCells_[result.cell]->setFocus(Qt::OtherFocusReason);
      return;
    case kpx::editing::StoreOutcome::DecimalOutOfRange: {
      prompts_.message(QStringLiteral("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(kpx::editing::cellLabel(result.cell))),
                       QStringLiteral("錯誤"), kpx::PromptIcon::Error);
      static const char* const kValueFields[] = {"Edit183", "Edit184", "Edit185"};
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) dataCells_[result.cell]->setFocus(Qt::OtherFocusReason);
      else if (result.cell >= kpx::editing::kOnValue1Field && result.cell <= kpx::editing::kOnValue2Field)
        control<QLineEdit>(kValueFields[result.cell - kpx::editing::kOnValue1Field])->setFocus(Qt::OtherFocusReason);
      return;
    }
    case kpx::editing::StoreOutcome::Stored:
      showRecord();
      return;
  }
}
