// The edit session: selection with its preparation of empty entries, and the draft against the stored entry.
#include "session/edit_session.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <utility>

#include "document/cell_rules.h"
#include "document/cp950.h"

namespace kpx::session {

namespace {

constexpr quint32 kDraftMagic = 0x4B504444;  // "KPDD"
// decodeDraft accepts exactly this number, so a change to the layout written by encodeDraft needs
// a new one; drafts saved under another number then come back as nullopt instead of being read
// with fields shifted.
constexpr quint16 kDraftVersion = 1;

}  // namespace

QString fieldTextOfCell(const std::string& cp950) { return QString::fromStdString(text::cellText(cp950)); }

std::string cellOfField(const QString& text) { return text::cellBytes(text.toStdString()); }

Draft draftOfRecord(const KeyTable& table, int index, int asciiMode) {
  Draft draft;
  // An index of -1 (no selection) gives the default draft, which lets the reset handler and
  // selectForHistory call this without checking for a selection.
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return draft;
  static_cast<editing::EntryControls&>(draft) = editing::showEntryControls(table, index, asciiMode);
  // As a field gives the text back: a shown cell and the same cell read from its field compare equal.
  for (std::string& cell : draft.cells) cell = cellOfField(fieldTextOfCell(cell));
  return draft;
}

QByteArray encodeDraft(const Draft& draft) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Both directions pin the same stream version, because QDataStream's encoding of Qt types can
  // differ between versions; changing it on one side alone could leave saved drafts unreadable.
  out.setVersion(QDataStream::Qt_6_0);
  out << kDraftMagic << kDraftVersion;
  for (const std::string& cell : draft.cells) out << fieldTextOfCell(cell);
  out << qint32(draft.relayItem) << qint32(draft.sendModeItem) << qint32(draft.readValueItem);
  for (const bool check : draft.checks) out << check;
  // The name is written even when there is none, so the reader takes the same sequence of fields
  // either way. The flag keeps an empty name being typed apart from no rename at all.
  out << draft.pendingName.has_value() << draft.pendingName.value_or(QString());
  return bytes;
}

std::optional<Draft> decodeDraft(const QByteArray& bytes) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
  // A failed read leaves the stream's status set, so five bytes, one short of the 4 + 2 byte
  // header, are turned away here just as a wrong magic or version is.
  if (in.status() != QDataStream::Ok || magic != kDraftMagic || version != kDraftVersion) return std::nullopt;
  Draft draft;
  std::array<QString, cell::kCount> texts;
  for (QString& text : texts) in >> text;
  qint32 relay = 0, sendMode = 0, readValue = 0;
  in >> relay >> sendMode >> readValue;
  for (bool& check : draft.checks) in >> check;
  bool hasName = false;
  QString name;
  in >> hasName >> name;
  // One check covers all the reads above, since the status keeps the first failure. atEnd also
  // turns away a draft followed by extra bytes. The cells are converted only after this.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
  for (std::size_t k = 0; k < texts.size(); ++k) draft.cells[k] = cellOfField(texts[k]);
  draft.relayItem = relay;
  draft.sendModeItem = sendMode;
  draft.readValueItem = readValue;
  if (hasName) draft.pendingName = name;
  return draft;
}

namespace {

// The project's three values in the order of the value fields.
std::array<std::int32_t, 3> projectValues(const project::SettingsBlock& settings) {
  return {settings.onValue1, settings.offValue, settings.onValue2};
}

// What the store reads: the draft's cells and choices, the project's transfer settings and values.
editing::StoreInputs storeInputsOf(const Project& project, const Draft& draft) {
  editing::StoreInputs in;
  // The assignment takes the controls and leaves pendingName out: the name reaches the project
  // through commitPendingName, not through the store.
  static_cast<editing::EntryControls&>(in) = draft;
  const project::SettingsBlock& settings = project.settings();
  in.baudIndex = settings.baudIndex;
  in.parityIndex = settings.parityIndex;
  in.dataBitsIndex = settings.dataBitsIndex;
  in.stopBitsIndex = settings.stopBitsIndex;
  in.onValue1 = std::to_string(settings.onValue1);
  in.offValue = std::to_string(settings.offValue);
  in.onValue2 = std::to_string(settings.onValue2);
  return in;
}

}  // namespace

