// What an entry is: every field of an entry record, of the device settings and of the file's
// transfer settings, with its JSON key, its bytes, its encoding, its list and its label. The one
// table that the window, the JSON dump and build, the schema, diff, check and the sheet read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"
#include "text/ui_text.h"

namespace kpx::fields {

// The translation context of every label and list caption of this table.
inline constexpr const char* kContext = "EntryFields";

// ---- Option lists ----

// One item of a list; its place in the list is its list position.
struct Item {
  std::uint16_t value;   // what the item writes: a byte, the field's bits shifted down, or a loop mask
  const char* caption;   // what the list shows, a pattern when `argument` >= 0; nullptr: `number`
  int number;            // the JSON number
  const char* name;      // the JSON string, nullptr where the JSON gives `number`
  int argument = -1;     // the %1 of the caption, -1 for none
};

// Captions that are words are marked in kContext and shown translated; captions that are data
// ("9600", "8 bits", "DBCLICK", the LED models) are not marked and so stay as they are.
struct OptionList {
  std::string_view key;         // "baud", "parity", ...
  std::span<const Item> items;  // in list order
};

extern const OptionList kBaudList;         // "1200" ... "38400": value = baud index, JSON the rate
extern const OptionList kParityList;       // "無 (None)", "奇數 (Odd)", "偶數 (Even)": value = parity code 0, 2, 3
extern const OptionList kDataBitsList;     // "8 bits", "7 bits": value = the data-bit choice bit, JSON 8, 7
extern const OptionList kStopBitsList;     // "2 bits", "1 bit": value = the stop-bit choice bit, JSON 2, 1
extern const OptionList kSendModeList;     // 58 items: "DBCLICK", "一次碼", "5ms連續碼" ... "1000ms連續碼"
extern const OptionList kRelayList;        // "無", "一 ON" ... "連動式 OFF"
extern const OptionList kOptionList;       // CheckOption 0..5: none and the five option boxes
extern const OptionList kReadValueList;    // "0" ... "255"
extern const OptionList kContactModeList;  // DI contact mode: "接觸式", "正反式", "開關式"
extern const OptionList kOnOffList;        // key lock and LED function: "關閉", "啟動"
extern const OptionList kLedDisplayList;   // "同步燈", "反向燈"
extern const OptionList kDeviceIdList;     // device and LED unit IDs 0..31
extern const OptionList kLedModelList;     // the six LED models by their codes
extern const OptionList kLoopList;         // loops 1..10 by their masks
extern const OptionList kLayoutList;       // the five keypad layouts by their key counts

// The item of `list` that writes `value`; nullptr when the list has none.
const Item* itemOfValue(const OptionList& list, std::uint16_t value);
// The list position of the item that writes `value`; -1 when the list has none.
int positionOfValue(const OptionList& list, std::uint16_t value);
// The item at list position `position`; nullptr outside the list.
const Item* itemAt(const OptionList& list, int position);
// The item whose JSON number (or name, for a list of names) is given; nullptr for none.
const Item* itemOfJsonNumber(const OptionList& list, long long number);
const Item* itemOfJsonName(const OptionList& list, std::string_view name);
// The item's caption as the window shows it: words in the chosen language, data as is.
std::string caption(const Item& item);
// The item's caption as designed, in UTF-8 (the JSON keeps the designed texts).
std::string designedCaption(const Item& item);
// Every caption of the list in list order, as the window fills it.
std::vector<std::string> captions(const OptionList& list);

// ---- Fields ----

enum class Scope : std::uint8_t {
  Entry,     // a field of records 0..62
  Values,    // the three device-wide values that every record carries (with their copies)
  Device,    // a field of record 63, the device settings
  Transfer,  // a transfer-settings list of the file's settings block (a list position, -1 none)
  File,      // the rest of the file: the settings block's value fields, the advanced flag, the tag
};

enum class Encoding : std::uint8_t {
  ByteString,  // a count cell at `offset` and at most `size` - 1 bytes after it, hex (TX, RX1, RX2)
  Decimal,     // one byte 0..255 shown in decimal; FF is an empty field (links, times)
  Number,      // one byte 0..255 shown in decimal, FF shown as 255 (the value fields, record index)
  Choice,      // the `mask` bits of one byte hold an item's value of `list`; FF the whole byte: none
  LoopMask,    // two bytes, high first, hold an item's value of `list`; FFFF none
  Name,        // zero-terminated code page 950 text of at most `size` - 1 bytes
  Bytes,       // raw bytes shown in hex
  Text,        // raw bytes shown as ASCII text (the identity inside the device block)
  InUse,       // byte 0: 1 in use, anything else not
  Layout,      // the key areas: the template of one of `list`'s layouts, or their own bytes
  ListIndex,   // a Transfer field: a 32-bit list position of `list`, -1 none
  Int32,       // a File field: a 32-bit number
  Tag,         // the file's model tag: four bytes
};

enum class Shown : std::uint8_t {
  Hex,       // the window takes hex (the byte strings, raw bytes)
  Decimal,   // the window takes decimal (links, times, value fields)
  List,      // the window shows a list's caption
  Text,      // the window shows text (names)
  NotShown,  // no control shows it (the record index, the in-use mark, the identity)
};

struct Field {
  std::string_view key;      // the JSON key inside its scope's object ("links.rx1": "rx1" in "links");
                             // "" for a field the JSON gives no readable key
  std::string_view keyword;  // the stable English keyword of check and diff: "tx", "rx1_link", "baud"
  Scope scope;
  Encoding encoding;
  Shown shown;
  std::size_t offset;            // record offset (Entry, Values, Device); file offset (Transfer, File)
  std::size_t size;              // bytes the field covers
  std::uint8_t mask = 0xFF;      // Choice: the bits of the byte that hold the value
  const OptionList* list = nullptr;  // Choice, LoopMask, Layout, ListIndex, Decimal with a list
  const char* label = nullptr;   // what the window's caption calls it, marked in kContext; %1 = repeat
  const char* emptyText = nullptr;  // what an empty value shows, marked in kContext; nullptr: "—"
  bool emptyAllowed = false;     // an empty value is what the window writes when nothing is chosen
  std::size_t copyOffset = 0;    // Values: where each record keeps the copy
  std::uint8_t repeat = 1;       // how many of them (the four LED units)
  std::uint8_t stride = 0;       // record bytes between two of them
};

// The whole table, in the order the window, the JSON and the reports give the fields.
std::span<const Field> all();
// The rows of one scope, in table order.
std::span<const Field> entryFields();
std::span<const Field> valueFields();
std::span<const Field> deviceFields();
std::span<const Field> transferFields();
std::span<const Field> fileFields();
// The row of the scope with the keyword; nullptr for none.
const Field* byKeyword(Scope scope, std::string_view keyword);

// Record bytes that no field shows: the hex and decimal cells beyond the designed area, which the
// JSON keeps in "cells", and reserved bytes. Each with the reason it is not shown.
struct NotShown {
  Scope scope;
  std::size_t first, last;  // record offsets, inclusive
  const char* why;          // plain English, for the tests and the developer
};
std::span<const NotShown> notShown();

// ---- Reading and writing a field ----

// Offset of the n-th of a repeated field (n = 0 for one).
constexpr std::size_t offsetOf(const Field& f, std::size_t n = 0) { return f.offset + n * f.stride; }

// A Choice, Decimal, Number, InUse or LoopMask field's raw value: the masked bits shifted down,
// the byte, or the 16-bit mask. nullopt for an empty field (FF, FFFF; for Choice the whole byte FF).
std::optional<std::uint16_t> valueOf(const Field& f, ConstRecordSpan record, std::size_t n = 0);
// Writes a Choice, Decimal, Number or LoopMask value; std::nullopt writes the empty value. A Choice
// field with a mask changes only its bits (writing empty there sets the whole byte FF).
void setValue(const Field& f, RecordSpan record, std::optional<std::uint16_t> value, std::size_t n = 0);

// A Choice field's bits of one byte shifted down, an FF byte read bit by bit like any other; and a
// value shifted into the field's bits (bits beyond the mask dropped).
std::uint16_t bitsOf(const Field& f, std::uint8_t byte);
std::uint8_t bitsFor(const Field& f, std::uint16_t value);

// A Transfer field's list position, a File field's number, from the file's settings block.
std::int32_t blockValue(const Field& f, const project::SettingsBlock& block);
void setBlockValue(const Field& f, project::SettingsBlock& block, std::int32_t value);

// A ByteString field's bytes behind its count: nullopt when the count is empty (FF) or says more
// than `room` bytes (room: the field's own, or less where an option's second string starts).
std::optional<std::span<const std::uint8_t>> bytesOf(const Field& f, ConstRecordSpan record,
                                                     std::optional<int> room = std::nullopt);
// The bytes a ByteString field holds at most.
constexpr int roomOf(const Field& f) { return static_cast<int>(f.size) - 1; }

// ---- Showing a field as the window shows it ----

// The text for people: decimal where the window takes decimal, the list's caption where it shows a
// list, spaced hex for bytes, the name as text, "—" (or the field's empty text) for an empty field,
// "(不在清單中: N)" with the decimal value for a value no list holds. In the chosen language.
std::string shownValue(const Field& f, ConstRecordSpan record, std::size_t n = 0);
// The same for a Transfer or File field of the settings block.
std::string shownBlockValue(const Field& f, const project::SettingsBlock& block);
// The field's label in the chosen language, the repeat number filled in (n is 0-based).
std::string label(const Field& f, std::size_t n = 0);
// "—", what an empty field shows.
std::string emptyText(const Field& f);
// "(不在清單中: 9)".
std::string notListedText(long long value);

// The layout whose template the key areas of `device` hold; nullptr for none.
const Item* layoutOf(ConstRecordSpan device);

// ---- The second TX string of options 1 and 2 ----

// The cell at which option `option` starts a second TX string (16 or 32); 0 for none.
int secondTxCell(std::uint8_t option);

}  // namespace kpx::fields
