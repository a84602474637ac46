// MainWindow: the unsaved work as a recovery snapshot, and bringing a recovered one back.
#include <QLineEdit>

#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "session/recovery_file.h"

std::optional<kpx::session::RecoverySnapshot> MainWindow::recoverySnapshot() const {
  if (!project_.isModified()) return std::nullopt;
  kpx::session::RecoverySnapshot snapshot;
  snapshot.fileName = project_.fileName();
  snapshot.untitled = project_.untitled();
  const std::vector<std::uint8_t> bytes = project_.fileBytes();
  snapshot.projectBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  snapshot.keyCount = project_.keyCount();
  snapshot.asciiMode = session_.asciiMode();
  snapshot.advancedFileOpen = project_.advancedFileOpen();
  if (session_.draftPending() && session_.currentIndex() < static_cast<int>(kpx::kEntryCount)) {
    snapshot.draftEntry = session_.currentIndex();
    snapshot.draft = kpx::session::encodeDraft(session_.draft());
  }
  return snapshot;
}

bool MainWindow::restoreRecovery(const kpx::session::RecoverySnapshot& snapshot) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(snapshot.projectBytes.constData());
  const kpx::session::OpenedFile opened = kpx::session::contentsOfFile(
      std::span(data, static_cast<std::size_t>(snapshot.projectBytes.size())), project_.contents(),
      project_.deviceIdentity());
  if (opened.status != kpx::session::OpenStatus::Ok) return false;
  kpx::session::ProjectContents contents = opened.contents;
  contents.keyCount = snapshot.keyCount;
  contents.advancedFileOpen = snapshot.advancedFileOpen;
  session_.setAsciiMode(snapshot.asciiMode);
  cellGrid_->setHexMode(snapshot.asciiMode == 0);
  hexItem_->setChecked(snapshot.asciiMode == 0);
  asciiItem_->setChecked(snapshot.asciiMode != 0);
  project_.replace(contents, snapshot.fileName, snapshot.untitled);
  // What the file on disk was is not known any more: saving over it asks when it differs.
  rememberFileOnDisk();
  project_.markUnsaved();
  messagePanel_->hide();
  readiness_.projectReady = true;
  readiness_.modelTagMatch = true;
  loadItem_->setEnabled(!closeItem_->isChecked());
  advancedItem_->setEnabled(true);
  // The entry being typed comes back as the draft it was, still to be stored.
  if (snapshot.draftEntry >= 0) {
    if (const std::optional<kpx::session::Draft> draft = kpx::session::decodeDraft(snapshot.draft)) {
      selectEntry(snapshot.draftEntry, Qt::LeftButton, false);
      session_.restoreDraft(snapshot.draftEntry, *draft);
      if (draft->pendingName) {
        keyArea_->startRename(snapshot.draftEntry);
        keyArea_->nameFields()[static_cast<std::size_t>(snapshot.draftEntry)]->setText(*draft->pendingName);
      }
    }
  }
  return true;
}
