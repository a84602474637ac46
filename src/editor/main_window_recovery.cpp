// MainWindow: the unsaved work as a recovery snapshot, and bringing a recovered one back.
#include <QLineEdit>

#include "editor/cell_edit.h"
#include "editor/main_window.h"
#include "session/recovery_file.h"

std::optional<kpx::session::RecoverySnapshot> MainWindow::recoverySnapshot() const { return files_->recoverySnapshot(); }

bool MainWindow::restoreRecovery(const kpx::session::RecoverySnapshot& snapshot) {
  if (!files_->restore(snapshot)) return false;
  showDisplayMode();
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
