// Start-up of the editor as a desktop program: command line, translations, window size, instances.
#include "app/startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLayout>
#include <QLockFile>
#include <QSettings>
#include <QWidget>

#include <QFileInfo>
#include <QLocale>

#include "controls/caption_fit.h"
#include "controls/prompts.h"
#include "document/identity.h"
#include "editor/pictures/pictures.h"
#include "session/recovery_file.h"

#ifndef KPX_VERSION
#define KPX_VERSION "unknown"
#endif

namespace kpx::app {

namespace {

const QString kSizeKey = QStringLiteral("mainWindow/size");
const QString kMaximizedKey = QStringLiteral("mainWindow/maximized");
constexpr int kSlotOffset = 32;

// The editor's own options. Qt's options (-platform, -style ...) are taken out by the application
// object before the command line is read; before it exists they count as unknown here, which only
// the search for --help and --version sees. A single dash with a word is one option, so a file
// name like "-odd.kpx" is reported whole.
struct EditorOptions {
  QCommandLineParser parser;
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help and exit")};
  // -V as r7b52k-cli and r7b52k-sim take it; -v as the editor always took it.
  QCommandLineOption version{{QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("show the version and exit")};
  QCommandLineOption lang{QStringLiteral("lang"), QStringLiteral("the language of the texts"), QStringLiteral("LANG")};

  EditorOptions() {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(lang);
    parser.addPositionalArgument(QStringLiteral("FILE.kpx"), QStringLiteral("the project to open"),
                                 QStringLiteral("[FILE.kpx]"));
  }
  // `arguments` without the program's name.
  bool parse(const QStringList& arguments) {
    return parser.parse(QStringList{QString::fromLatin1(kEditorProgram)} + arguments);
  }
};

// The first argument before "--" that is an option but not one of ours, as it was written.
QString firstUnknownOption(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--")) break;
    if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) continue;
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    if (name != QLatin1String("h") && name != QLatin1String("help") && name != QLatin1String("v") &&
        name != QLatin1String("version") && name != QLatin1String("lang"))
      return argument;
  }
  return {};
}

}  // namespace

bool asksForHelpOrVersion(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  EditorOptions options;
  options.parse(arguments);  // Qt's own options count as unknown here; only ours are looked at
  return options.parser.isSet(options.help) || options.parser.isSet(options.version);
}

CommandLine parseCommandLine(const QStringList& arguments) {
  using Action = CommandLine::Action;
  const auto failed = [](const QString& error) { return CommandLine{Action::Error, {}, error, std::nullopt}; };
  const auto text = [](const char* source) { return QCoreApplication::translate("EditorHelp", source); };
  EditorOptions options;
  const bool parsed = options.parse(arguments);
  if (options.parser.isSet(options.help)) return {Action::Help, {}, {}, std::nullopt};
  if (options.parser.isSet(options.version)) return {Action::Version, {}, {}, std::nullopt};
  if (!parsed) {
    const QString unknown = firstUnknownOption(arguments);
    return failed(unknown.isEmpty() ? options.parser.errorText() : text(QT_TRANSLATE_NOOP("EditorHelp", "unknown option '%1'")).arg(unknown));
  }
  CommandLine line;
  if (options.parser.isSet(options.lang)) {
    const QString value = options.parser.value(options.lang);
    line.language = i18n::languageFromCode(value);
    if (!line.language) return failed(text(QT_TRANSLATE_NOOP("EditorHelp", "--lang must be en or zh_TW, not '%1'")).arg(value));
  }
  const QStringList files = options.parser.positionalArguments();
  if (files.size() > 1) return failed(text(QT_TRANSLATE_NOOP("EditorHelp", "only one project file can be opened")));
  if (files.size() == 1 && files.front().isEmpty()) return failed(text(QT_TRANSLATE_NOOP("EditorHelp", "empty file name")));
  if (!files.isEmpty()) line.projectFile = files.front();
  return line;
}

