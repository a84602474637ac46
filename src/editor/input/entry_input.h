// The keys and presses on the name fields and the data cells: a press selects, Enter ends a rename
// or moves along the chain, and in ASCII mode a key's name or character becomes the cell's text.
#pragma once

class QEvent;
class QObject;

namespace kpx {

class CellGridView;
class KeyAreaView;
class SelectionController;
namespace session {
class EditSession;
}  // namespace session

class EntryInput final {
 public:
  EntryInput(session::EditSession& session, KeyAreaView& keyArea, CellGridView& cellGrid, SelectionController& selection);

  // Runs the name-field and cell handlers for an event on `watched`; true when it was consumed.
  bool handle(QObject* watched, QEvent* event);
  // A key on a data cell (by its virtual-key code): the cells were edited; Enter moves on in
  // hexadecimal mode; in ASCII mode the cell is emptied, takes the key's name and moves on.
  void cellKeyPressed(int k, int virtualKey);

 private:
  session::EditSession& session_;
  KeyAreaView& keyArea_;
  CellGridView& cellGrid_;
  SelectionController& selection_;
};

}  // namespace kpx
