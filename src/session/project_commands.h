// The undoable changes of the project, each built from a pure rule of the document layer.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "document/key_table.h"
#include "document/record_editing.h"
#include "session/project.h"

namespace kpx::session {

// One change of the project, as the table bytes, settings block and layout it changed, each with
// its contents before and after. The entry a change concerns, and the entries its selection leaves
// and selects, are kept whole (all 214 bytes), so undo and redo give those entries exactly their
// own bytes whatever selecting entries did in between; elsewhere only the bytes that changed are kept.
class ProjectEdit final : public QUndoCommand {
 public:
  // `selection`: the entries selected before and after a change that includes a selection (a
  // layout selects entry 0); undo and redo select them again, so an entry left with prepared
  // bytes is always the selected one.
  ProjectEdit(Project& project, const QString& text, int entry, const ProjectContents& before,
              const ProjectContents& after, std::optional<std::array<int, 2>> selection = std::nullopt);

  bool changesAnything() const { return !runs_.empty() || settings_ || layout_; }
  int entry() const { return entry_; }

  void undo() override;
  void redo() override;

 private:
  struct Run {
    std::size_t offset;
    std::vector<std::uint8_t> before, after;
  };
  struct Layout {
    int keyCount;
    ModelTag tag;
  };
  void apply(bool after);

  Project& project_;
  int entry_;
  std::vector<Run> runs_;
  std::optional<std::array<project::SettingsBlock, 2>> settings_;
  std::optional<std::array<Layout, 2>> layout_;
  std::optional<std::array<int, 2>> selection_;
  bool applied_ = false;
};

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

namespace commands {

// Each returns true when it pushed a change (nothing is pushed when nothing would change).

// "儲存": the entry from what the user entered (and the three values into every record).
editing::StoreResult store(Project& project, int index, int asciiMode, const editing::StoreInputs& inputs);
// "清除": every byte of the entry 0; after typing into its cells SendMode is then 1.
bool clearEntry(Project& project, int index, bool sendModeOne);
// "清除資料": every byte of the entry 0.
bool clearEntryData(Project& project, int index);
// "貼上": the copied record, carrying the entry's own index.
bool pasteEntry(Project& project, int index, const RecordBytes& copied);
// A whole entry made elsewhere (a block the line monitor saw, stored as a store would), under the
// undo text `text`; its index byte is the entry's own.
bool storeRecordBytes(Project& project, int index, const RecordBytes& record, const QString& text);
// "改變名稱": the name, code page 950 bytes cut to the name's length.
bool renameEntry(Project& project, int index, std::string_view cp950Name);
// The DI contact mode buttons: JointSetting of the device settings (0..2).
bool setContactMode(Project& project, std::uint8_t jointSetting);
// The four transfer-setting lists: their positions in the settings block, their SerialFormat into
// byte 3 of every entry.
bool setTransferSettings(Project& project, int baudIndex, int parityIndex, int dataBitsIndex, int stopBitsIndex);
// The advanced settings dialog's result: the whole device-settings record.
bool setDeviceSettings(Project& project, const RecordBytes& device);
// The entry serial dialog's result: the entry's SerialFormat.
bool setEntrySerialFormat(Project& project, int index, std::uint8_t format);
// Applying a layout selects entry 0: as part of the change the entry selected before (`selected`)
// is discarded when unused and entry 0 prepared, so that undo gives the bytes from before back.
// The layout with `keys`, its device-settings template (not for an advanced file).
bool applyLayout(Project& project, int keys, int selected, int testBaudItem);
// "轉換為...": the same, and the project takes this model's tag.
bool convertLayout(Project& project, int keys, int selected, int testBaudItem);
// The three value fields "1 ON", "OFF", "2 ON" as the settings block holds them.
bool setValues(Project& project, std::int32_t onValue1, std::int32_t offValue, std::int32_t onValue2);

// The contents of a new project made from the current one: cleared table, new device settings and
// this model's tag; the transfer settings, the three values and the applied layout stay. With
// `keys` (3, 6, 8, 9, 12) that layout is applied too.
ProjectContents newProjectContents(const ProjectContents& current, std::string_view deviceIdentity, int keys = 0);
// Applies a layout to contents: key count and, unless it is an advanced file, the template.
void applyLayoutTemplate(ProjectContents& contents, int keys);

}  // namespace commands
}  // namespace kpx::session
