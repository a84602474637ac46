// The key area view: name fields and the DI contact mode, built and repainted.
#include "editor/views/key_area_view.h"

#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "document/cp950.h"
#include "editor/views/cell_edit.h"
#include "controls/form_controls.h"
#include "document/entry_fields.h"
#include "editor/pictures/pictures.h"
#include "editor/views/window_controls.h"
#include "session/list_captions.h"
#include "session/edit_session.h"
#include "session/project.h"

namespace kpx {

namespace {

using window::kRowPitch;

// The record whose name control EditN shows: Edit1..Edit32, Edit97, Edit119..Edit149 show records
// 0..63 in turn.
int recordOfNameField(int number) {
  // Edit1..Edit32 are records 0..31, so only the offset of one separates control number and index.
  if (number <= 32) return number - 1;
  if (number == 97) return 32;
  // The last run starts where 97 left off: Edit119 gives 33, Edit126 gives 40, the first field of
  // the second column, and Edit149 gives 63.
  return number - 119 + 33;
}

}  // namespace

// Only the references are stored and the signals connected here. The slots use the name fields and
// radio buttons without a null check, so the build functions have to run before the project or
// session emits.
KeyAreaView::KeyAreaView(QWidget* client, const session::Project& project, const session::EditSession& session,
                         QObject* parent)
    : QObject(parent), client_(client), project_(project), session_(session) {
  // The names repaint where records changed; the contact mode where the device settings did.
  connect(&project_, &session::Project::recordsChanged, this, &KeyAreaView::showNames);
  // A draft replaced without a pending name (dropped, stored, reverted) ends the rename it had.
  connect(&session_, &session::EditSession::draftReplaced, this, [this] {
    // With no pending name left, renamingField() is -1, so the repaint inside endRename() no
    // longer skips the field and puts the stored name back.
    if (!session_.draft().pendingName) endRename();
  });
  connect(&project_, &session::Project::deviceSettingsChanged, this,
          [this] { showJointSetting(project_.table().deviceSettings()[dev::kJointSetting]); });
  connect(&project_, &session::Project::reset, this, [this] {
    // The range covers the whole field array; showNames() cuts it off at kEntryCount.
    showNames(0, static_cast<int>(kRecordCount) - 1);
    showJointSetting(project_.table().deviceSettings()[dev::kJointSetting]);
  });
}

// Creates a read-only field and files it under its record index rather than in order of creation,
// so the build functions may create fields in any sequence and lookups by record still hold.
QLineEdit* KeyAreaView::addNameField(int number, QPoint at) {
  QLineEdit* field = window::addField(client_, number, at, window::kNameFieldWidth);
  field->setReadOnly(true);
  nameFields_[static_cast<std::size_t>(recordOfNameField(number))] = field;
  return field;
}

void KeyAreaView::buildKeyArea() {
  forms::addLabel(client_, QStringLiteral("Label16"), {20, 8});
  for (int i = 0; i < 4; ++i) {
    const QPoint first(20, 32 + kRowPitch * i);
    window::addEntryNumber(client_, i + 1, first);
    addNameField(1 + i, first);
    // The second column serves only the switch contact mode: disabled and grey otherwise.
    QLineEdit* second = addNameField(126 + i, QPoint(96, first.y()));
    second->setEnabled(false);
    setFieldColour(second, client_->palette().color(QPalette::Button));
  }

  forms::addLabel(client_, QStringLiteral("lblDISetting"), {180, 8}, tr("DI 接點設定"));
  // The buttons in the contact-mode list's order; button i + 1 writes the list's item i.
  const QStringList modes = session::captionsOf(fields::kContactModeList);
  const char* diagramNames[] = {"Image2", "Image5", "Image6"};
  const pictures::ContactMode diagrams[] = {pictures::ContactMode::Contact, pictures::ContactMode::ForwardReverse,
                                            pictures::ContactMode::Switch};
  // The captions, diagram names and diagrams run in parallel, so a change of order in one has to
  // be made in all three. The buttons share one parent and are therefore exclusive: checking one
  // releases the others.
  for (int i = 0; i < 3; ++i) {
    auto* mode = new QRadioButton(modes[i], client_);
    contactModeButtons_[static_cast<std::size_t>(i)] = mode;
    mode->setObjectName(QStringLiteral("rbJointSetting%1").arg(i + 1));
    mode->setGeometry(176, 32 + kRowPitch * i, 62, window::kFieldHeight);
    // The first mode is only a starting state, kept until showJointSetting() finds a button for
    // the device's value.
    mode->setChecked(i == 0);
    forms::addPicture(client_, QString::fromLatin1(diagramNames[i]),
                      QRect(QPoint(240, 32 + kRowPitch * i), pictures::kContactDiagramSize),
                      pictures::contactDiagram(diagrams[i]));
  }
}

void KeyAreaView::buildLinkArea() {
  forms::addLabel(client_, QStringLiteral("Label17"), {20, 144});
  // Entries 4..27 fill six columns of four, down each column.
  for (int entry = 4; entry < 28; ++entry) {
    // Entry 9, for example, gives column 1 and row 1, so it lands at x 100, one row pitch below
    // 168, as control Edit10.
    const int column = (entry - 4) / 4;
    const int row = (entry - 4) % 4;
    const QPoint at(20 + 80 * column, 168 + kRowPitch * row);
    window::addEntryNumber(client_, entry + 1, at);
    addNameField(entry + 1, at);
  }
}

void KeyAreaView::buildBeyondRight() {
  for (int i = 0; i < 4; ++i) {
    const QPoint at(868, 80 + kRowPitch * i);
    window::addEntryNumber(client_, 29 + i, at);
    addNameField(29 + i, at);
  }
}

void KeyAreaView::buildNameRows() {
  // Further entries: four rows, x from 16 in steps of 72.
  const auto nameRow = [this](int firstNumber, int count, int firstColumn, int y) {
    // The column sets x and the number sets the record: nameRow(119, 7, 1, 604) places
    // Edit119..Edit125, records 33..39, from x 88 to x 520.
    for (int j = 0; j < count; ++j) addNameField(firstNumber + j, {16 + 72 * (firstColumn + j), y});
  };
  addNameField(97, {16, 604});
  nameRow(119, 7, 1, 604);
  // Numbers 126..129 are left out because buildKeyArea() already placed them as the second column.
  nameRow(130, 4, 4, 632);
  nameRow(134, 8, 0, 660);
  nameRow(142, 8, 0, 688);
}

void KeyAreaView::finishNameFields() {
  for (QLineEdit* field : nameFields_) {
    // Every slot must be filled by now, so all four build functions come first; the loop and the
    // tab order below use each pointer.
    Q_ASSERT(field);
    window::showWholeTextAsTooltip(field);
    connect(field, &QLineEdit::textEdited, this, [this, field] {
      // textEdited comes from the user's typing and not from setText(), so repaints do not report
      // a rename. The field is in the list, so its index cannot match the -1 that stands for no
      // rename.
      if (fieldIndex(field) == renamingField()) emit renameEdited();
    });
  }
  // Each name field's tab position is its record index.
  for (std::size_t i = 1; i < nameFields_.size(); ++i) QWidget::setTabOrder(nameFields_[i - 1], nameFields_[i]);
}

int KeyAreaView::fieldIndex(const QObject* field) const {
  const auto it = std::find(nameFields_.begin(), nameFields_.end(), field);
  return it == nameFields_.end() ? -1 : static_cast<int>(it - nameFields_.begin());
}

// Worked out from the session on each call instead of being stored, so it follows the draft and
// the selection without a copy to keep in step.
int KeyAreaView::renamingField() const { return session_.draft().pendingName ? session_.currentIndex() : -1; }

// The index is not checked and must be a valid record. Clearing the read-only flag is also what
// lets endRename() find this field again.
void KeyAreaView::startRename(int index) {
  QLineEdit* field = nameFields_[static_cast<std::size_t>(index)];
  setFieldColour(field, QColor(Qt::cyan));
  field->setReadOnly(false);
}

// Looks for editable fields instead of asking for the current index, so a field is still closed
// after the selection has moved on. The draft's pending name should be gone first, or showNames()
// skips the field and the typed text stays.
void KeyAreaView::endRename() {
  for (std::size_t i = 0; i < nameFields_.size(); ++i) {
    if (nameFields_[i]->isReadOnly()) continue;
    nameFields_[i]->setReadOnly(true);
    showNames(static_cast<int>(i), static_cast<int>(i));
  }
}

void KeyAreaView::showNames(int first, int last) {
  const KeyTable& table = project_.table();
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(kEntryCount); ++i) {
    // A name being typed stays as the user has it.
    if (i == renamingField()) continue;
    // An entry not in use shows an empty field; its record is not read.
    const bool inUse = table.inUse(static_cast<std::size_t>(i));
    const std::string name = inUse ? std::string(recordName(table.record(static_cast<std::size_t>(i)))) : std::string();
    nameFields_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(text::fromCp950(name)));
  }
}

