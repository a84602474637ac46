// The edit session: selection with its preparation of empty entries, and the draft against the stored entry.
#include "session/edit_session.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

#include "document/cp950.h"

namespace kpx::session {

namespace {

constexpr quint32 kDraftMagic = 0x4B504444;  // "KPDD"
constexpr quint16 kDraftVersion = 1;

}  // namespace

QString fieldTextOfCell(const std::string& cp950) { return QString::fromStdString(text::cellText(cp950)); }

std::string cellOfField(const QString& text) { return text::cellBytes(text.toStdString()); }

Draft draftOfRecord(const KeyTable& table, int index, int asciiMode) {
  Draft draft;
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return draft;
  static_cast<editing::EntryControls&>(draft) = editing::showEntryControls(table, index, asciiMode);
  // As a field gives the text back: a shown cell and the same cell read from its field compare equal.
  for (std::string& cell : draft.cells) cell = cellOfField(fieldTextOfCell(cell));
  return draft;
}

QByteArray encodeDraft(const Draft& draft) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kDraftMagic << kDraftVersion;
  for (const std::string& cell : draft.cells) out << fieldTextOfCell(cell);
  out << qint32(draft.relayItem) << qint32(draft.sendModeItem) << qint32(draft.readValueItem);
  for (const bool check : draft.checks) out << check;
  out << draft.pendingName.has_value() << draft.pendingName.value_or(QString());
  return bytes;
}

std::optional<Draft> decodeDraft(const QByteArray& bytes) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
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
  if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
  for (std::size_t k = 0; k < texts.size(); ++k) draft.cells[k] = cellOfField(texts[k]);
  draft.relayItem = relay;
  draft.sendModeItem = sendMode;
  draft.readValueItem = readValue;
  if (hasName) draft.pendingName = name;
  return draft;
}

EditSession::EditSession(Project& project, QObject* parent) : QObject(parent), project_(project) {
  connect(&project_, &Project::recordsChanged, this, [this](int first, int last) {
    if (currentIndex_ >= first && currentIndex_ <= last) storedRecordChanged();
  });
  // A project replaced as a whole keeps the selection and the cell cursor; the entry shows the
  // new project's record.
  connect(&project_, &Project::reset, this, [this] {
    stored_ = draftOfRecord(project_.table(), currentIndex_, asciiMode_);
    draft_ = stored_;
    emit draftReplaced();
    updatePending();
  });
}

bool EditSession::select(int index, bool rightButton, int testBaudItem) {
  if (index < 0 || index >= static_cast<int>(kRecordCount)) return false;
  if (currentIndex_ >= 0 && index != currentIndex_) project_.discardUnusedEntry(currentIndex_);
  currentIndex_ = index;
  currentCell_ = 0;
  const bool prepared = !rightButton && project_.prepareEntry(index, testBaudItem);
  stored_ = draftOfRecord(project_.table(), index, asciiMode_);
  draft_ = stored_;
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
  project_.setDraftPending(pending);
  if (pending == pending_) return;
  pending_ = pending;
  emit draftPendingChanged(pending_);
}

}  // namespace kpx::session
