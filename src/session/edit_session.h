// The edit session: the selected entry, the cell cursor, the display mode, the clipboard and the
// draft of the entry being edited.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <string>
#include <optional>

#include "document/key_table.h"
#include "document/record_editing.h"
#include "session/project_commands.h"

namespace kpx::session {

// The draft: what the entry's controls hold (the cells in code page 950, as the show gives them
// and the store reads them), and the name being typed while a rename is pending.
struct Draft : editing::EntryControls {
  std::optional<QString> pendingName;
  bool operator==(const Draft&) const = default;
};

// A cell's code page 950 text as its field shows it, and a field's text as the cell's bytes: the
// edge between the draft and the widgets (and the recovery file's texts).
QString fieldTextOfCell(const std::string& cp950);
std::string cellOfField(const QString& text);

// The draft that shows record `index` of the table in the display mode (no pending name).
Draft draftOfRecord(const KeyTable& table, int index, int asciiMode);

// The draft as bytes for the recovery file, and back; nullopt for bytes that are not a draft. The
// bytes keep the cells as the texts their fields show (UTF-16), as every version has written them.
QByteArray encodeDraft(const Draft& draft);
std::optional<Draft> decodeDraft(const QByteArray& bytes);

// The answer to "按鍵 N 尚未儲存，是否儲存?": 儲存, 不儲存, 取消.
enum class DraftAnswer { Store, DontStore, Cancel };

// Asks the user about the selected entry's unstored typing; the window installs its message box,
// tests an object that answers as the test says.
class DraftQuestion {
 public:
  virtual ~DraftQuestion() = default;
  // `entry` is 0-based; the question names entry + 1.
  virtual DraftAnswer askToStore(int entry) = 0;
};

// How settling the draft ended: nothing was pending or the typing was stored or dropped (the
// action goes on), the user cancelled, or the store was refused (the refusal has been signalled;
// the typing stays). Only Settled lets the action go on.
enum class SettleOutcome { Settled, Cancelled, Refused };

// How a request to select an entry ended: selected (Prepared: an empty entry was prepared), a
// left press into the name being typed (the rename goes on, nothing changed), or the draft
// question was cancelled or its store refused (nothing changed).
enum class SelectOutcome { Selected, Prepared, KeepsRename, Cancelled, Refused };

// The three value fields "1 ON", "OFF", "2 ON" as typed; nullopt: the field shows the project's value.
using ValueTyping = std::array<std::optional<QString>, 3>;

class EditSession final : public QObject {
  Q_OBJECT

 public:
  explicit EditSession(Project& project, QObject* parent = nullptr);

  Project& project() const { return project_; }

  // The selected entry, -1 when none.
  int currentIndex() const { return currentIndex_; }
  // Selects entry `index` as a mouse press on its name field does: an unused entry left behind is
  // zeroed, an empty one selected with any but the right button is prepared. True when it was
  // prepared.
  // Does not ask about the draft: the draft is replaced. Callers acting for the user go through
  // requestSelect.
  bool select(int index, bool rightButton, int testBaudItem);

  // ---- The draft's one guard ----
  // The question asked before the draft would be replaced, left or read past; without one a
  // pending draft is kept and every guarded action is cancelled.
  void setDraftQuestion(DraftQuestion* question) { question_ = question; }
  // Every action that replaces, leaves or reads past the draft calls this first (select, new,
  // open, save, print, check, load, undo, redo, layout, close ...). Value-field typing becomes the
  // project's first without a question (a value outside 0..255 is refused). Then, with entry
  // typing pending, the question: Store stores the pending name and the entry (a refused store
  // gives Refused and keeps the typing), DontStore drops the typing, Cancel keeps it.
  SettleOutcome settleDraft();
  // The same with `question` asked instead of the installed one.
  SettleOutcome settleDraft(DraftQuestion& question);
  // A press on entry `index`'s name field (the right button opens its menu afterwards): settles
  // the draft first, the selected entry's own field included, then selects. Cancelled or Refused:
  // nothing changed, the caller keeps the focus and opens no menu.
  SelectOutcome requestSelect(int index, bool rightButton, int testBaudItem);
  // "儲存": value typing first, then the pending name, then the entry's controls with the project's
  // transfer settings and values. On a refusal nothing of the entry is written and storeRefused
  // (or renameRefused) is emitted.
  editing::StoreResult storeDraft();
  // Value-field typing becomes the project's values; false (storeRefused emitted with the field
  // 100..102) when one is outside 0..255.
  bool commitValueTyping();
  // The name being typed becomes the entry's; false (renameRefused emitted) when code page 950
  // cannot hold it.
  bool commitPendingName();

