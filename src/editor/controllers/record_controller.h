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
#include "session/edit_session.h"

namespace kpx {

class UserPrompts;
namespace session {
class Project;
class EditSession;
}  // namespace session

class RecordController final : public QObject, public session::DraftQuestion {
  Q_OBJECT

 public:
  // What the three value fields "1 ON", "OFF", "2 ON" hold as typed.
  using ValueTexts = std::array<QString, 3>;

  // Installs itself as the session's draft question; the window's session is a member of the window
  // and goes before its child controllers, so the controller does not uninstall itself.
  RecordController(session::Project& project, session::EditSession& session, UserPrompts& prompts, QObject* parent);
  // No longer read: the edit session holds the value fields' typing.
  void setValueTexts(std::function<ValueTexts()> valueTexts) { valueTexts_ = std::move(valueTexts); }

  // "按鍵 N 尚未儲存，是否儲存?" with 儲存 / 不儲存 / 取消.
  session::DraftAnswer askToStore(int entry) override;

  // "儲存": the session stores the draft; a refused store says why (and refusedAt names the cell).
  editing::StoreResult store();
  // The typed values become the project's; false (after saying why) when one is outside 0..255.
  bool commitValues();
  // The session's guard: true when the action may go on (nothing pending, stored or dropped).
  bool settleDraft();

  // "清除" ("確定要清除按鍵資料?" after typing), "清除資料", "複製", "貼上".
  void clearEntry();
  void clearEntryData();
  void copyEntry();
  void pasteEntry();
  // Enter in the name being renamed (entry `index` must be the selected one); false (after saying
  // why) for a name code page 950 cannot hold.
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
  // The session refused a store: the message, and the field at fault for the views.
  void showRefusal(const editing::StoreResult& result);

  session::Project& project_;
  session::EditSession& session_;
  UserPrompts& prompts_;
  std::function<ValueTexts()> valueTexts_;
  bool inUndoRedo_ = false;
};

}  // namespace kpx
