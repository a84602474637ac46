// The cell grid view: the entry's controls built, repainted from the draft, and read into it.
#include "editor/views/cell_grid_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "document/cell_rules.h"
#include "document/entry_fields.h"
#include "editor/views/cell_edit.h"
#include "controls/form_controls.h"
#include "editor/views/window_controls.h"
#include "session/list_captions.h"
#include "session/edit_session.h"
#include "session/project.h"

namespace kpx {

namespace {

using window::kCellPitch;
using window::kCellWidth;
using window::kNameFieldWidth;
using window::kRowPitch;
using window::kValueWidth;
constexpr QSize kButtonSize{65, 25};

// The cell that control EditN shows: Edit33..Edit96, Edit99, Edit100, Edit102..Edit117, Edit101,
// Edit150, Edit151..Edit166 show cells 0..99 in turn.
int cellOfDataField(int number) {
  // The order of the tests matters: 101 must be caught before the range up to 117, which would
  // make it 65, the cell of Edit100. Worked values: 33 gives 0, 96 gives 63, 102 gives 66, 117
  // gives 81, 101 gives 82, 150 gives 83, 166 gives 99. Pass data cell numbers only: Edit98 is the
  // format field, and 98 would come out as 62, which belongs to Edit95.
  if (number <= 96) return number - 33;
  if (number == 99) return 64;
  if (number == 100) return 65;
  if (number == 101) return 82;
  if (number <= 117) return number - 102 + 66;
  return number - 150 + 83;
}

}  // namespace

// Builds no control, yet connects signals whose handlers use nearly all of them. The build
// functions and then finishCells must therefore run before the project or the session signals
// anything. The project and the session are kept by reference and must outlive the view.
CellGridView::CellGridView(QWidget* client, const session::Project& project, session::EditSession& session,
                           QObject* parent)
    : QObject(parent), client_(client), project_(project), session_(session) {
  // The entry's own bytes outside the draft (its SerialFormat) show when its record changed.
  connect(&project_, &session::Project::recordsChanged, this, [this](int first, int last) {
    // Both ends count: a change of records 10 to 12 repaints when entry 11 is selected. Only the
    // number and the format are repainted, not the draft, so typing not yet stored stays in the
    // cells.
    if (session_.currentIndex() >= first && session_.currentIndex() <= last) showSelection();
  });
  connect(&project_, &session::Project::reset, this, [this] {
    showSelection();
    showDraft();
  });
  connect(&session_, &session::EditSession::draftReplaced, this, &CellGridView::showDraft);
  connect(&session_, &session::EditSession::selectionChanged, this, &CellGridView::showSelection);
  connect(&session_, &session::EditSession::displayModeChanged, this, [this](int asciiMode) { setHexMode(asciiMode == 0); });
}

CellEdit* CellGridView::addDataCell(int number, QPoint at, int width) {
  auto* cell = new CellEdit(client_);
  cell->setObjectName(QStringLiteral("Edit%1").arg(number));
  cell->setGeometry(QRect(at, QSize(width, window::kFieldHeight)));
  // The number settles both the object name and the slot. The slot is also the index into the
  // draft's cells, so a wrong number would show and edit another cell's data.
  dataCells_[static_cast<std::size_t>(cellOfDataField(number))] = cell;
  return cell;
}

void CellGridView::buildCellRows() {
  forms::addLabel(client_, QStringLiteral("lblTx"), {20, 288}, QStringLiteral("TX"));
  forms::addLabel(client_, QStringLiteral("lblTxBytes"), {20, 304}, QStringLiteral("Bytes"));
  forms::addLabel(client_, QStringLiteral("lblTxData"), {76, 304}, QStringLiteral("Data"));
  addDataCell(33, {20, 320}, kCellWidth);
  // Three rows of fifteen, Edit34 to Edit78. For j = 17 this is Edit51, in the third column of the
  // second row, and it shows cell 18.
  for (int j = 0; j < 45; ++j) addDataCell(34 + j, {76 + kCellPitch * (j % 15), 320 + kRowPitch * (j / 15)}, kCellWidth);

  optionBoxes_[0] = window::addCheckBox(client_, QStringLiteral("CheckBox1"), {20, 400}, 80, QStringLiteral("RX / UP"));
  forms::addLabel(client_, QStringLiteral("lblRxBytes"), {20, 424}, QStringLiteral("Bytes"));
  forms::addLabel(client_, QStringLiteral("lblRxData"), {76, 424}, QStringLiteral("Data"));
  forms::addLabel(client_, QStringLiteral("Label61"), {564, 424});
  addDataCell(81, {20, 440}, kCellWidth);
  addDataCell(102, {20, 464}, kCellWidth);
  // The two rows look alike but do not follow each other in the draft: the upper one shows cells
  // 49 to 63, the lower one 67 to 81. Edit99, Edit100 and Edit102 take the cells 64 to 66 between
  // them.
  for (int j = 0; j < 15; ++j) {
    addDataCell(82 + j, {76 + kCellPitch * j, 440}, kCellWidth);
    addDataCell(103 + j, {76 + kCellPitch * j, 464}, kCellWidth);
  }
  addDataCell(100, {564, 440}, kNameFieldWidth);
  addDataCell(150, {564, 464}, kNameFieldWidth);
}

void CellGridView::buildScheduleAndButtons() {
  forms::addLabel(client_, QStringLiteral("Label63"), {20, 496});
  forms::addLabel(client_, QStringLiteral("Label69"), {260, 496});
  forms::addLabel(client_, QStringLiteral("Label29"), {20, 520});
  forms::addLabel(client_, QStringLiteral("Label30"), {116, 520});
  forms::addLabel(client_, QStringLiteral("Label68"), {260, 520});
  forms::addLabel(client_, QStringLiteral("Label70"), {356, 520});
  // Edit151 to Edit166 are spread over three functions: four of them here, Edit158 in buildHidden
  // and the other eleven in buildTxOutput.
  addDataCell(151, {48, 516}, kNameFieldWidth);
  addDataCell(152, {144, 516}, kNameFieldWidth);
  addDataCell(161, {292, 516}, kNameFieldWidth);
  addDataCell(154, {388, 516}, kNameFieldWidth);
  storeButton_ = forms::addButton(client_, QStringLiteral("Button1"), QRect(QPoint(492, 516), kButtonSize));
  clearButton_ = forms::addButton(client_, QStringLiteral("Button2"), QRect(QPoint(564, 516), kButtonSize));
}

void CellGridView::buildTestBaud() {
  forms::addLabel(client_, QStringLiteral("lblTestBaud"), {756, 240}, tr("鮑率 "));
  // Not connected in finishCells: the test baud rate is no part of the draft, and choosing one
  // changes no entry.
  testBaudList_ = window::addList(client_, QStringLiteral("ComboBox1"), {788, 240}, window::kComboWidth, session::captionsOf(fields::kBaudList));
}

void CellGridView::buildEntryNumber() {
  forms::addLabel(client_, QStringLiteral("lblKeyDigits"), {164, 584}, tr("按鍵數位:     "));
  entryNumberLabels_[0] = forms::addLabel(client_, QStringLiteral("Label7"), {232, 584});
  entryNumberLabels_[0]->resize(30, 16);
}

void CellGridView::buildTxOutput() {
  forms::addLabel(client_, QStringLiteral("lblTxOutput"), {16, 728}, tr("TX輸出設定欄位:      "));
  entryNumberLabels_[1] = forms::addLabel(client_, QStringLiteral("Label8"), {132, 720});
  entryNumberLabels_[1]->resize(30, 16);
  forms::addLabel(client_, QStringLiteral("lblSendMode"), {268, 732}, tr("發射方式"));
  sendModeList_ = window::addList(client_, QStringLiteral("ComboBox3"), {332, 728}, 145, session::captionsOf(fields::kSendModeList));
  forms::addLabel(client_, QStringLiteral("lblReadValue"), {548, 732}, tr("讀取值設定"));
  // Shows a byte of the stored record, not of the draft, so it is read-only and
  // takeDraftFromControls leaves it out.
  serialFormatField_ = window::addField(client_, 98, {16, 744}, kCellWidth);
  serialFormatField_->setReadOnly(true);
  // A box's slot here is its index in the draft's checks. The test send reads those by number, 1
  // and 2 for TX 16 and TX 32, 3 and 4 for "+" and "-", so moving a box to another slot changes
  // what its tick does.
  optionBoxes_[1] = window::addCheckBox(client_, QStringLiteral("CheckBox2"), {0, 764}, 97, QStringLiteral("TX 16"));
  optionBoxes_[2] = window::addCheckBox(client_, QStringLiteral("CheckBox3"), {0, 796}, 97, QStringLiteral("TX 32"));
  optionBoxes_[3] = window::addCheckBox(client_, QStringLiteral("CheckBox4"), {548, 764}, 45, QStringLiteral("+"));
  optionBoxes_[4] = window::addCheckBox(client_, QStringLiteral("CheckBox5"), {596, 764}, 45, QStringLiteral("-"));
  addDataCell(79, {464, 792}, kCellWidth);
  addDataCell(80, {496, 792}, kCellWidth);
  readValueList_ = window::addList(client_, QStringLiteral("ComboBox4"), {548, 792}, 65, session::captionsOf(fields::kReadValueList));

  forms::addLabel(client_, QStringLiteral("lblRxReturn"), {16, 820}, tr("RX回傳設定欄位:      "));
  forms::addLabel(client_, QStringLiteral("lblRxTime"), {548, 820}, tr("時間 "));
  forms::addLabel(client_, QStringLiteral("lblRxKey"), {612, 820}, tr("按鍵"));
  addDataCell(99, {536, 836}, kValueWidth);
  addDataCell(101, {536, 868}, kValueWidth);

  forms::addLabel(client_, QStringLiteral("lblSchedule"), {16, 888}, tr("排程設定:    "));
  forms::addLabel(client_, QStringLiteral("lblScheduleTime"), {16, 912}, tr("時間 "));
  forms::addLabel(client_, QStringLiteral("lblScheduleKey"), {16, 940}, tr("按鍵"));
  // 154 and 158 are left out of the run because those cells are made elsewhere; listing one twice
  // would replace its slot's pointer.
  const int timeRow[] = {153, 155, 156, 157, 159, 160};
  const int keyRow[] = {162, 163, 164, 165, 166};
  for (int j = 0; j < 6; ++j) addDataCell(timeRow[j], {48 + 48 * j, 908}, kValueWidth);
  for (int j = 0; j < 5; ++j) addDataCell(keyRow[j], {48 + 48 * j, 936}, kValueWidth);

  sendButton_ = forms::addButton(client_, QStringLiteral("Button3"), QRect(QPoint(588, 916), kButtonSize), tr("發"));
  forms::addLabel(client_, QStringLiteral("lblResult"), {588, 948}, tr("結果:  "));
  testResultField_ = window::addField(client_, 118, {624, 944}, kValueWidth);
  window::showWholeTextAsTooltip(testResultField_);
}

void CellGridView::buildHidden() {
  // The relay setting is kept in the record but not offered on screen.
  forms::addLabel(client_, QStringLiteral("Label3"), {564, 304})->setVisible(false);
  relayList_ = window::addList(client_, QStringLiteral("ComboBox2"), {564, 320}, 97, session::captionsOf(fields::kRelayList));
  relayList_->setVisible(false);
  forms::addLabel(client_, QStringLiteral("Label71"), {564, 348})->setVisible(false);
  // Edit158 shows cell 91. It has to exist although it is never seen: painting and reading the
  // draft go through all the cells without checking for a missing one.
  addDataCell(158, {564, 368}, kNameFieldWidth)->setVisible(false);
}

// Runs after all the build functions, since it touches each cell, list and option box. Connecting
// only now also keeps the building itself from writing half-made controls into the draft.
void CellGridView::finishCells() {
  for (int k = 0; k < cell::kCount; ++k) Q_ASSERT(dataCells_[static_cast<std::size_t>(k)]);
  setHexMode(true);
  // What the user changes in the entry's controls goes into the draft, nothing else.
  for (CellEdit* cell : dataCells_) connect(cell, &QLineEdit::textChanged, this, [this] { takeDraftFromControls(); });
  // These signals, like textChanged above, also fire when the program sets a value, which is why
  // showDraft raises showingDraft_ while it paints.
  for (QComboBox* list : {relayList_, sendModeList_, readValueList_})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { takeDraftFromControls(); });
  for (QCheckBox* box : optionBoxes_) {
    connect(box, &QCheckBox::toggled, this, [this] { takeDraftFromControls(); });
    box->installEventFilter(this);
  }
}

