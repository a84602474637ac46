// The record controller: the record commands and their questions, on the project and the edit session.
#include "editor/controllers/record_controller.h"

#include <QUndoStack>

#include "controls/prompts.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace kpx {

namespace {

const char* const kNameRefused =
    QT_TRANSLATE_NOOP("kpx::RecordController", "名稱中有 Big5 (code page 950) 無法表示的字元，名稱未儲存。請修改後再按 Enter。");

// What the store reads: the draft's cells and choices, the project's transfer settings and values.
editing::StoreInputs storeInputsOf(const session::Project& project, const session::Draft& draft) {
  editing::StoreInputs in;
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

// The one message for a decimal cell or value field outside 0..255.
QString outOfRangeText(int field) {
  return RecordController::tr("「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。")
      .arg(QString::fromStdString(editing::cellLabel(field)));
}

}  // namespace

RecordController::RecordController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                                   QObject* parent)
    : QObject(parent), project_(project), session_(session), prompts_(prompts) {}

editing::StoreResult RecordController::store() {
  if (session_.currentIndex() < 0) return {editing::StoreOutcome::NoSelection};
  // A value being typed counts as the value the store writes.
  if (!commitValues()) return {editing::StoreOutcome::DecimalOutOfRange};
  const editing::StoreResult result = session::commands::store(project_, session_.currentIndex(), session_.asciiMode(),
                                                               storeInputsOf(project_, session_.draft()));
  switch (result.outcome) {
    case editing::StoreOutcome::NoSelection:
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
      emit refusedAt(result.cell);
      break;
    case editing::StoreOutcome::Stored:
      // Stored bytes show as the store wrote them ("FF" in empty counted cells).
      session_.revertDraft();
      break;
  }
  return result;
}

bool RecordController::commitValues() {
  // Focus moving during an undo or redo: the values were taken before it began.
  if (inUndoRedo_ || !valueTexts_) return true;
  const ValueTexts texts = valueTexts_();
  project::SettingsBlock values = project_.settings();
  std::int32_t* const targets[] = {&values.onValue1, &values.offValue, &values.onValue2};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A field that still shows the project's value (also one beyond 0..255 read from a file) is
    // no edit.
    if (texts[i] == QString::number(*targets[i])) continue;
    const std::int64_t value = cells::readDecimalNumber(texts[i].toStdString());
    if (value < 0 || value > 0xFF) {
      prompts_.message(outOfRangeText(editing::kOnValue1Field + static_cast<int>(i)), tr("錯誤"),
                       PromptIcon::Error);
      emit valueRefused(static_cast<int>(i));
      return false;
    }
    *targets[i] = static_cast<std::int32_t>(value);
  }
  session::commands::setValues(project_, values.onValue1, values.offValue, values.onValue2);
  return true;
}

bool RecordController::settleDraft() {
  const int index = session_.currentIndex();
  // A value being typed becomes the project's first (a refused one says why and stops).
  if (!commitValues()) return false;
  if (!session_.draftPending()) return true;
  const Answer answer =
      prompts_.askSaveDiscardCancel(tr("按鍵 %1 尚未儲存，是否儲存?").arg(index + 1), tr("訊息"), Unsaved::Entry);
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::Discard) {
    session_.revertDraft();
    emit renameEnded();
    return true;
  }
  // "儲存": the name being typed, then the entry's cells and choices.
  if (const std::optional<QString> name = session_.draft().pendingName; name && *name != session_.storedName()) {
    if (!rename(index, *name)) return false;
  } else {
    session::Draft draft = session_.draft();
    draft.pendingName.reset();
    session_.setDraft(draft);
    emit renameEnded();
  }
  if (!session_.draftPending()) return true;
  store();
  // A refused store has said why; the flow stops and the typing stays.
  return !session_.draftPending();
}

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
  // Names are kept in code page 950: a name it cannot hold is refused and stays in the field.
  const std::optional<std::string> bytes = text::toCp950(name.toStdString());
  if (!bytes) {
    prompts_.message(tr(kNameRefused), tr("錯誤"), PromptIcon::Error);
    return false;
  }
  session::Draft draft = session_.draft();
  draft.pendingName.reset();
  session_.setDraft(draft);
  emit renameEnded();
  session::commands::renameEntry(project_, index, text::cutCp950(*bytes, rec::kRecordNameMaxLength));
  return true;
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
