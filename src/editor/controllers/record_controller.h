// The record controller: store, clear, copy, paste, rename, the DI contact mode, the transfer
// settings and the three values, the question about unsaved typing, and undo and redo of the
// project; it changes the project only through its commands and speaks to the user through the
// prompts. No widgets.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "document/record_editing.h"

namespace kpx {

class UserPrompts;
namespace session {
class Project;
class EditSession;
}  // namespace session

class RecordController final : public QObject {
  Q_OBJECT

 public:
  // What the three value fields "1 ON", "OFF", "2 ON" hold as typed.
  using ValueTexts = std::array<QString, 3>;

  RecordController(session::Project& project, session::EditSession& session, UserPrompts& prompts, QObject* parent);
  // Where the typed values are read from (the window's value fields).
  void setValueTexts(std::function<ValueTexts()> valueTexts) { valueTexts_ = std::move(valueTexts); }

  // "儲存": the selected entry's draft with the project's transfer settings and values; a refused
  // store says why (and refusedAt names the cell or value field).
  editing::StoreResult store();
  // The typed values become the project's; false (after saying why) when one is outside 0..255.
  bool commitValues();
  // The question before unsaved typing of the selected entry would be lost: "儲存" stores it (a
  // refused store has said why and cancels), "不儲存" drops it; false when the flow must stop.
  bool settleDraft();

  // "清除" ("確定要清除按鍵資料?" after typing), "清除資料", "複製", "貼上".
  void clearEntry();
  void clearEntryData();
  void copyEntry();
  void pasteEntry();
  // Enter in the name being renamed; false (after saying why) for a name code page 950 cannot hold.
  bool rename(int index, const QString& name);
  // The DI contact mode button n (1..3).
  void chooseContactMode(int n);
  // The four transfer-setting lists' positions: baud, parity, data bits, stop bits.
  void applyTransferSettings(int baud, int parity, int dataBits, int stopBits);

  // The project's history, after settling unsaved typing.
  void undo();
  void redo();
  bool undoingOrRedoing() const { return inUndoRedo_; }

 signals:
  // A store refused cell k (0..99) or value field 100..102: the view shows it.
  void refusedAt(int field);
  // Value field i (0..2) was refused: it shows the project's value again.
  void valueRefused(int field);
  // The rename ended (stored or dropped).
  void renameEnded();

 private:
  session::Project& project_;
  session::EditSession& session_;
  UserPrompts& prompts_;
  std::function<ValueTexts()> valueTexts_;
  bool inUndoRedo_ = false;
};

}  // namespace kpx
