// The undoable changes of the project: a diff of before and after, built from the document's rules.
#include "session/project_commands.h"

#include <QCoreApplication>
#include <algorithm>

#include "document/layouts.h"

namespace kpx::session {

namespace {

// Turns changes of a project into undo steps. A command copies the project's contents, changes the
// copy with the document layer's rules and gives it to pushEdit, which has ProjectEdit compare the
// copy with the project as it stands. The project is written only when the undo stack runs the
// step's redo, so a refused or empty change leaves no trace. Both directions go through
// ProjectEdit::apply, which sets the selection first and then writes bytes, settings and layout.
// The two functions at the end work on plain contents and make no undo step.
bool validEntry(int index) { return index >= 0 && index < static_cast<int>(kEntryCount); }

// Pushes the change from the project as it is to `after`; false when nothing would change.
bool pushEdit(Project& project, const QString& text, int entry, const ProjectContents& after,
              std::optional<std::array<int, 2>> selection = std::nullopt) {
  auto edit = std::make_unique<ProjectEdit>(project, text, entry, project.contents(), after, selection);
  // An edit without a difference is dropped here: pushing it would add an empty step and delete
  // the steps the user could still redo.
  if (!edit->changesAnything()) return false;
  // The stack takes ownership and calls redo() at once; that call is what writes the change into
  // the project.
  project.undoStack()->push(edit.release());
  return true;
}

RecordSpan recordOf(ProjectContents& contents, int index) {
  return contents.table.record(static_cast<std::size_t>(index));
}

}  // namespace

// The edit carries the table, the settings block, the key count and the model tag. A difference in
// advancedFlag or advancedFileOpen is not looked at, so a command cannot change those through an
// edit.
ProjectEdit::ProjectEdit(Project& project, const QString& text, int entry, const ProjectContents& before,
                         const ProjectContents& after, std::optional<std::array<int, 2>> selection)
    : QUndoCommand(text), project_(project), entry_(entry), selection_(selection) {
  const auto b = before.table.bytes();
  const auto a = after.table.bytes();
  // The entries kept whole: the one the change concerns and those its selection leaves and selects.
  std::vector<bool> whole(kRecordCount, false);
  // An index of -1 means no entry, and the same index twice does no harm. Record 63 fails the
  // range test, so the device settings are kept byte by byte.
  for (const int e : {entry, selection ? (*selection)[0] : -1, selection ? (*selection)[1] : -1})
    if (e >= 0 && e < static_cast<int>(kEntryCount)) whole[static_cast<std::size_t>(e)] = true;
  // True only at the first byte of a whole record. The scan cannot enter such a record further in,
  // because it moves past equal bytes one at a time and a run of changed bytes stops at the
  // record's start.
  const auto wholeAt = [&whole](std::size_t i) { return i % kRecordSize == 0 && whole[i / kRecordSize]; };

  std::size_t i = 0;
  // With 214-byte records and entry 2 kept whole, one changed byte at 430 gives a run of bytes 428
  // to 641; changes at 1000 and 1001, in a record not kept whole, give a run of two bytes.
  while (i < b.size()) {
    if (wholeAt(i)) {
      const std::size_t end = i + kRecordSize;
      // Even a whole record is kept only when at least one of its bytes differs; otherwise
      // changesAnything() would be true for nothing.
      if (!std::equal(b.begin() + i, b.begin() + end, a.begin() + i))
        runs_.push_back({i, {b.begin() + i, b.begin() + end}, {a.begin() + i, a.begin() + end}});
      i = end;
      continue;
    }
    if (b[i] == a[i]) {
      ++i;
      continue;
    }
    // Byte i is known to differ and not to start a whole record, so the run has at least one byte
    // and the scan moves on.
    std::size_t end = i;
    while (end < b.size() && !wholeAt(end) && b[end] != a[end]) ++end;
    runs_.push_back({i, {b.begin() + i, b.begin() + end}, {a.begin() + i, a.begin() + end}});
    i = end;
  }
  // Index 0 is the state before and index 1 the state after; apply() picks its side by that order.
  if (!(before.settings == after.settings)) settings_ = std::array{before.settings, after.settings};
  if (before.keyCount != after.keyCount || before.fileModelTag != after.fileModelTag)
    layout_ = std::array{Layout{before.keyCount, before.fileModelTag}, Layout{after.keyCount, after.fileModelTag}};
}

// The announcement comes last, so that views which read the project on hearing it find the
// restored state.
void ProjectEdit::undo() {
  apply(false);
  project_.announceUndoRedo(entry_);
}

void ProjectEdit::redo() {
  apply(true);
  // The first redo is the change itself; later ones are the user's redo.
  if (applied_) project_.announceUndoRedo(entry_);
  // Set after the test above, so the redo that push() runs stays unannounced and the ones after it
  // do not.
  applied_ = true;
}

void ProjectEdit::apply(bool after) {
  const std::size_t side = after ? 1 : 0;
  // The selection first: leaving an unused entry zeroes it, and the bytes written next are then
  // exactly the change's own.
  if (selection_) project_.announceSelection((*selection_)[side]);
  // Runs hold fixed table offsets and do not overlap, so the same order serves undo and redo. They
  // fit only a project in the state next to this step, which the stack's order provides.
  for (const Run& run : runs_) project_.writeBytes(run.offset, after ? run.after : run.before);
  if (settings_) project_.writeSettings((*settings_)[side]);
  if (layout_) project_.writeLayout((*layout_)[side].keyCount, (*layout_)[side].tag);
}

namespace commands {

// Each change is named (the undo and redo items show the name) in the chosen language.

editing::StoreResult store(Project& project, int index, int asciiMode, const editing::StoreInputs& inputs) {
  if (!validEntry(index)) return {editing::StoreOutcome::NoSelection};
  ProjectContents after = project.contents();
  const editing::StoreResult result = editing::storeRecord(after.table, index, asciiMode, inputs);
  // Any other outcome drops the copy with whatever was done to it. Storing what is already there
  // still returns Stored, but pushEdit then adds no step.
  if (result.outcome == editing::StoreOutcome::Stored)
    pushEdit(project, QCoreApplication::translate("ProjectCommands", "儲存"), index, after);
  return result;
}

bool clearEntry(Project& project, int index, bool sendModeOne) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  const RecordSpan record = recordOf(after, index);
  std::ranges::fill(record, std::uint8_t{0});
  // Must follow the fill, which would zero it again.
  if (sendModeOne) record[rec::kSendMode] = rec::kDefaultSendMode;
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "清除"), index, after);
}