// The project is held by reference and has to outlive the session. These handlers keep stored_,
// draft_ and valueTyping_ in step with changes that reach the project from elsewhere, such as a
// command.
EditSession::EditSession(Project& project, QObject* parent) : QObject(parent), project_(project) {
  connect(&project_, &Project::recordsChanged, this, [this](int first, int last) {
    if (currentIndex_ >= first && currentIndex_ <= last) storedRecordChanged();
  });
  // A project replaced as a whole keeps the selection and the cell cursor; the entry shows the
  // new project's record and the value fields its values.
  connect(&project_, &Project::reset, this, [this] {
    stored_ = draftOfRecord(project_.table(), currentIndex_, asciiMode_);
    draft_ = stored_;
    const bool hadValueTyping = std::ranges::any_of(valueTyping_, [](const auto& t) { return t.has_value(); });
    valueTyping_ = {};
    emit draftReplaced();
    if (hadValueTyping) emit valueTypingChanged();
    updatePending();
  });
  connect(&project_, &Project::selectionRestored, this, [this](int index) { selectForHistory(index); });
  // Values changed by a command (or its undo): typing that equals them is the value, not typing.
  connect(&project_, &Project::settingsChanged, this, [this] {
    const std::array<std::int32_t, 3> values = projectValues(project_.settings());
    bool dropped = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (valueTyping_[i] && *valueTyping_[i] == QString::number(values[i])) {
        valueTyping_[i].reset();
        dropped = true;
      }
    }
    if (dropped) emit valueTypingChanged();
    updatePending();
  });
}

SettleOutcome EditSession::settleDraft(DraftQuestion& question) {
  DraftQuestion* const installed = std::exchange(question_, &question);
  const SettleOutcome outcome = settleDraft();
  question_ = installed;
  return outcome;
}

SettleOutcome EditSession::settleDraft() {
  // Values go first and raise no question. A refused value ends the settling before the user is
  // asked about the entry, so both kinds of typing are still there.
  if (!commitValueTyping()) return SettleOutcome::Refused;
  if (!draftPending()) return SettleOutcome::Settled;
  // Without an installed question the answer is Cancel, so pending typing is neither stored nor
  // dropped unasked.
  const DraftAnswer answer = question_ ? question_->askToStore(currentIndex_) : DraftAnswer::Cancel;
  switch (answer) {
    case DraftAnswer::Cancel:
      return SettleOutcome::Cancelled;
    case DraftAnswer::DontStore:
      revertDraft();
      emit renameEnded();
      return SettleOutcome::Settled;
    case DraftAnswer::Store:
      break;
  }
  // Only the name was typed: storing it settles the draft, the entry's controls are as stored.
  if (!commitPendingName()) return SettleOutcome::Refused;
  if (!draftPending()) return SettleOutcome::Settled;
  return storeDraft().outcome == editing::StoreOutcome::Stored ? SettleOutcome::Settled : SettleOutcome::Refused;
}

SelectOutcome EditSession::requestSelect(int index, bool rightButton, int testBaudItem) {
  if (index < 0 || index >= static_cast<int>(kEntryCount)) return SelectOutcome::Cancelled;
  // A left press into the name being typed places the cursor there; the rename goes on.
  if (index == currentIndex_ && draft_.pendingName && !rightButton) return SelectOutcome::KeepsRename;
  switch (settleDraft()) {
    case SettleOutcome::Cancelled:
      return SelectOutcome::Cancelled;
    case SettleOutcome::Refused:
      return SelectOutcome::Refused;
    case SettleOutcome::Settled:
      break;
  }
  return select(index, rightButton, testBaudItem) ? SelectOutcome::Prepared : SelectOutcome::Selected;
}

bool EditSession::commitValueTyping() { return !commitValues(); }

