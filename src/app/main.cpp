// The editor program: application object, the eight forms, the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

#include "app/exit_paths.h"
#include "editor/main_window.h"
#include "app/held_send_script.h"
#include "app/language_menu.h"
#include "app/monitor_menu.h"
#include "app/shutdown_signals.h"
#include "app/startup.h"
#include "controls/prompts.h"
#include "document/output_file.h"
#include "serial/serial_channel.h"
#include "session/recovery_file.h"
#include "session/recovery_writer.h"

namespace {

void showEscapedException(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kpx::kApplicationTitle.data(),
                                                           static_cast<qsizetype>(kpx::kApplicationTitle.size())),
                  text, QMessageBox::Ok);
  box.exec();
}

// Keeps the recovery file in step with the unsaved work of the window.
void watchForRecovery(MainWindow& window, kpx::session::RecoveryWriter& writer) {
  using kpx::session::EditSession;
  using kpx::session::Project;
  kpx::session::Project& project = window.project();
  const auto note = [&writer] { writer.noteChange(); };
  QObject::connect(&project, &Project::recordsChanged, &writer, note);
  QObject::connect(&project, &Project::settingsChanged, &writer, note);
  QObject::connect(&project, &Project::layoutChanged, &writer, note);
  QObject::connect(&project, &Project::modifiedChanged, &writer, note);
  QObject::connect(&project, &Project::fileNameChanged, &writer, note);
  QObject::connect(&project, &Project::reset, &writer, note);
  QObject::connect(&window.session(), &EditSession::draftChanged, &writer, note);
}

int printHelpOrVersion(const kpx::app::CommandLine& line) {
  const QString text = line.action == kpx::app::CommandLine::Action::Version ? kpx::app::versionText() : kpx::app::helpText();
  std::fputs(text.toLocal8Bit().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  using kpx::i18n::Language;
  // A save past the file-size limit is an error the editor reports, not the end of the editor.
  kpx::output::ignoreFileSizeSignal();
  // --lang is read before anything prints, so that the help and the usage errors are in that
  // language too. Only --lang chooses it, or the remembered choice; never the locale.
  const std::optional<Language> requested = kpx::i18n::languageFromCode(kpx::i18n::languageArgument(argc, argv));
  // Help and version need no display: answered before the application object exists (English
  // help needs only the core application that holds the translation).
  if (kpx::app::asksForHelpOrVersion(argc, argv)) {
    std::unique_ptr<QCoreApplication> core;
    if (requested == Language::English) {
      core = std::make_unique<QCoreApplication>(argc, argv);
      kpx::i18n::installTranslations(*core, Language::English);
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return printHelpOrVersion(kpx::app::parseCommandLine(arguments));
  }
  QApplication app(argc, argv);
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kpx::app::kEditorProgram));
  const Language remembered = kpx::i18n::rememberedLanguage(settings);
  kpx::app::setUpApplication(app, requested.value_or(remembered));
  const kpx::app::CommandLine line = kpx::app::parseCommandLine(app.arguments().mid(1));
  if (line.action == kpx::app::CommandLine::Action::Error) {
    const QString tryHelp = QCoreApplication::translate("EditorHelp", "Try 'r7b52k-editor --help'.");
    std::fprintf(stderr, "r7b52k-editor: %s\n%s\n", line.error.toLocal8Bit().constData(), tryHelp.toLocal8Bit().constData());
    return 2;
  }
  if (line.action != kpx::app::CommandLine::Action::Run) return printHelpOrVersion(line);
  try {
    // SIGTERM, SIGHUP and SIGINT are caught from before the port opens (the main window opens it as
    // it is built): one that arrives during start-up waits in the pair until the message loop runs,
    // and then ends the editor through its normal shutdown, which closes the port.
    kpx::app::ShutdownSignals shutdownSignals;
    kpx::serial::SerialChannel channel;  // the one port, for the whole run
    // Reopened at the test settings and back many times; put back as found at the end.
    channel.setKeepFoundSettings(true);
    kpx::QtUserPrompts shownPrompts;
    kpx::app::ExitPrompts prompts(shownPrompts);  // quiet while a signal or a logout releases "發"
    // The main window; its controllers create their dialogs when they are first wanted.
    MainWindow window(prompts, channel);
    shownPrompts.setParent(&window);

    // A second editor opens beside the first, not on top of it.
    const kpx::app::InstanceSlot slot(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    const QScreen* screen = QGuiApplication::primaryScreen();
    window.move(kpx::app::placeForSlot(window.pos(), slot.index(), screen ? screen->availableGeometry() : QRect()));
    // The language for the next start, chosen in the settings menu.
    kpx::app::addLanguageMenu(*window.settingsMenu(), settings.fileName(), remembered);
    kpx::app::addLineMonitor(window, prompts);
    kpx::app::restoreWindowSize(window, settings);
    window.show();

    // Unsaved work reaches a recovery file of this editor within seconds of each change.
    std::unique_ptr<kpx::session::RecoveryFile> recovery =
        kpx::session::RecoveryFile::create(kpx::session::defaultRecoveryFolder());
    std::unique_ptr<kpx::session::RecoveryWriter> writer;
    if (recovery) {
      writer = std::make_unique<kpx::session::RecoveryWriter>([&window] { return window.recoverySnapshot(); }, *recovery);
      watchForRecovery(window, *writer);
    }
    const auto flushRecovery = [&writer] {
      if (writer) writer->flush();
    };
    // SIGTERM, SIGHUP and SIGINT end the editor as closing does, without questions; a desktop
    // logout saves the recovery file. Each lets go of a held "發" first.
    kpx::app::connectExitPaths(app, shutdownSignals, window, prompts, flushRecovery);

    // What a stopped editor left is offered first; then a project named on the command line opens
    // as the open command reads it, once the window is up.
    const QString path = line.projectFile.isEmpty() ? QString() : QFileInfo(line.projectFile).absoluteFilePath();
    QMetaObject::invokeMethod(&window, [&window, &prompts, &writer, path] {
      kpx::app::offerRecovery(kpx::session::defaultRecoveryFolder(), prompts,
                              {[&window](const kpx::session::RecoverySnapshot& s) { return window.restoreRecovery(s); },
                               [&writer] { return writer && writer->flush(); }});
      if (!path.isEmpty()) window.openProjectFile(path);
      kpx::app::runHeldSendScript(window);
    }, Qt::QueuedConnection);
    app.exec();
    // The final close: the port gets back the settings it had when this editor first opened it.
    channel.closeRestoringFound();
    kpx::app::saveWindowSize(window, settings);
    if (recovery && window.closedWithoutQuestions() && window.project().isModified()) {
      flushRecovery();
      recovery->keepForNextStart();
    }
  } catch (const std::exception& e) {
    showEscapedException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    showEscapedException(QString());
  }
  // The program ends with exit code 0 whatever happened.
  return 0;
}