void KeyAreaView::showJointSetting(std::uint8_t jointSetting) {
  const int position = fields::positionOfValue(fields::kContactModeList, jointSetting);
  // The buttons and the second column then keep the state they had.
  if (position < 0) return;  // names no button: none is turned on
  // Positions count from 0 and buttons from 1.
  contactModeButton(position + 1)->setChecked(true);
  const bool switchMode = jointSetting == dev::kJointSwitch;
  for (int i = kSecondColumnFirst; i < kSecondColumnFirst + kSecondColumnCount; ++i) {
    QLineEdit* field = nameFields_[static_cast<std::size_t>(i)];
    field->setEnabled(switchMode);
    // The selected field keeps its highlight; only its enabled state follows the mode.
    if (i != session_.currentIndex())
      setFieldColour(field, switchMode ? QColor(Qt::white) : client_->palette().color(QPalette::Button));
  }
}

// Paints in layers, each over the last: all fields, then the second column, then the selected one.
// It also makes every field read-only, so startRename() has to come after it.
void KeyAreaView::showSelectionColours(int selected) {
  const QColor window = client_->palette().color(QPalette::Base);
  for (QLineEdit* name : nameFields_) {
    setFieldColour(name, window);
    name->setReadOnly(true);
  }
  // The mode is read from the third button, not from the project, so the colours match what
  // showJointSetting() last put on screen.
  const bool switchMode = contactModeButton(3)->isChecked();
  for (int i = kSecondColumnFirst; i < kSecondColumnFirst + kSecondColumnCount; ++i)
    setFieldColour(nameFields_[static_cast<std::size_t>(i)], switchMode ? window : client_->palette().color(QPalette::Button));
  // A selection outside the records, such as -1, leaves no field highlighted.
  if (selected >= 0 && selected < static_cast<int>(kRecordCount))
    setFieldColour(nameFields_[static_cast<std::size_t>(selected)], QColor(Qt::cyan));
}

}  // namespace kpx
