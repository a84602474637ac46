// The way back from the JSON form of a project (as `dump` prints it) to the project file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kpx::cli {

// The 13732 bytes of the project file the JSON describes; nullopt with `error` naming the JSON
// path of the first bad value (wrong type, out of range, unknown key, a key given twice in one
// object, a name code page 950 cannot hold, a TX that writes over the second TX string in "cells").
// Format versions 3 and 2 (and a document without format keys) are the readable form: a new
// project as "開新檔案" makes it, each entry stored from its readable fields as "儲存" stores them,
// then the cells of "cells" that no readable field gives ("--" there gives none), the names, the
// device settings, the records not in use and every "other_bytes" over it. The shown texts
// (send_mode_text, relay_text, identity) are accepted and not read. Hex is read in either case.
// Version 1 (the first form: format_version 1, or no format keys with records given by "index")
// is read as before.
std::optional<std::vector<std::uint8_t>> buildProject(std::string_view json, std::string& error);

}  // namespace kpx::cli
