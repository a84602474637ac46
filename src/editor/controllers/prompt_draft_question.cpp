// The draft question through the user prompts, in the words the record controller asks it.
#include "editor/controllers/prompt_draft_question.h"

#include <QCoreApplication>

#include "controls/prompts.h"

namespace kpx {

session::DraftAnswer PromptDraftQuestion::askToStore(int entry) {
  // The same question and context as the record controller's, so one translation serves both.
  const QString text = QCoreApplication::translate("kpx::RecordController", "按鍵 %1 尚未儲存，是否儲存?").arg(entry + 1);
  switch (prompts_.askSaveDiscardCancel(text, QCoreApplication::translate("kpx::RecordController", "訊息"),
                                        Unsaved::Entry)) {
    case Answer::Save:
      return session::DraftAnswer::Store;
    case Answer::Discard:
      return session::DraftAnswer::DontStore;
    case Answer::Cancel:
      break;
  }
  return session::DraftAnswer::Cancel;
}

}  // namespace kpx