bool clearEntryData(Project& project, int index) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  std::ranges::fill(recordOf(after, index), std::uint8_t{0});
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "清除資料"), index, after);
}

bool pasteEntry(Project& project, int index, const RecordBytes& copied) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  const RecordSpan record = recordOf(after, index);
  std::ranges::copy(copied, record.begin());
  // The copied bytes carry the index of the entry they came from: a record copied from entry 5 and
  // pasted on entry 9 must say 9.
  record[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "貼上"), index, after);
}

bool storeRecordBytes(Project& project, int index, const RecordBytes& bytes, const QString& text) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  const RecordSpan record = recordOf(after, index);
  std::ranges::copy(bytes, record.begin());
  record[rec::kRecordIndex] = static_cast<std::uint8_t>(index);
  return pushEdit(project, text, index, after);
}

bool renameEntry(Project& project, int index, std::string_view cp950Name) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  setRecordName(recordOf(after, index), cp950Name);
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "改變名稱"), index, after);
}

bool setContactMode(Project& project, std::uint8_t jointSetting) {
  ProjectContents after = project.contents();
  // The value is not checked here; the caller keeps it within 0 to 2.
  after.table.deviceSettings()[dev::kJointSetting] = jointSetting;
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "DI 接點設定"), -1, after);
}