QString helpText() {
  return QCoreApplication::translate(
      "EditorHelp",
      "Usage: r7b52k-editor [OPTION]... [FILE.kpx]\n"
      "Configuration editor for the KSV R-7B52K programmable RS-232 keypad.\n"
      "\n"
      "With FILE.kpx the editor starts with that project open, as \"開啟舊檔(&O)\" would open it.\n"
      "\n"
      "  -h, --help         show this help and exit\n"
      "  -V, -v, --version  show the version and exit\n"
      "      --lang LANG    the language of the texts: zh_TW (Traditional Chinese) or en\n"
      "                     (English); without it, the choice made in the menu \"設定(&S)\",\n"
      "                     \"語言 / Language\", else zh_TW. The locale never changes it.\n"
      "\n"
      "Qt's standard options (for example -platform, -style) are accepted as well.\n"
      "The serial port COMn is /dev/ttyS<n-1> unless the environment variable KPX_COM<n>\n"
      "names another device (for example KPX_COM1=/dev/ttyUSB0).\n"
      "The same projects without the window: r7b52k-cli(1); a simulated keypad: r7b52k-sim(1).\n");
}

QString versionText() { return QStringLiteral("r7b52k-editor " KPX_VERSION "\n"); }

void restoreWindowSize(QWidget& window, const QSettings& settings) {
  const QSize size = settings.value(kSizeKey).toSize();
  // resize() keeps the size within the window's minimum and maximum, which its layout sets once
  // it has been activated.
  if (window.layout()) window.layout()->activate();
  if (size.isValid() && !size.isEmpty()) window.resize(size);
  if (settings.value(kMaximizedKey, false).toBool()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void saveWindowSize(const QWidget& window, QSettings& settings) {
  const bool maximized = window.isMaximized();
  const QSize normal = window.normalGeometry().size();
  settings.setValue(kSizeKey, maximized && normal.isValid() && !normal.isEmpty() ? normal : window.size());
  settings.setValue(kMaximizedKey, maximized);
  settings.sync();
}

InstanceSlot::InstanceSlot(const QString& directory, int slotCount) {
  QDir().mkpath(directory);
  for (int i = 0; i < slotCount; ++i) {
    auto lock = std::make_unique<QLockFile>(QDir(directory).filePath(QStringLiteral("r7b52k-editor-%1.lock").arg(i)));
    // Never stale by age, however long an editor runs; a lock whose process is gone is still
    // recognised as stale and taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      index_ = i;
      return;
    }
  }
  index_ = slotCount;  // all taken: place after the last one and hold nothing
}

InstanceSlot::~InstanceSlot() = default;

QPoint placeForSlot(QPoint designed, int slot, QRect available) {
  if (slot <= 0 || !available.isValid()) return designed + QPoint(kSlotOffset, kSlotOffset) * std::max(slot, 0);
  // Steps of the offset that stay within half the room between the designed place and the far
  // corner of the screen; further editors start again one step from the designed place.
  const int room = std::min(available.right() - designed.x(), available.bottom() - designed.y()) / 2;
  const int steps = std::max(1, room / kSlotOffset);
  const int step = (slot - 1) % steps + 1;
  return designed + QPoint(kSlotOffset, kSlotOffset) * step;
}

void useChineseCapableFont(QApplication& app) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : {"WenQuanYi Zen Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW", "Droid Sans Fallback"}) {
    if (!installed.contains(QString::fromLatin1(family))) continue;
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(12);
    app.setFont(font);
    return;
  }
}

void setUpApplication(QApplication& app, i18n::Language language) {
  // Our texts and Qt's own (file dialogs, standard buttons) in the chosen language, and the dates
  // and file types that the file dialog shows too.
  i18n::installTranslations(app, language);
  i18n::installQtTexts(app, language);
  // The name, not the display name: the display name would be appended to every window title.
  app.setApplicationName(QString::fromUtf8(kpx::kApplicationTitle.data(),
                                           static_cast<qsizetype>(kpx::kApplicationTitle.size())));
  app.setWindowIcon(kpx::pictures::applicationIcon());
  // Ties the windows to the installed desktop entry (its name and icon in task bars).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.ksv.R7B52KEditor"));
  useChineseCapableFont(app);
  // The forms were placed for the designed texts; other languages' captions get the room they need.
  kpx::forms::setFitCaptions(language != i18n::Language::TraditionalChinese);
}

QString unverifiedName(const QString& readFileName) {
  const QString base = QFileInfo(readFileName).fileName();
  const QString name = base.isEmpty() ? QString::fromUtf8(kDefaultFileName.data(), static_cast<qsizetype>(kDefaultFileName.size()))
                                      : base;
  return QCoreApplication::translate("Recovery", "%1 (未驗證)").arg(name);
}

