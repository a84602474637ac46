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
  bool select(int index, bool rightButton, int testBaudItem);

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

 signals:
  void selectionChanged(int index);
  // The draft was replaced as a whole (selection, a stored change, a revert): the entry's controls
  // show it again.
  void draftReplaced();
  void draftPendingChanged(bool pending);
  // The draft changed in any way (typing included).
  void draftChanged();
  void displayModeChanged(int asciiMode);

 private:
  void storedRecordChanged();
  void updatePending();

  Project& project_;
  int currentIndex_ = -1;
  int currentCell_ = 0;
  int asciiMode_ = 0;
  bool cellsEdited_ = false;
  RecordBytes clipboard_{};
  Draft draft_;
  Draft stored_;
  bool pending_ = false;
};

}  // namespace kpx::session
