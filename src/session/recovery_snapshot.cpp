// The recovery snapshot of a project and its edit session, and restoring one.
#include "session/recovery_snapshot.h"

#include <span>

namespace kpx::session {

namespace {

// The span only points into `bytes`, so the array must outlive it and stay unchanged while it is
// in use.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

std::optional<RecoverySnapshot> snapshotOf(const Project& project, const EditSession& session,
                                           const FileFingerprint& fileOnDisk) {
  // Only the project decides whether there is a snapshot; the session is not consulted before this
  // return.
  if (!project.isModified()) return std::nullopt;
  RecoverySnapshot snapshot;
  snapshot.fileName = project.fileName();
  snapshot.untitled = project.untitled();
  const std::vector<std::uint8_t> bytes = project.fileBytes();
  snapshot.projectBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  snapshot.keyCount = project.keyCount();
  snapshot.asciiMode = session.asciiMode();
  snapshot.advancedFileOpen = project.advancedFileOpen();
  // When this fails, draftEntry keeps its default of -1 and the draft stays empty, which
  // restoreSnapshot takes as no draft.
  if (session.draftPending() && session.currentIndex() < static_cast<int>(kEntryCount)) {
    snapshot.draftEntry = session.currentIndex();
    snapshot.draft = encodeDraft(session.draft());
  }
  snapshot.cellsEdited = session.cellsEdited();
  snapshot.valueTyping = session.valueTyping();
  snapshot.fileOnDisk = fileOnDisk;
  return snapshot;
}

bool restoreSnapshot(Project& project, EditSession& session, const RecoverySnapshot& snapshot) {
  // The bytes are parsed before either object is touched, so a failure here can return false with
  // both unchanged.
  const OpenedFile opened = contentsOfFile(bytesOf(snapshot.projectBytes), project.contents(), project.deviceIdentity());
  if (opened.status != OpenStatus::Ok) return false;
  ProjectContents contents = opened.contents;
  // The snapshot carries these two values beside the project bytes, and they override whatever
  // contentsOfFile filled in.
  contents.keyCount = snapshot.keyCount;
  contents.advancedFileOpen = snapshot.advancedFileOpen;
  session.setAsciiMode(snapshot.asciiMode);
  project.replace(contents, snapshot.fileName, snapshot.untitled);
  // Comes after replace so that the restored work counts as unsaved; snapshotOf yields nothing for
  // an unmodified project.
  project.markUnsaved();
  // The entry being typed comes back as the draft it was, still to be stored.
  if (snapshot.draftEntry >= 0) {
    // A draft that does not decode is dropped silently: the rest is still restored and the result
    // is still true.
    if (const std::optional<Draft> draft = decodeDraft(snapshot.draft)) session.restoreDraft(snapshot.draftEntry, *draft);
  }
  session.setCellsEdited(snapshot.cellsEdited);
  session.setValueTyping(snapshot.valueTyping);
  return true;
}

bool openSalvagedProject(Project& project, const QByteArray& projectBytes, const QString& untitledName) {
  const OpenedFile opened = contentsOfFile(bytesOf(projectBytes), project.contents(), project.deviceIdentity());
  if (opened.status != OpenStatus::Ok) return false;
  // Unlike restoreSnapshot, this takes the key count and advanced-file state just as
  // contentsOfFile returned them.
  project.replace(opened.contents, untitledName, true);
  project.markUnsaved();
  return true;
}

}  // namespace kpx::session
