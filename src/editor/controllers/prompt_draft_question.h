// The draft question as the window asks it: "按鍵 N 尚未儲存，是否儲存?" through the user prompts.
#pragma once

#include "session/edit_session.h"

namespace kpx {

class UserPrompts;

class PromptDraftQuestion final : public session::DraftQuestion {
 public:
  explicit PromptDraftQuestion(UserPrompts& prompts) : prompts_(prompts) {}
  session::DraftAnswer askToStore(int entry) override;

 private:
  UserPrompts& prompts_;
};

}  // namespace kpx
