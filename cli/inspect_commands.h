// `diff` and `check`: the two commands that look at project files without a keypad. The argument
// parser calls these with the parsed values and prints the help texts below for --help.
#pragma once

#include <string>

namespace kpx::cli {

// Exit 0 when the files are equal, 1 when they differ, 3 when either cannot be read or is a project
// of another model or version.
int diffCommand(const std::string& a, const std::string& b, bool json);
// Exit 0 without findings, 1 with any finding (error or warning), 3 for an unreadable file.
int checkCommand(const std::string& path, bool json);

inline constexpr const char* kDiffHelp =
    "usage: r7b52k-cli diff A.kpx B.kpx [--json]\n"
    "Compares two project files entry by entry and field by field and prints one line per\n"
    "difference, in words (\"按鍵 6: TX 41 → 41 42\", \"按鍵 9: RX1 連結 9 → 10\"): entries put in or\n"
    "out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links\n"
    "and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,\n"
    "LED units, layout); the transfer settings and the file's advanced flag and model tag. Bytes no\n"
    "field covers come last as \"其他位元組\" with their offsets in the record, so that every\n"
    "difference is shown. Prints nothing when the files are equal.\n"
    "  --json  one JSON document: {\"a\", \"b\", \"equal\", \"changes\": [{\"section\", \"entry\",\n"
    "          \"field\", \"label\", \"before\", \"after\", \"text\"}]}; entry is the entry's number or null\n";

inline constexpr const char* kCheckHelp =
    "usage: r7b52k-cli check FILE.kpx [--json]\n"
    "Checks the project as the keypad will use it and prints one line per finding, then a summary.\n"
    "Each finding is an error or a warning with a stable keyword (its rule) and says which entry,\n"
    "which field and why.\n"
    "Errors: a TX, RX1 or RX2 count against its bytes (empty bytes inside the count, bytes beyond it,\n"
    "bytes without a count, a count above 45 or 15; with option 1 or 2 the first TX string ends\n"
    "before the second one at cell 16 or 32); values no list can show (send mode, relay, serial\n"
    "format, option, device settings); a read value without option 4 or 5; a record index (byte 2)\n"
    "that is not the entry's own; an entry in use with an empty serial format.\n"
    "Warnings: RX1, RX2, schedule and delay links to entries not in use or to no entry; one TX\n"
    "string on two keys or inputs; entries in use that no key of the layout, no input and no link\n"
    "reaches. Link value N is entry N (record index N−1).\n"
    "  --json  one JSON document: {\"file\", \"errors\", \"warnings\", \"findings\": [{\"severity\",\n"
    "          \"entry\", \"field\", \"rule\", \"message\"}]}; entry is the entry's number, null for the\n"
    "          device settings\n";

}  // namespace kpx::cli
