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

QString fromCp950(const std::string& bytes) { return QString::fromStdString(kpx::text::fromCp950(bytes)); }

}  // namespace

void MainWindow::showRecord() {
  const kpx::editing::ShownRecord shown = kpx::editing::showRecord(state_);

  for (std::size_t i = 0; i < shown.names.size(); ++i) nameFields_[i]->setText(fromCp950(shown.names[i]));
  for (int k = 0; k < kpx::cell::kCount; ++k)
    dataCells_[k]->setText(QString::fromStdString(kpx::text::cellText(shown.cells[k])));

  if (shown.recordSelected) {
    if (shown.serialFormatText) serialFormatField_->setText(QString::fromStdString(*shown.serialFormatText));
    for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) optionBoxes_[i]->setChecked(shown.checks[i]);
    // An entry number beyond a list leaves it without a selection.
    kpx::forms::selectItem(relayList_, shown.relayItem);
    kpx::forms::selectItem(sendModeList_, shown.sendModeItem);
    kpx::forms::selectItem(readValueList_, shown.readValueItem);
    const QString number = QString::fromStdString(shown.numberText);
    for (QLabel* label : entryNumberLabels_) label->setText(number);
    valueFields_[0]->setText(QString::fromStdString(shown.onValue1Text));
    valueFields_[1]->setText(QString::fromStdString(shown.offValueText));
    valueFields_[2]->setText(QString::fromStdString(shown.onValue2Text));
  }

  for (QLabel* led : ledLabels_) led->setVisible(shown.ledLabelsVisible);
  for (int i = 0; i < kpx::editing::kLedLabelCount; ++i) {
    QLabel* led = ledLabels_[i];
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
  const TransferListIndexes lists = transferListIndexes();
  in.baudIndex = lists.baud;
  in.parityIndex = lists.parity;
  in.dataBitsIndex = lists.dataBits;
  in.stopBitsIndex = lists.stopBits;
  in.relayItem = relayList_->currentIndex();
  in.sendModeItem = sendModeList_->currentIndex();
  in.readValueItem = readValueList_->currentIndex();
  for (int i = 0; i < kpx::editing::kCheckBoxCount; ++i) in.checks[i] = optionBoxes_[i]->isChecked();
  const kpx::ValueFieldTexts values = valueFieldTexts();
  in.onValue1 = values.onValue1.toStdString();
  in.offValue = values.offValue.toStdString();
  in.onValue2 = values.onValue2.toStdString();
  return in;
}

MainWindow::TransferListIndexes MainWindow::transferListIndexes() const {
  return {transferLists_[0]->currentIndex(), transferLists_[1]->currentIndex(), transferLists_[2]->currentIndex(),
          transferLists_[3]->currentIndex()};
}

kpx::ValueFieldTexts MainWindow::valueFieldTexts() const {
  return {valueFields_[0]->text(), valueFields_[1]->text(), valueFields_[2]->text()};
}

QString MainWindow::testBaudText() const {
  const int index = testBaudList_->currentIndex();
  return index >= 0 ? testBaudList_->itemText(index) : QString();
}

void MainWindow::setCellText(int k, const QString& text) {
  if (k >= 0 && k < kpx::cell::kCount) dataCells_[static_cast<std::size_t>(k)]->setText(text);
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
      if (result.cell >= 0 && result.cell < kpx::cell::kCount) dataCells_[result.cell]->setFocus(Qt::OtherFocusReason);
      else if (result.cell >= kpx::editing::kOnValue1Field && result.cell <= kpx::editing::kOnValue2Field)
        valueFields_[static_cast<std::size_t>(result.cell - kpx::editing::kOnValue1Field)]->setFocus(Qt::OtherFocusReason);
      return;
    }
    case kpx::editing::StoreOutcome::Stored:
      showRecord();
      return;
  }
}
