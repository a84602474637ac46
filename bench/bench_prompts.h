// The prompts of the benchmarks that build windows: messages go to standard error, questions are
// answered No (Don't save for the three-way one), file dialogs are cancelled.
#pragma once

#include <QString>
#include <cstdio>
#include <optional>

#include "controls/prompts.h"

namespace kpx::bench {

class BenchPrompts final : public UserPrompts {
 public:
  void message(const QString& text, const QString&, PromptIcon) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  bool askYesNo(const QString&, const QString&) override { return false; }
  Answer askSaveDiscardCancel(const QString&, const QString&, Unsaved) override { return Answer::Discard; }
  std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace kpx::bench