  // The cell the cursor is in (0..83 while typing moves on).
  int currentCell() const { return currentCell_; }
  void setCurrentCell(int k) { currentCell_ = k; }

  // 0 hexadecimal, 1 ASCII.
  int asciiMode() const { return asciiMode_; }
  void setAsciiMode(int asciiMode);

  // "複製": the record that "貼上" writes. Copying changes nothing in the project.
  void copy(int index);
  const RecordBytes& clipboard() const { return clipboard_; }

  // Set when the user typed into a cell ("清除" then asks and leaves SendMode 1).
  bool cellsEdited() const { return cellsEdited_; }
  void setCellsEdited(bool edited) { cellsEdited_ = edited; }

  // The draft of the selected entry and whether it differs from what is stored.
  const Draft& draft() const { return draft_; }
  const Draft& storedDraft() const { return stored_; }
  // A pending name counts only when it differs from the stored one: starting a rename is no change.
  bool draftPending() const;
  // The selected entry's name as its field shows it (empty for an entry not in use).
  QString storedName() const;
  // The user changed the controls: only the draft changes.
  void setDraft(const Draft& draft);
  // Drops the draft's typing: the draft shows the stored entry again.
  void revertDraft();
  // Puts a recovered draft back for entry `index` (selected without preparing).
  void restoreDraft(int index, const Draft& draft);

  // Value-field typing not yet left: unsaved work like entry typing, made the project's by
  // commitValueTyping (and by every settle).
  const ValueTyping& valueTyping() const { return valueTyping_; }
  // Field i (0 "1 ON", 1 "OFF", 2 "2 ON") holds `text`; nullopt: it shows the project's value.
  void setValueTyping(int field, std::optional<QString> text);
  void setValueTyping(const ValueTyping& typing);
  // True when a value field holds text other than the project's value.
  bool valueTypingPending() const;
  // Entry typing or value typing: what the title's "*" and the recovery file count.
  bool unsavedTyping() const { return draftPending() || valueTypingPending(); }

 signals:
  void selectionChanged(int index);
  // The draft was replaced as a whole (selection, a stored change, a revert): the entry's controls
  // show it again.
  void draftReplaced();
  void draftPendingChanged(bool pending);
  // The draft changed in any way (typing included).
  void draftChanged();
  void displayModeChanged(int asciiMode);
  void valueTypingChanged();
  // A store (or the value commit before it) was refused: `result` names why and the field at fault.
  void storeRefused(const editing::StoreResult& result);
  // A pending name code page 950 cannot hold was refused; it stays in the field.
  void renameRefused();
  // The rename ended (its name stored or dropped).
  void renameEnded();

 private:
  void storedRecordChanged();
  // A change with a selection selects `index` (-1: none) before it writes its bytes: the entry
  // left behind is zeroed when unused, nothing is prepared (the change writes those bytes).
  void selectForHistory(int index);
  // Value typing into the project's values; the refusal (already signalled) when one is out of range.
  std::optional<editing::StoreResult> commitValues();
  void updatePending();

  Project& project_;
  int currentIndex_ = -1;
  int currentCell_ = 0;
  int asciiMode_ = 0;
  bool cellsEdited_ = false;
  DraftQuestion* question_ = nullptr;
  ValueTyping valueTyping_;
  RecordBytes clipboard_{};
  Draft draft_;
  Draft stored_;
  bool pending_ = false;
};

}  // namespace kpx::session
