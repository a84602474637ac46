// Start-up of the editor as a desktop program: command line, Qt's own translations, the remembered
// window size and the place of a second editor's window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "i18n/language.h"

class QApplication;
class QCoreApplication;
class QLockFile;
class QSettings;
class QWidget;

namespace kpx {
class UserPrompts;
namespace session {
struct RecoverySnapshot;
}
}  // namespace kpx

namespace kpx::app {

inline constexpr char kEditorProgram[] = "r7b52k-editor";

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  QString projectFile;  // empty when none was given
  QString error;        // what was wrong, for Action::Error
  std::optional<i18n::Language> language;  // --lang; the remembered choice when not given
};

// True when the raw arguments ask for help or the version: answered before the application object
// exists, so that it works without a display.
bool asksForHelpOrVersion(int argc, char** argv);
// The arguments after the program name, once Qt has taken its own options (-platform, -style ...),
// read with QCommandLineParser.
CommandLine parseCommandLine(const QStringList& arguments);
QString helpText();
QString versionText();

// What the editor sets on its application object before the first window: the texts in
// `language` (ours and Qt's own, with its locale), the application name and icon, the desktop entry
// and a font with the Chinese glyphs when one is installed.
void setUpApplication(QApplication& app, i18n::Language language);
// The texts are Chinese: takes a font that has the glyphs when one is installed.
void useChineseCapableFont(QApplication& app);

// The main window's size between runs: restored within the window's own limits, saved with its
// maximised state (the size kept is the one it has when not maximised).
void restoreWindowSize(QWidget& window, const QSettings& settings);
void saveWindowSize(const QWidget& window, QSettings& settings);

// Each running editor holds one numbered slot (a lock file in `directory`); the first free one is
// taken, and a crashed editor's slot is free again. Slot 0 is the first editor.
class InstanceSlot {
 public:
  explicit InstanceSlot(const QString& directory, int slotCount = 16);
  ~InstanceSlot();
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;
  int index() const { return index_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  int index_ = 0;
};

// Where the window of the editor in `slot` goes: the designed place for the first, then 32 pixels
// further right and down per slot, starting again at the designed place when that would leave the
// available screen area.
QPoint placeForSlot(QPoint designed, int slot, QRect available);

// What the offer of left work needs from the editor: bringing a snapshot back into the window
// (false: not a project of this model), and writing this editor's own recovery file at once
// (false: it could not be written).
struct RecoveryOfferTarget {
  std::function<bool(const session::RecoverySnapshot&)> restore;
  std::function<bool()> writeRecoveryNow;
};

// Offers what stopped editors left in `folder`, oldest first, until one is taken. A readable file:
// "發現未儲存的專案「…」，是否恢復?"; Yes restores it, and the file goes only once this editor's own
// recovery file holds the work (a crash in between leaves it for the next start); No deletes it.
// A damaged file is named with what can be read of it (the project's file name, the time, the
// size); what it holds may be opened anyway as an untitled project marked unverified, and the
// file is moved aside either way (kept beside the others under a name no editor offers again).
void offerRecovery(const QString& folder, UserPrompts& prompts, const RecoveryOfferTarget& target);

// The name of an untitled project opened from a damaged recovery file: the project's file name
// as far as it was read, marked unverified.
QString unverifiedName(const QString& readFileName);

}  // namespace kpx::app
