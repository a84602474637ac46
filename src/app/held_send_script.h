// A scripted hold of "發" for the end-to-end tests of the editor program, which run it with no
// pointer to press the button: the ways out are then tested on the real program with the key held.
#pragma once

#include <QStringList>
#include <optional>

class MainWindow;

namespace kpx::app {

// The environment variable that asks for the hold: an entry number and the texts of its first TX
// cells, separated by blanks ("6 0A AA A0 05 0C 00 FE 03").
inline constexpr char kHeldSendVariable[] = "KPX_TEST_HOLD_SEND";

struct HeldSendScript {
  int entry = -1;
  QStringList cells;
};
// Nullopt unless the text holds an entry number 0..62 and at least one cell text, at most 48.
std::optional<HeldSendScript> parseHeldSendScript(const QString& text);

// When the variable is set: selects the entry as a click on its name field does, types the cell
// texts into its TX cells, and presses "發" with the left mouse button, never releasing it.
void runHeldSendScript(MainWindow& window);

}  // namespace kpx::app
