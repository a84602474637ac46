// The editor program: application object, the eight forms, the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

#include "app/forms.h"
#include "app/startup.h"
#include "editor/prompts.h"
#include "serial/serial_channel.h"

namespace {

void showEscapedException(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kpx::kApplicationTitle.data(),
                                                           static_cast<qsizetype>(kpx::kApplicationTitle.size())),
                  text, QMessageBox::Ok);
  box.exec();
}

int printHelpOrVersion(const kpx::app::CommandLine& line) {
  const QString text = line.action == kpx::app::CommandLine::Action::Version ? kpx::app::versionText() : kpx::app::helpText();
  std::fputs(text.toLocal8Bit().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Help and version need no display: answered before the application object exists.
  if (kpx::app::asksForHelpOrVersion(argc, argv)) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return printHelpOrVersion(kpx::app::parseCommandLine(arguments));
  }
  QApplication app(argc, argv);
  const kpx::app::CommandLine line = kpx::app::parseCommandLine(app.arguments().mid(1));
  if (line.action == kpx::app::CommandLine::Action::Error) {
    std::fprintf(stderr, "r7b52k-editor: %s\nTry 'r7b52k-editor --help'.\n", line.error.toLocal8Bit().constData());
    return 2;
  }
  if (line.action != kpx::app::CommandLine::Action::Run) return printHelpOrVersion(line);
  kpx::app::setUpApplication(app);
  try {
    kpx::serial::SerialChannel channel;  // the one port, for the whole run
    kpx::QtUserPrompts prompts;
    kpx::ApplicationForms forms(prompts, channel);
    MainWindow& window = forms.forms().mainWindow;
    prompts.setParent(&window);

    // A second editor opens beside the first, not on top of it.
    const kpx::app::InstanceSlot slot(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    const QScreen* screen = QGuiApplication::primaryScreen();
    window.move(kpx::app::placeForSlot(window.pos(), slot.index(), screen ? screen->availableGeometry() : QRect()));
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kpx::app::kEditorProgram));
    kpx::app::restoreWindowSize(window, settings);
    window.show();
    // A project named on the command line opens as the open command reads it, once the window is up.
    if (!line.projectFile.isEmpty()) {
      const QString path = QFileInfo(line.projectFile).absoluteFilePath();
      QMetaObject::invokeMethod(&window, [&window, path] { window.openProjectFile(path); }, Qt::QueuedConnection);
    }
    app.exec();
    kpx::app::saveWindowSize(window, settings);
  } catch (const std::exception& e) {
    showEscapedException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    showEscapedException(QString());
  }
  // The program ends with exit code 0 whatever happened.
  return 0;
}
