// The transfer settings view: built, repainted from the settings block, and the user's choices told.
#include "editor/views/transfer_settings_view.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/form_controls.h"
#include "document/entry_fields.h"
#include "document/record_editing.h"
#include "editor/views/window_controls.h"
#include "session/list_captions.h"
#include "session/edit_session.h"
#include "session/project.h"

namespace kpx {

TransferSettingsView::TransferSettingsView(QWidget* client, const session::Project& project,
                                           session::EditSession& session, QObject* parent)
    : QObject(parent), client_(client), project_(project), session_(session) {
  connect(&project_, &session::Project::settingsChanged, this, &TransferSettingsView::showSettings);
  connect(&project_, &session::Project::reset, this, &TransferSettingsView::showSettings);
}

void TransferSettingsView::buildTransferLists() {
  forms::addLabel(client_, QStringLiteral("Label62"), {332, 8});
  const char* labels[] = {"Label31", "Label21", "Label22", "Label23"};
  for (int i = 0; i < 4; ++i) forms::addLabel(client_, QString::fromLatin1(labels[i]), {332, 36 + window::kRowPitch * i});
  const int width = window::kComboWidth;
  transferLists_ = {window::addList(client_, QStringLiteral("ComboBox8"), {364, 32}, width, session::captionsOf(fields::kBaudList)),
                    window::addList(client_, QStringLiteral("ComboBox5"), {364, 56}, width, {}),
                    window::addList(client_, QStringLiteral("ComboBox6"), {364, 80}, width, session::captionsOf(fields::kDataBitsList)),
                    window::addList(client_, QStringLiteral("ComboBox7"), {364, 104}, width, session::captionsOf(fields::kStopBitsList))};
  // Only a choice by the user rewrites the records: showing a project sets these lists from it.
  for (QComboBox* list : transferLists_) connect(list, &QComboBox::activated, this, &TransferSettingsView::transferListChosen);
}

void TransferSettingsView::buildValueFields() {
  const char* valueLabels[] = {"1 ON", "OFF", "2 ON"};
  const char* valueLabelNames[] = {"lblOnValue1", "lblOffValue", "lblOnValue2"};
  for (int i = 0; i < 3; ++i) {
    forms::addLabel(client_, QString::fromLatin1(valueLabelNames[i]), {588, 640 + 28 * i}, QString::fromLatin1(valueLabels[i]));
    QLineEdit* field = window::addField(client_, 183 + i, {620, 636 + 28 * i}, window::kValueWidth);
    valueFields_[static_cast<std::size_t>(i)] = field;
    // The three values become the project's when their field is left.
    connect(field, &QLineEdit::editingFinished, this, &TransferSettingsView::valueFieldLeft);
    // What the field holds is the session's value typing (text equal to the project's value is
    // none), so a text put there by any path is what the store and the save read.
    connect(field, &QLineEdit::textChanged, this,
            [this, i](const QString& text) {
              const project::SettingsBlock& settings = project_.settings();
              const std::int32_t values[] = {settings.onValue1, settings.offValue, settings.onValue2};
              session_.setValueTyping(i, text == QString::number(values[i]) ? std::nullopt : std::optional<QString>(text));
            });
  }
}

void TransferSettingsView::finishLists() {
  transferLists_[2]->setCurrentIndex(kStartIndexes[2]);
  transferLists_[3]->setCurrentIndex(kStartIndexes[3]);
  transferLists_[0]->setCurrentIndex(kStartIndexes[0]);
  QComboBox* parity = transferLists_[1];
  parity->addItems(session::captionsOf(fields::kParityList));
  parity->setCurrentIndex(kStartIndexes[1]);
}

void TransferSettingsView::showSettings() {
  const project::SettingsBlock& settings = project_.settings();
  // An index the list does not have leaves it without a selection.
  forms::selectItem(transferLists_[0], settings.baudIndex);
  forms::selectItem(transferLists_[1], settings.parityIndex);
  forms::selectItem(transferLists_[2], settings.dataBitsIndex);
  forms::selectItem(transferLists_[3], settings.stopBitsIndex);
  valueFields_[0]->setText(QString::number(settings.onValue1));
  valueFields_[1]->setText(QString::number(settings.offValue));
  valueFields_[2]->setText(QString::number(settings.onValue2));
}

void TransferSettingsView::focusRefusedField(int field) {
  if (field >= editing::kOnValue1Field && field <= editing::kOnValue2Field)
    valueFields_[static_cast<std::size_t>(field - editing::kOnValue1Field)]->setFocus(Qt::OtherFocusReason);
}

void TransferSettingsView::showRefusedValue(int valueField) {
  // The others keep their typing.
  const project::SettingsBlock& settings = project_.settings();
  const std::int32_t values[] = {settings.onValue1, settings.offValue, settings.onValue2};
  if (valueField >= 0 && valueField < 3) {
    valueFields_[static_cast<std::size_t>(valueField)]->setText(QString::number(values[valueField]));
    session_.setValueTyping(valueField, std::nullopt);
  }
}

void TransferSettingsView::showValueTyping(const session::ValueTyping& typing) {
  for (std::size_t i = 0; i < typing.size(); ++i)
    if (typing[i]) valueFields_[i]->setText(*typing[i]);
}

}  // namespace kpx
