// The project model: contents, whole replacement, the selection operations and the modified state.
#include "session/project.h"

#include <QUndoStack>
#include <algorithm>

#include "document/record_editing.h"

namespace kpx::session {

namespace {

// Turns file bytes into project contents and back, and holds the contents the editor works on.
// Commands on the undo stack come in through writeBytes, writeSettings and writeLayout, which
// store first and emit afterwards, so a listener already reads the new state. Replacing the
// project drops the history, while the two selection operations change bytes beside it. The
// modified state is derived from the stack's clean mark and the pending draft.
constexpr int kUndoLimit = 200;

}  // namespace

// The status starts as TooShort, so a file below project::kFileSize returns with it, and one that
// fails the model check returns WrongModel. In both cases settings, flag and tag keep their
// defaults; look at the status before using the contents.
OpenedFile contentsOfFile(std::span<const std::uint8_t> bytes, const ProjectContents& current,
                          std::string_view deviceIdentity) {
  OpenedFile opened;
  opened.contents.keyCount = current.keyCount;
  opened.contents.table = current.table;
  const project::Decoded decoded = project::decode(bytes, opened.contents.table);
  if (bytes.size() < project::kFileSize) return opened;
  if (!project::accepted(decoded, buildModelTag(deviceIdentity))) {
    opened.status = OpenStatus::WrongModel;
    return opened;
  }
  opened.status = OpenStatus::Ok;
  opened.contents.settings = decoded.block;
  opened.contents.advancedFlag = decoded.advancedFlag;
  opened.contents.advancedFileOpen = decoded.advancedFlag == 1;
  opened.contents.fileModelTag = decoded.tag;
  return opened;
}

Project::Project(std::string deviceIdentity, QObject* parent)
    : QObject(parent),
      deviceIdentity_(std::move(deviceIdentity)),
      fileName_(QString::fromUtf8(kDefaultFileName.data(), static_cast<qsizetype>(kDefaultFileName.size()))),
      undoStack_(new QUndoStack(this)) {
  resetToStartUp(contents_.table);
  // QUndoStack accepts a limit only while it is empty, so this comes before any push.
  undoStack_->setUndoLimit(kUndoLimit);
  connect(undoStack_, &QUndoStack::cleanChanged, this, [this] { updateModified(); });
}

Project::~Project() = default;

std::vector<std::uint8_t> Project::fileBytes() const {
  const ModelTag tag = project::tagToSave(contents_.fileModelTag, buildModelTag(deviceIdentity_));
  return project::encode(contents_.table, contents_.settings, contents_.advancedFlag, tag);
}

bool Project::isModified() const { return modified_; }

void Project::setDraftPending(bool pending) {
  if (draftPending_ == pending) return;
  draftPending_ = pending;
  updateModified();
}

void Project::updateModified() {
  const bool modified = !undoStack_->isClean() || draftPending_;
  if (modified == modified_) return;
  modified_ = modified;
  emit modifiedChanged(modified_);
}

void Project::replace(const ProjectContents& contents, const QString& fileName, bool untitled) {
  contents_ = contents;
  untitled_ = untitled;
  // Cleared before the stack: clear() can emit cleanChanged, which runs updateModified at once and
  // would still count the old draft.
  draftPending_ = false;
  undoStack_->clear();
  undoStack_->setClean();
  if (fileName_ != fileName) {
    fileName_ = fileName;
    emit fileNameChanged(fileName_);
  }
  emit reset();
  // Needed when the draft alone made the project modified: the stack was clean then and emits no
  // cleanChanged.
  updateModified();
}

// A pending draft is left as it is, so the project can stay modified after a save.
void Project::markSaved(const QString& fileName) {
  untitled_ = false;
  undoStack_->setClean();
  if (fileName_ != fileName) {
    fileName_ = fileName;
    emit fileNameChanged(fileName_);
  }
  updateModified();
}

void Project::markUnsaved() {
  // Leaves the stack with no clean state at all, so undoing to the start does not count as saved;
  // the next setClean ends that.
  undoStack_->resetClean();
  updateModified();
}

bool Project::prepareEntry(int index, int testBaudItem) {
  if (index < 0 || index >= static_cast<int>(kEntryCount)) return false;
  if (!editing::prepareRecord(contents_.table.record(static_cast<std::size_t>(index)), testBaudItem)) return false;
  emitRecordRange(index, index);
  return true;
}

bool Project::discardUnusedEntry(int index) {
  if (index < 0 || index >= static_cast<int>(kEntryCount)) return false;
  if (!editing::discardUnusedRecord(contents_.table.record(static_cast<std::size_t>(index)))) return false;
  emitRecordRange(index, index);
  return true;
}

void Project::writeBytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
  const auto table = contents_.table.bytes();
  if (offset >= table.size() || bytes.empty()) return;
  const std::size_t count = std::min(bytes.size(), table.size() - offset);
  std::copy_n(bytes.begin(), count, table.begin() + static_cast<std::ptrdiff_t>(offset));
  // The last byte written decides the last record: 214 bytes at offset 428 end at 641, which gives
  // records 2 to 2, where 642 would wrongly add record 3.
  emitRecordRange(static_cast<int>(offset / kRecordSize), static_cast<int>((offset + count - 1) / kRecordSize));
}

void Project::emitRecordRange(int first, int last) {
  emit recordsChanged(first, last);
  if (last >= static_cast<int>(kDeviceSettingsIndex)) emit deviceSettingsChanged();
}

void Project::writeSettings(const project::SettingsBlock& settings) {
  contents_.settings = settings;
  emit settingsChanged();
}

void Project::writeLayout(int keyCount, const ModelTag& fileModelTag) {
  contents_.keyCount = keyCount;
  contents_.fileModelTag = fileModelTag;
  emit layoutChanged();
}

}  // namespace kpx::session
