// The project model: every byte that is saved or loaded, its undo history and its change signals.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"

class QUndoStack;
class QUndoCommand;

namespace kpx::session {

class ProjectEdit;
class EditSession;

// What a new, opened or recovered project is made of.
struct ProjectContents {
  KeyTable table;
  project::SettingsBlock settings;  // transfer list positions and the three values, as the file holds them
  std::int32_t advancedFlag = 0;
  bool advancedFileOpen = false;    // an advanced file was opened: the load sends its OFF and 2 ON values
  ModelTag fileModelTag{};          // the tag read by the last open; zero for a new project
  int keyCount = 0;                 // keys of the applied keypad layout, 0 before any
};

// What opening a file's bytes gives: the contents, or why they are refused (nothing changes then).
enum class OpenStatus { Ok, TooShort, WrongModel };
struct OpenedFile {
  OpenStatus status = OpenStatus::TooShort;
  ProjectContents contents;
};
// Decodes a project file; the applied layout of `current` stays (a file does not hold one).
OpenedFile contentsOfFile(std::span<const std::uint8_t> bytes, const ProjectContents& current,
                          std::string_view deviceIdentity);

// The project. Views read it and listen to its signals; it changes only through the commands of
// project_commands.h, through replacing it as a whole (new, open, recovery), and through the edit
// session's selection, which keeps an unused entry's bytes as the editor has always written them.
class Project final : public QObject {
  Q_OBJECT

 public:
  explicit Project(std::string deviceIdentity = std::string(kDeviceIdentity), QObject* parent = nullptr);
  ~Project() override;

  const KeyTable& table() const { return contents_.table; }
  ConstRecordSpan record(int index) const { return contents_.table.record(static_cast<std::size_t>(index)); }
  const project::SettingsBlock& settings() const { return contents_.settings; }
  std::int32_t advancedFlag() const { return contents_.advancedFlag; }
  bool advancedFileOpen() const { return contents_.advancedFileOpen; }
  const ModelTag& fileModelTag() const { return contents_.fileModelTag; }
  int keyCount() const { return contents_.keyCount; }
  const ProjectContents& contents() const { return contents_; }
  const std::string& deviceIdentity() const { return deviceIdentity_; }

  // The file the project was opened from or saved to (the default name before either).
  const QString& fileName() const { return fileName_; }
  // A new project whose name was never chosen by a save: saving over any existing file asks first.
  bool untitled() const { return untitled_; }

  // The 13732 bytes a save writes.
  std::vector<std::uint8_t> fileBytes() const;

  // Unsaved work: the history away from its saved state, or an entry being edited that differs
  // from what is stored.
  bool isModified() const;
  bool draftPending() const { return draftPending_; }
  void setDraftPending(bool pending);

  QUndoStack* undoStack() const { return undoStack_; }

  // Replaces the whole project and starts a fresh history (new, open, display-mode switch).
  void replace(const ProjectContents& contents, const QString& fileName, bool untitled);
  // The project was saved to `fileName`: the history's current state becomes the saved one.
  void markSaved(const QString& fileName);
  // The history's current state is not the saved one (a recovered project).
  void markUnsaved();

 signals:
  // Records first..last changed (record 63 included when it is in the range).
  void recordsChanged(int first, int last);
  // Record 63, the device settings, changed (also reported by recordsChanged).
  void deviceSettingsChanged();
  // The settings block changed: transfer list positions or the three values.
  void settingsChanged();
  // The keypad layout or the model tag changed.
  void layoutChanged();
  void modifiedChanged(bool modified);
  void fileNameChanged(const QString& fileName);
  // The whole project was replaced.
  void reset();
  void undoneOrRedone(int entry);
  // A change that includes a selection (its redo, its undo) selects `index` (-1: none) before it
  // writes its bytes; the edit session follows.
  void selectionRestored(int index);

 private:
  // The only writers: the undo commands and the edit session's selection.
  friend class ProjectEdit;
  friend class EditSession;

  // Selecting an empty entry prepares its bytes; leaving an unused entry zeroes it. Neither is an
  // undo step nor unsaved work: both only keep an unused record's bytes as files and the device
  // expect them. True when a byte changed.
  bool prepareEntry(int index, int testBaudItem);
  bool discardUnusedEntry(int index);

  // Write bytes of the table, the settings block or the layout, and say so.
  void writeBytes(std::size_t offset, std::span<const std::uint8_t> bytes);
  void writeSettings(const project::SettingsBlock& settings);
  void writeLayout(int keyCount, const ModelTag& fileModelTag);
  // Tells views that an undo or redo changed the project, and which entry it concerned (-1: none).
  void announceUndoRedo(int entry) { emit undoneOrRedone(entry); }
  void announceSelection(int index) { emit selectionRestored(index); }

  void emitRecordRange(int first, int last);
  void updateModified();

  ProjectContents contents_;
  std::string deviceIdentity_;
  QString fileName_;
  bool untitled_ = true;
  bool draftPending_ = false;
  bool forcedUnsaved_ = false;
  bool modified_ = false;
  QUndoStack* undoStack_ = nullptr;
};

}  // namespace kpx::session
