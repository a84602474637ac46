// The layout controller: keypad layouts applied through the project's commands.
#include "editor/controllers/layout_controller.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>

#include "document/entry_fields.h"
#include "document/layouts.h"
#include "editor/controllers/file_controller.h"
#include "editor/controllers/record_controller.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "session/project_commands.h"

namespace kpx {

namespace {
// The items' names, in the field table's order of layouts (3, 6, 8, 9, 12 keys).
constexpr const char* kNewWithLayoutNames[] = {"N1x31", "N2x31", "N2x41", "N3x31", "N3x41"};
constexpr const char* kConvertNames[] = {"N1x32", "N2x32", "N2x42", "N3x32", "N3x42"};
}  // namespace

LayoutController::LayoutController(session::Project& project, session::EditSession& session, RecordController& records,
                                   FileController& files, std::function<int()> testBaudItem, QObject* parent)
    : QObject(parent),
      project_(project),
      session_(session),
      records_(records),
      files_(files),
      testBaudItem_(std::move(testBaudItem)) {
  static_assert(std::size(kNewWithLayoutNames) == layouts::kKeyCounts.size());
  for (std::size_t i = 0; i < layouts::kKeyCounts.size(); ++i) {
    const int keys = layouts::kKeyCounts[i];
    const QString caption = QString::fromStdString(fields::caption(fields::kLayoutList.items[i]));
    newActions_[i] = new QAction(caption, this);
    newActions_[i]->setObjectName(QString::fromLatin1(kNewWithLayoutNames[i]));
    connect(newActions_[i], &QAction::triggered, this, [this, keys] { newProject(keys); });
    convertActions_[i] = new QAction(caption, this);
    convertActions_[i]->setObjectName(QString::fromLatin1(kConvertNames[i]));
    connect(convertActions_[i], &QAction::triggered, this, [this, keys] { convert(keys); });
  }
}

void LayoutController::apply(int keys) {
  if (!layouts::layoutFor(keys) || !records_.settleDraft()) return;
  session::commands::applyLayout(project_, keys, session_.currentIndex(), testBaudItem_());
  emit applied();
}

void LayoutController::convert(int keys) {
  if (!layouts::layoutFor(keys) || !records_.settleDraft()) return;
  session::commands::convertLayout(project_, keys, session_.currentIndex(), testBaudItem_());
  emit applied();
}

void LayoutController::newProject(int keys) {
  // A save that did not happen leaves the project as it was, and so without the new layout.
  if (!layouts::layoutFor(keys) || !files_.clear(keys)) return;
  emit applied();
}

void LayoutController::watchPictures(const std::array<QLabel*, 5>& pictures) {
  for (QLabel* picture : pictures) picture->installEventFilter(this);
}

bool LayoutController::eventFilter(QObject* watched, QEvent* event) {
  // A double click's second press counts as a press of its own.
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return QObject::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  if (const auto layout = layouts::layoutFor(project_.keyCount()))
    if (const auto key = layouts::keyAt(*layout, at.x(), at.y())) emit keyPressed(*key, mouse->button());
  return true;
}

}  // namespace kpx
