// JSON string literals for the programs' machine-readable output (port lists, project dumps), the
// format fields every JSON output starts with, and the same texts made safe for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kpx::serial {

// `text` (UTF-8, passed through) as a JSON string literal in double quotes: quote and backslash
// escaped, control characters as \n, \r, \t or \u00XX.
std::string jsonString(std::string_view text);

// `"format": "NAME", "format_version": N` (without braces): the first two members of every object a
// program prints as JSON, so that a script can tell which output and which version it reads.
std::string jsonFormatFields(std::string_view name, int version);

// `text` (UTF-8) for a terminal or a report read by people: the C0 control characters, DEL and the
// C1 control characters (U+0080..U+009F) that a file may carry in a name become \xNN (two lower-case
// hex digits of the code point, "\x1b" for ESC), so that no text from a file can move the cursor
// or clear the screen. Everything else, the backslash included, stays as it is.
std::string printableText(std::string_view text);

}  // namespace kpx::serial