namespace {

// "發現損毀的復原檔「…」" and what can be read of it.
QString damagedText(const session::RecoveryCandidate& candidate) {
  const std::optional<session::SalvagedRecovery>& salvaged = candidate.salvaged();
  QString text = QCoreApplication::translate("Recovery", "發現損毀的復原檔「%1」").arg(QFileInfo(candidate.dataPath()).fileName());
  text += QLatin1Char('\n');
  if (salvaged && salvaged->fileName)
    text += QLatin1Char('\n') + QCoreApplication::translate("Recovery", "專案檔案: %1").arg(salvaged->fileName->isEmpty() ? QCoreApplication::translate("Recovery", "(未命名)") : *salvaged->fileName);
  text += QLatin1Char('\n') + QCoreApplication::translate("Recovery", "寫入時間: %1").arg(QLocale().toString(candidate.writtenAt(), QLocale::ShortFormat));
  text += QLatin1Char('\n') + QCoreApplication::translate("Recovery", "大小: %n 位元組", nullptr, static_cast<int>(std::min<qint64>(candidate.fileSize(), INT32_MAX)));
  return text;
}

void moveAside(session::RecoveryCandidate& candidate, UserPrompts& prompts) {
  if (const std::optional<QString> aside = candidate.moveAside()) return;
  prompts.message(QCoreApplication::translate("Recovery", "無法移動復原檔「%1」。").arg(candidate.dataPath()), QCoreApplication::translate("Recovery", "訊息"), PromptIcon::Warning);
}

// True when the offer ends (a project was taken into the window).
bool offerDamaged(session::RecoveryCandidate& candidate, UserPrompts& prompts, const RecoveryOfferTarget& target) {
  const std::optional<session::SalvagedRecovery>& salvaged = candidate.salvaged();
  const QString text = damagedText(candidate);
  const QString asideName = QFileInfo(candidate.dataPath()).fileName() + QStringLiteral(".damaged");
  if (!salvaged || !salvaged->projectBytes) {
    prompts.message(text + QStringLiteral("\n\n") + QCoreApplication::translate("Recovery", "其中沒有可讀取的專案，復原檔已移至「%1」。").arg(asideName),
                    QCoreApplication::translate("Recovery", "訊息"), PromptIcon::Warning);
    moveAside(candidate, prompts);
    return false;
  }
  const bool open = prompts.askYesNo(
      text + QStringLiteral("\n\n") + QCoreApplication::translate("Recovery", "是否仍要開啟其中的專案 (未驗證)? 選「否」則將復原檔移至「%1」。").arg(asideName),
      QCoreApplication::translate("Recovery", "訊息"));
  if (!open) {
    moveAside(candidate, prompts);
    return false;
  }
  session::RecoverySnapshot snapshot;
  snapshot.fileName = unverifiedName(salvaged->fileName.value_or(QString()));
  snapshot.untitled = true;
  snapshot.projectBytes = *salvaged->projectBytes;
  snapshot.keyCount = salvaged->keyCount.value_or(0);
  snapshot.asciiMode = salvaged->asciiMode.value_or(0);
  if (!target.restore || !target.restore(snapshot)) {
    prompts.message(QCoreApplication::translate("Recovery", "復原檔中的專案無法開啟，復原檔已移至「%1」。").arg(asideName), QCoreApplication::translate("Recovery", "訊息"),
                    PromptIcon::Error);
    moveAside(candidate, prompts);
    return false;
  }
  // The damaged file is kept aside in any case; the work opened from it is in this editor's own
  // recovery file before it moves.
  if (target.writeRecoveryNow) target.writeRecoveryNow();
  moveAside(candidate, prompts);
  return true;
}

}  // namespace

void offerRecovery(const QString& folder, UserPrompts& prompts, const RecoveryOfferTarget& target) {
  for (session::RecoveryCandidate& candidate : session::findOrphans(folder)) {
    if (!candidate.readable()) {
      if (offerDamaged(candidate, prompts, target)) return;
      continue;
    }
    const session::RecoverySnapshot& snapshot = *candidate.snapshot();
    const QString text = QCoreApplication::translate("Recovery", "發現未儲存的專案「%1」，是否恢復?").arg(snapshot.fileName);
    if (!prompts.askRestore(text, QCoreApplication::translate("Recovery", "訊息"))) {
      candidate.discard();
      continue;
    }
    if (target.restore && target.restore(snapshot)) {
      // The left file goes only once this editor's own file holds the work; otherwise it stays
      // (released with the candidate) and the next start offers it again.
      if (target.writeRecoveryNow && target.writeRecoveryNow()) candidate.discard();
      return;
    }
  }
}

}  // namespace kpx::app
