// The layout controller: keypad layouts applied through the project's commands.
#include "editor/controllers/layout_controller.h"

#include "document/layouts.h"
#include "editor/controllers/file_controller.h"
#include "editor/controllers/record_controller.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace kpx {

LayoutController::LayoutController(session::Project& project, session::EditSession& session, RecordController& records,
                                   FileController& files, QObject* parent)
    : QObject(parent), project_(project), session_(session), records_(records), files_(files) {}

void LayoutController::apply(int keys, int testBaudItem) {
  if (!layouts::layoutFor(keys) || !records_.settleDraft()) return;
  session::commands::applyLayout(project_, keys, session_.currentIndex(), testBaudItem);
  emit applied();
}

void LayoutController::convert(int keys, int testBaudItem) {
  if (!layouts::layoutFor(keys) || !records_.settleDraft()) return;
  session::commands::convertLayout(project_, keys, session_.currentIndex(), testBaudItem);
  emit applied();
}

void LayoutController::newProject(int keys) {
  // A save that did not happen leaves the project as it was, and so without the new layout.
  if (!layouts::layoutFor(keys) || !files_.clear(keys)) return;
  emit applied();
}

}  // namespace kpx