// Mouse releases on the option boxes: the box takes the release first (and changes its tick),
// then the others are cleared. Keyboard ticks never reach this.
bool CellGridView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
  for (int n = 1; n <= editing::kCheckBoxCount; ++n) {
    QCheckBox* box = optionBox(n);
    if (box != watched) continue;
    // Called directly, the box's handler does not pass through this filter again. Returning true
    // below then keeps Qt from delivering the same release a second time, which could turn the
    // tick back.
    static_cast<QObject*>(box)->event(event);  // QObject::event is public
    // Follows any mouse release the box receives, also one that takes its own tick away, so a
    // click can leave all five boxes clear.
    clearOtherOptionBoxes(n);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void CellGridView::clearOtherOptionBoxes(int n) {
  // The order in which each box's handler clears the other boxes.
  static constexpr int kCleared[editing::kCheckBoxCount][editing::kCheckBoxCount - 1] = {
      {2, 3, 4, 5}, {1, 5, 3, 4}, {2, 4, 1, 5}, {2, 3, 1, 5}, {2, 3, 4, 1}};
  if (n < 1 || n > editing::kCheckBoxCount) return;
  // Each box that really changes writes the draft once through its toggled signal; clearing a
  // clear box does nothing. Clicking box 3 while box 2 is ticked first gives a draft with both
  // ticks, then one with box 3 alone.
  for (const int other : kCleared[n - 1]) optionBox(other)->setChecked(false);
}

// Changes only how later typing is treated; text already in the cells keeps its case.
void CellGridView::setHexMode(bool hex) {
  // Cells of the chain take upper-case hex digits; the cells after it keep the normal case.
  for (int k = 0; k < cell::kCount; ++k) dataCells_[static_cast<std::size_t>(k)]->setUpperCase(hex && k < cell::kChainLength);
}

// The result is the cell's index in the draft, or -1 for an object that is no data cell, such as
// the format field.
int CellGridView::cellIndex(const QObject* cell) const {
  const auto it = std::find(dataCells_.begin(), dataCells_.end(), cell);
  return it == dataCells_.end() ? -1 : static_cast<int>(it - dataCells_.begin());
}

void CellGridView::focusRefusedField(int field) {
  if (field >= 0 && field < cell::kCount) dataCells_[static_cast<std::size_t>(field)]->setFocus(Qt::OtherFocusReason);
}

void CellGridView::showDraft() {
  const session::Draft& draft = session_.draft();
  // Without this flag the first setText would call takeDraftFromControls, which reads all the
  // controls: the new cell 0 together with the old cells 1 to 99 would go into the session as the
  // draft.
  showingDraft_ = true;
  // Setting the text also ends each cell's own undo history: typing that was stored or dropped is
  // no longer the cell's to take back, so Ctrl+Z reaches the project's history.
  for (int k = 0; k < cell::kCount; ++k) dataCells_[static_cast<std::size_t>(k)]->setText(session::fieldTextOfCell(draft.cells[static_cast<std::size_t>(k)]));
  // With no entry selected only the cells are repainted; the boxes and lists keep what they
  // showed.
  if (session_.currentIndex() >= 0) {
    for (int i = 0; i < editing::kCheckBoxCount; ++i) optionBoxes_[static_cast<std::size_t>(i)]->setChecked(draft.checks[static_cast<std::size_t>(i)]);
    // An entry number beyond a list leaves it without a selection.
    forms::selectItem(relayList_, draft.relayItem);
    forms::selectItem(sendModeList_, draft.sendModeItem);
    forms::selectItem(readValueList_, draft.readValueItem);
  }
  showingDraft_ = false;
}

void CellGridView::showSelection() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  // An unused entry's format shows only once the selection prepared it (showPreparedFormat).
  if (project_.table().inUse(static_cast<std::size_t>(index))) showPreparedFormat();
  // Entries count from 0 inside and from 1 on screen: index 0 shows as 1, in both labels. With no
  // selection the function has already returned, and the last number stays.
  const QString number = QString::number(index + 1);
  for (QLabel* label : entryNumberLabels_) label->setText(number);
}

void CellGridView::showPreparedFormat() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  // Reads the record whether or not the entry is in use. That check is the caller's, as in
  // showSelection.
  serialFormatField_->setText(QString::fromStdString(cells::hexByte(project_.record(index)[rec::kSerialFormat])));
}

void CellGridView::takeDraftFromControls() {
  if (showingDraft_ || session_.currentIndex() < 0) return;
  // Starts from a copy, so anything in the draft that has no control here keeps its value. Any
  // single change then reads all the controls again, not just the one that changed.
  session::Draft draft = session_.draft();
  for (int k = 0; k < cell::kCount; ++k) draft.cells[static_cast<std::size_t>(k)] = session::cellOfField(dataCells_[static_cast<std::size_t>(k)]->text());
  // A list without a selection gives -1, and that goes into the draft as it is.
  draft.relayItem = relayList_->currentIndex();
  draft.sendModeItem = sendModeList_->currentIndex();
  draft.readValueItem = readValueList_->currentIndex();
  for (int i = 0; i < editing::kCheckBoxCount; ++i) draft.checks[static_cast<std::size_t>(i)] = optionBoxes_[static_cast<std::size_t>(i)]->isChecked();
  session_.setDraft(draft);
}

}  // namespace kpx
