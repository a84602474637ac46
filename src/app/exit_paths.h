// Every way out of the editor that it can catch, each ending the editor through its normal
// shutdown after a held "發" has been released.
#pragma once

#include <functional>

class MainWindow;
class QGuiApplication;

namespace kpx::app {

class ShutdownSignals;

// SIGTERM, SIGHUP and SIGINT, a desktop logout (the session asks for the work to be saved) and the
// end of the message loop first do what the button's release does while "發" is held (the release
// frame after a key press, its wait, the port back at 19200 8N1). Then a signal writes the recovery
// file and closes the window without questions, and a logout writes the recovery file, as before.
// The close box reaches the same release through the window's close event.
void connectExitPaths(QGuiApplication& app, ShutdownSignals& shutdownSignals, MainWindow& window,
                      std::function<void()> flushRecovery);

}  // namespace kpx::app