std::optional<editing::StoreResult> EditSession::commitValues() {
  if (!valueTypingPending()) {
    if (std::ranges::any_of(valueTyping_, [](const auto& t) { return t.has_value(); })) {
      valueTyping_ = {};
      emit valueTypingChanged();
    }
    return std::nullopt;
  }
  std::array<std::int32_t, 3> values = projectValues(project_.settings());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A field that still shows the project's value (also one beyond 0..255 read from a file) is
    // no edit.
    if (!valueTyping_[i] || *valueTyping_[i] == QString::number(values[i])) continue;
    const std::int64_t value = cells::readDecimalNumber(valueTyping_[i]->toStdString());
    // The range is checked in 64 bits before narrowing: 255 passes, 256 is refused. Returning from
    // inside the loop leaves the project and all the typing untouched, even when an earlier field
    // was valid.
    if (value < 0 || value > 0xFF) {
      const editing::StoreResult refusal{editing::StoreOutcome::DecimalOutOfRange,
                                         editing::kOnValue1Field + static_cast<int>(i)};
      emit storeRefused(refusal);
      return refusal;
    }
    values[i] = static_cast<std::int32_t>(value);
  }
  // Cleared before the command, because setValues can bring the settingsChanged handler in, which
  // looks at the same array.
  valueTyping_ = {};
  commands::setValues(project_, values[0], values[1], values[2]);
  emit valueTypingChanged();
  updatePending();
  return std::nullopt;
}

bool EditSession::commitPendingName() {
  if (!draft_.pendingName) return true;
  const QString name = *draft_.pendingName;
  if (name != storedName()) {
    // Names are kept in code page 950: a name it cannot hold is refused and stays in the field.
    const std::optional<std::string> bytes = text::toCp950(name.toStdString());
    if (!bytes) {
      emit renameRefused();
      return false;
    }
    // The name has been copied and is cleared before the command: a name shortened by cutCp950
    // would otherwise differ from the stored one and count as pending when the record change
    // arrives.
    draft_.pendingName.reset();
    emit renameEnded();
    commands::renameEntry(project_, currentIndex_, text::cutCp950(*bytes, rec::kRecordNameMaxLength));
  } else {
    draft_.pendingName.reset();
    emit renameEnded();
  }
  updatePending();
  return true;
}

editing::StoreResult EditSession::storeDraft() {
  if (currentIndex_ < 0) return {editing::StoreOutcome::NoSelection};
  // The order matters: storeInputsOf reads the values back from the project, so typed values must
  // be there before the entry is stored. A refusal returns before the entry's controls are
  // written.
  if (const std::optional<editing::StoreResult> refusal = commitValues()) return *refusal;
  if (!commitPendingName()) return {editing::StoreOutcome::NoSelection};
  // "儲存" writes the entry even when nothing was typed: a prepared entry becomes one in use.
  const editing::StoreResult result =
      commands::store(project_, currentIndex_, asciiMode_, storeInputsOf(project_, draft_));
  // While the typing is pending, storedRecordChanged refreshes stored_ but leaves draft_ alone;
  // revertDraft then copies the stored form over it. After a refusal the draft stays as typed.
  if (result.outcome == editing::StoreOutcome::Stored) {
    // Stored bytes show as the store wrote them ("FF" in empty counted cells).
    revertDraft();
  } else {
    emit storeRefused(result);
  }
  return result;
}

void EditSession::setValueTyping(int field, std::optional<QString> text) {
  if (field < 0 || field >= static_cast<int>(valueTyping_.size())) return;
  if (valueTyping_[static_cast<std::size_t>(field)] == text) return;
  valueTyping_[static_cast<std::size_t>(field)] = std::move(text);
  emit valueTypingChanged();
  updatePending();
}

void EditSession::setValueTyping(const ValueTyping& typing) {
  if (valueTyping_ == typing) return;
  valueTyping_ = typing;
  emit valueTypingChanged();
  updatePending();
}

// The comparison is of texts, not numbers: with a project value of 7, "7" is not pending but "07"
// is.
bool EditSession::valueTypingPending() const {
  const std::array<std::int32_t, 3> values = projectValues(project_.settings());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (valueTyping_[i] && *valueTyping_[i] != QString::number(values[i])) return true;
  return false;
}

