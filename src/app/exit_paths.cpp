// The editor's ways out, wired to the main window.
#include "app/exit_paths.h"

#include <QGuiApplication>

#include "app/shutdown_signals.h"
#include "editor/main_window.h"

namespace kpx::app {

void connectExitPaths(QGuiApplication& app, ShutdownSignals& shutdownSignals, MainWindow& window,
                      std::function<void()> flushRecovery) {
  // The work stays in the recovery file for the next start.
  QObject::connect(&shutdownSignals, &ShutdownSignals::requested, &window, [&window, flushRecovery] {
    window.finishTestSendNow();
    flushRecovery();
    window.closeWithoutQuestions();
  });
  // A desktop logout: the key is let go and the work is on disk before the session ends; nothing
  // asks or waits beyond the release.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window, flushRecovery] {
    window.finishTestSendNow();
    flushRecovery();
  });
  // Whatever else ends the message loop (the session manager's quit after a logout among them).
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.finishTestSendNow(); });
}

}  // namespace kpx::app
