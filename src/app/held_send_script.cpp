// The scripted hold of "發": mouse events sent to the window's own controls, through the same
// filters as the user's clicks.
#include "app/held_send_script.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>

#include "editor/views/cell_edit.h"
#include "editor/main_window.h"

namespace kpx::app {

namespace {

// Turns a blank-separated script from an environment variable into input on the main window.
// Parsing accepts or rejects the text as a whole, so a bad script leaves the window untouched.
// Otherwise the entry is selected first, its cells are filled next and the button is pressed last;
// events are delivered synchronously, so each handler has returned before the next step.
constexpr int kLastEntry = 62;
constexpr qsizetype kTxCells = 48;

void sendPress(QWidget* target) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

void sendRelease(QWidget* target) {
  const QPointF at(5, 5);
  // Qt reports the buttons still down after the event, hence none here.
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace

std::optional<HeldSendScript> parseHeldSendScript(const QString& text) {
  QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The number plus 1 to 48 cells makes 2 to 49 parts; an unset variable yields none and stops
  // here.
  if (parts.size() < 2 || parts.size() > kTxCells + 1) return std::nullopt;
  bool number = false;
  // Removes the number, leaving only cells: "6 0A AA" gives entry 6 and 0A, AA.
  const int entry = parts.takeFirst().toInt(&number);
  if (!number || entry < 0 || entry > kLastEntry) return std::nullopt;
  return HeldSendScript{entry, parts};
}

void runHeldSendScript(MainWindow& window) {
  const std::optional<HeldSendScript> script = parseHeldSendScript(qEnvironmentVariable(kHeldSendVariable));
  if (!script) return;
  QWidget* field = window.nameFields()[static_cast<std::size_t>(script->entry)];
  sendPress(field);
  sendRelease(field);
  // Three texts write cells 0 to 2; this loop skips the rest.
  for (qsizetype k = 0; k < script->cells.size(); ++k) window.dataCells()[static_cast<std::size_t>(k)]->setText(script->cells[k]);
  auto* button = window.clientArea()->findChild<QPushButton*>(QStringLiteral("Button3"));
  if (!button) return;
  window.scrollArea()->ensureWidgetVisible(button);
  sendPress(button);
}

}  // namespace kpx::app
