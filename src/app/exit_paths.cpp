// The editor's ways out, wired to the main window.
#include "app/exit_paths.h"

#include <QGuiApplication>
#include <cstdio>

#include "app/shutdown_signals.h"
#include "editor/main_window.h"

namespace kpx::app {

void ExitPrompts::message(const QString& text, const QString& caption, PromptIcon icon) {
  if (!quiet_) {
    shown_.message(text, caption, icon);
    return;
  }
  std::fprintf(stderr, "r7b52k-editor: %s\n", text.toLocal8Bit().constData());
}

namespace {

// The release of a way out that nobody answers: no box holds it up.
void finishQuietly(MainWindow& window, ExitPrompts& prompts) {
  const bool wasQuiet = prompts.quiet();
  prompts.setQuiet(true);
  window.finishTestSendNow();
  prompts.setQuiet(wasQuiet);
}

}  // namespace

void connectExitPaths(QGuiApplication& app, ShutdownSignals& shutdownSignals, MainWindow& window,
                      ExitPrompts& prompts, std::function<void()> flushRecovery) {
  // The work stays in the recovery file for the next start.
  QObject::connect(&shutdownSignals, &ShutdownSignals::requested, &window, [&window, &prompts, flushRecovery] {
    finishQuietly(window, prompts);
    flushRecovery();
    window.closeWithoutQuestions();
  });
  // A desktop logout: the key is let go and the work is on disk before the session ends; nothing
  // asks or waits beyond the release. A logout that is called off leaves the prompts as they were.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window, &prompts, flushRecovery] {
    finishQuietly(window, prompts);
    flushRecovery();
  });
  // Whatever else ends the message loop (the session manager's quit after a logout among them).
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                   [&window, &prompts] { finishQuietly(window, prompts); });
}

}  // namespace kpx::app