bool EditSession::select(int index, bool rightButton, int testBaudItem) {
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return false;
  if (currentIndex_ >= 0 && index != currentIndex_) project_.discardUnusedEntry(currentIndex_);
  currentIndex_ = index;
  currentCell_ = 0;
  // Preparing comes before draftOfRecord, so the draft shows the prepared bytes and they do not
  // count as typing. With the right button prepareEntry is not called at all.
  const bool prepared = !rightButton && project_.prepareEntry(index, testBaudItem);
  stored_ = draftOfRecord(project_.table(), index, asciiMode_);
  draft_ = stored_;
  // Both drafts and the index are in place before the first signal, so a listener that reads the
  // session sees one consistent selection.
  emit selectionChanged(index);
  emit draftReplaced();
  updatePending();
  return prepared;
}

void EditSession::setAsciiMode(int asciiMode) {
  if (asciiMode_ == asciiMode) return;
  asciiMode_ = asciiMode;
  emit displayModeChanged(asciiMode_);
}

void EditSession::copy(int index) {
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return;
  const auto record = project_.record(index);
  std::ranges::copy(record, clipboard_.begin());
}

void EditSession::setDraft(const Draft& draft) {
  if (currentIndex_ < 0) return;
  // stored_ is left alone, so whether the draft is pending follows from comparing the two; typing
  // a cell back to its stored text ends the pending state if nothing else differs.
  draft_ = draft;
  updatePending();
}

void EditSession::revertDraft() {
  draft_ = stored_;
  emit draftReplaced();
  updatePending();
}

void EditSession::restoreDraft(int index, const Draft& draft) {
  if (index < 0 || index >= static_cast<int>(kEntryCount)) return;
  currentIndex_ = index;
  currentCell_ = 0;
  stored_ = draftOfRecord(project_.table(), index, asciiMode_);
  draft_ = draft;
  emit selectionChanged(index);
  emit draftReplaced();
  updatePending();
}

void EditSession::selectForHistory(int index) {
  // Here -1 is a valid target: it clears the selection, and draftOfRecord returns an empty draft
  // for it.
  if (index < -1 || index >= static_cast<int>(kEntryCount)) return;
  if (currentIndex_ >= 0 && index != currentIndex_) project_.discardUnusedEntry(currentIndex_);
  if (index == currentIndex_) return;
  currentIndex_ = index;
  currentCell_ = 0;
  stored_ = draftOfRecord(project_.table(), index, asciiMode_);
  draft_ = stored_;
  emit selectionChanged(index);
  emit draftReplaced();
  updatePending();
}

void EditSession::storedRecordChanged() {
  // A draft without typing follows the stored entry; typing the user has not stored is kept.
  const bool pending = draftPending();
  stored_ = draftOfRecord(project_.table(), currentIndex_, asciiMode_);
  if (!pending) {
    draft_ = stored_;
    emit draftReplaced();
  }
  updatePending();
}

bool EditSession::draftPending() const {
  if (currentIndex_ < 0) return false;
  // Only the controls are compared here. Comparing whole drafts would count a rename as a change
  // the moment it starts, before the name differs.
  if (static_cast<const editing::EntryControls&>(draft_) != static_cast<const editing::EntryControls&>(stored_)) return true;
  return draft_.pendingName && *draft_.pendingName != storedName();
}

QString EditSession::storedName() const {
  if (currentIndex_ < 0 || !project_.table().inUse(static_cast<std::size_t>(currentIndex_))) return QString();
  return QString::fromStdString(text::fromCp950(recordName(project_.record(currentIndex_))));
}

void EditSession::updatePending() {
  emit draftChanged();
  const bool pending = draftPending();
  // The project is told on every call, before the early return, since unsavedTyping also covers
  // the value fields, which can change while pending_ stays the same.
  project_.setDraftPending(unsavedTyping());
  if (pending == pending_) return;
  pending_ = pending;
  emit draftPendingChanged(pending_);
}

}  // namespace kpx::session
