// The one seam through which the windows talk to the user: messages, questions, file dialogs.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kpx {

enum class PromptIcon { None, Information, Warning, Error };
// The answers to the question asked before unsaved work would be lost.
enum class Answer { Save, Discard, Cancel };
// What that question would keep: the project's file ("儲存" saves it) or the typing of an entry
// ("儲存" stores it, as the entry's button does). The buttons read the same in Chinese; English
// says Save or Store.
enum class Unsaved { File, Entry };

struct FileDialogRequest {
  QString filter;         // e.g. "KPX File|*.kpx"
  QString defaultSuffix;  // added to a name typed without an extension
  QString proposedName;
};

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A modal message with one OK button. An empty caption means the system's default caption.
  virtual void message(const QString& text, const QString& caption, PromptIcon icon) = 0;
  // A modal question with Yes and No; true for Yes.
  virtual bool askYesNo(const QString& text, const QString& caption) = 0;
  // A modal question with "儲存", "不儲存" and "取消"; closing the box is Cancel.
  virtual Answer askSaveDiscardCancel(const QString& text, const QString& caption, Unsaved what = Unsaved::File) = 0;
  // File dialogs; nullopt when the user cancels.
  virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
  // The question about a project a stopped editor left unsaved: true for "恢復" (the default
  // button), false for "捨棄".
  virtual bool askRestore(const QString& text, const QString& caption) { return askYesNo(text, caption); }
  // A line of text, `proposed` filled in; nullopt when the user cancels.
  virtual std::optional<QString> askText(const QString& /*label*/, const QString& /*caption*/,
                                         const QString& /*proposed*/) {
    return std::nullopt;
  }
};

// The prompts shown in real Qt dialogs, owned by `parent`'s window.
class QtUserPrompts final : public UserPrompts {
 public:
  explicit QtUserPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void message(const QString& text, const QString& caption, PromptIcon icon) override;
  bool askYesNo(const QString& text, const QString& caption) override;
  Answer askSaveDiscardCancel(const QString& text, const QString& caption, Unsaved what = Unsaved::File) override;
  std::optional<QString> openFileName(const FileDialogRequest& request) override;
  std::optional<QString> saveFileName(const FileDialogRequest& request) override;
  std::optional<QString> askText(const QString& label, const QString& caption, const QString& proposed) override;
  bool askRestore(const QString& text, const QString& caption) override;

 private:
  QWidget* parent_;
};

// Turns "KPX & VT7 File|*.kpx; *.vt7" into Qt's "KPX & VT7 File (*.kpx *.vt7)".
QString qtNameFilter(const QString& filter);

}  // namespace kpx
