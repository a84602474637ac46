// The record controller: the record commands and their questions, on the project and the edit session.
#include "editor/controllers/record_controller.h"

#include <QUndoStack>

#include "controls/prompts.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace kpx {

namespace {

const char* const kNameRefused =
    QT_TRANSLATE_NOOP("kpx::RecordController", "名稱中有 Big5 (code page 950) 無法表示的字元，名稱未儲存。請修改後再按 Enter。");

// The one message for a decimal cell or value field outside 0..255.
QString outOfRangeText(int field) {
  return RecordController::tr("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
      .arg(QString::fromStdString(editing::cellLabel(field)));
}

}  // namespace

RecordController::RecordController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                                   QObject* parent)
    : QObject(parent), project_(project), session_(session), prompts_(prompts) {
  // The session settles the draft; this controller asks its question and says why a store failed.
  session_.setDraftQuestion(this);
  connect(&session_, &session::EditSession::storeRefused, this, &RecordController::showRefusal);
  connect(&session_, &session::EditSession::renameRefused, this,
          [this] { prompts_.message(tr(kNameRefused), tr("錯誤"), PromptIcon::Error); });
  connect(&session_, &session::EditSession::renameEnded, this, &RecordController::renameEnded);
}

session::DraftAnswer RecordController::askToStore(int entry) {
  switch (prompts_.askSaveDiscardCancel(tr("按鍵 %1 尚未儲存，是否儲存?").arg(entry + 1), tr("訊息"), Unsaved::Entry)) {
    case Answer::Save:
      return session::DraftAnswer::Store;
    case Answer::Discard:
      return session::DraftAnswer::DontStore;
    case Answer::Cancel:
      break;
  }
  return session::DraftAnswer::Cancel;
}

void RecordController::showRefusal(const editing::StoreResult& result) {
  switch (result.outcome) {
    case editing::StoreOutcome::NoSelection:
    case editing::StoreOutcome::Stored:
      break;
    case editing::StoreOutcome::BadCount:
      prompts_.message(tr("總位元組數錯誤，請輸入正確的數值"), tr("錯誤"), PromptIcon::Error);
      break;
    case editing::StoreOutcome::MalformedHexCell:
      prompts_.message(tr("「%1」的內容不是十六進位數值 (00 至 FF)，資料未儲存。請修正後再按「儲存」。")
                           .arg(QString::fromStdString(editing::cellLabel(result.cell))),
                       tr("錯誤"), PromptIcon::Error);
      emit refusedAt(result.cell);
      break;
    case editing::StoreOutcome::DecimalOutOfRange:
      prompts_.message(outOfRangeText(result.cell), tr("錯誤"), PromptIcon::Error);
      // A refused value field shows the project's value again; a refused cell takes the focus.
      if (result.cell >= editing::kOnValue1Field && result.cell <= editing::kOnValue2Field)
        emit valueRefused(result.cell - editing::kOnValue1Field);
      else
        emit refusedAt(result.cell);
      break;
  }
}

editing::StoreResult RecordController::store() { return session_.storeDraft(); }

bool RecordController::commitValues() {
  // Focus moving during an undo or redo: the values were taken before it began.
  if (inUndoRedo_) return true;
  return session_.commitValueTyping();
}

bool RecordController::settleDraft() { return session_.settleDraft() == session::SettleOutcome::Settled; }

void RecordController::clearEntry() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  // The clear commands replace the whole entry, the typing in its cells included.
  if (session_.cellsEdited()) {
    if (!prompts_.askYesNo(tr("確定要清除按鍵資料?"), tr("訊息"))) return;
    session::commands::clearEntry(project_, index, true);
    session_.revertDraft();
    session_.setCellsEdited(false);
    return;
  }
  session::commands::clearEntry(project_, index, false);
  session_.revertDraft();
}

void RecordController::clearEntryData() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  if (!prompts_.askYesNo(tr("確定要清除按鍵資料?"), tr("訊息"))) return;
  session::commands::clearEntryData(project_, index);
  session_.revertDraft();
}

void RecordController::copyEntry() { session_.copy(session_.currentIndex()); }

void RecordController::pasteEntry() {
  const int index = session_.currentIndex();
  if (index < 0) return;
  if (project_.table().inUse(static_cast<std::size_t>(index)) &&
      !prompts_.askYesNo(tr("目標按鍵已有資料存在，是否覆蓋?"), tr("訊息")))
    return;
  session::commands::pasteEntry(project_, index, session_.clipboard());
  session_.revertDraft();
}

bool RecordController::rename(int index, const QString& name) {
  if (index != session_.currentIndex()) return false;
  session::Draft draft = session_.draft();
  draft.pendingName = name;
  session_.setDraft(draft);
  // A name code page 950 cannot hold is refused (the session says so) and stays in the field.
  return session_.commitPendingName();
}

void RecordController::chooseContactMode(int n) {
  if (n < 1 || n > 3) return;
  session::commands::setContactMode(project_, static_cast<std::uint8_t>(n - 1));
}

void RecordController::applyTransferSettings(int baud, int parity, int dataBits, int stopBits) {
  session::commands::setTransferSettings(project_, baud, parity, dataBits, stopBits);
}

void RecordController::undo() {
  if (!project_.undoStack()->canUndo() || !settleDraft()) return;
  inUndoRedo_ = true;
  project_.undoStack()->undo();
  inUndoRedo_ = false;
}

void RecordController::redo() {
  if (!project_.undoStack()->canRedo() || !settleDraft()) return;
  inUndoRedo_ = true;
  project_.undoStack()->redo();
  inUndoRedo_ = false;
}

}  // namespace kpx