bool setTransferSettings(Project& project, int baudIndex, int parityIndex, int dataBitsIndex, int stopBitsIndex) {
  ProjectContents after = project.contents();
  after.settings.baudIndex = baudIndex;
  after.settings.parityIndex = parityIndex;
  after.settings.dataBitsIndex = dataBitsIndex;
  after.settings.stopBitsIndex = stopBitsIndex;
  // One byte stands for all four positions, so changing a single list rewrites it in every entry.
  // As no entry is named below, the edit keeps just those bytes, such as offset 2 * 214 + 3 = 431
  // for entry 2, and one undo restores lists and entries together.
  const std::uint8_t format = editing::serialFormatOf(baudIndex, parityIndex, dataBitsIndex, stopBitsIndex);
  // Record 63 holds the device settings, not an entry.
  for (std::size_t i = 0; i < kEntryCount; ++i) after.table.record(i)[rec::kSerialFormat] = format;
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "傳輸設定"), -1, after);
}

bool setDeviceSettings(Project& project, const RecordBytes& device) {
  ProjectContents after = project.contents();
  std::ranges::copy(device, after.table.deviceSettings().begin());
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "進階設定"), -1, after);
}

bool setEntrySerialFormat(Project& project, int index, std::uint8_t format) {
  if (!validEntry(index)) return false;
  ProjectContents after = project.contents();
  // The list positions in the settings block stay as they are; only this entry departs from them.
  recordOf(after, index)[rec::kSerialFormat] = format;
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "改變鮑率"), index, after);
}

namespace {

bool pushLayout(Project& project, const QString& text, int keys, int selected, int testBaudItem, bool thisModelsTag) {
  // Checked before anything else: applyLayoutTemplate ignores an unknown key count, but the steps
  // after it would still change entries.
  if (!layouts::layoutFor(keys)) return false;
  ProjectContents after = project.contents();
  applyLayoutTemplate(after, keys);
  if (thisModelsTag) after.fileModelTag = {};
  // Entry 0 is left out because it becomes the selected entry and is prepared on the next line. An
  // invalid `selected` means there is nothing to leave.
  if (validEntry(selected) && selected != 0) editing::discardUnusedRecord(recordOf(after, selected));
  editing::prepareRecord(recordOf(after, 0), testBaudItem);
  // Redo selects entry 0 and undo the earlier entry, or none for -1. Naming both here also makes
  // the edit keep them whole.
  return pushEdit(project, text, -1, after, std::array{validEntry(selected) ? selected : -1, 0});
}

}  // namespace

bool applyLayout(Project& project, int keys, int selected, int testBaudItem) {
  return pushLayout(project, QCoreApplication::translate("ProjectCommands", "按鍵配置"), keys, selected,
                    testBaudItem, false);
}

bool convertLayout(Project& project, int keys, int selected, int testBaudItem) {
  return pushLayout(project, QCoreApplication::translate("ProjectCommands", "轉換"), keys, selected,
                    testBaudItem, true);
}

bool setValues(Project& project, std::int32_t onValue1, std::int32_t offValue, std::int32_t onValue2) {
  // Only the settings block changes here; the records are not touched.
  ProjectContents after = project.contents();
  after.settings.onValue1 = onValue1;
  after.settings.offValue = offValue;
  after.settings.onValue2 = onValue2;
  return pushEdit(project, QCoreApplication::translate("ProjectCommands", "1 ON / OFF / 2 ON"), -1, after);
}

void applyLayoutTemplate(ProjectContents& contents, int keys) {
  if (!layouts::layoutFor(keys)) return;
  // The key count changes for an advanced file too; only the template below is held back.
  contents.keyCount = keys;
  // An advanced file keeps the device settings it came with.
  if (contents.advancedFlag == 0) {
    const auto layoutTemplate = layouts::templateFor(keys);
    std::ranges::copy(layoutTemplate, contents.table.deviceSettings().begin());
  }
}

ProjectContents newProjectContents(const ProjectContents& current, std::string_view deviceIdentity, int keys) {
  // The flags and the model tag start from their defaults, not from `current`. With advancedFlag 0
  // the template is applied even when the current project is an advanced file.
  ProjectContents contents;
  contents.settings = current.settings;
  contents.keyCount = current.keyCount;
  project::clearTable(contents.table);
  project::fillNewDeviceSettings(contents.table, deviceIdentity);
  // Comes last because it replaces the key count copied above and writes over the device settings
  // just filled in. A key count without a layout leaves both as they are.
  applyLayoutTemplate(contents, keys);
  return contents;
}

}  // namespace commands
}  // namespace kpx::session
