// r7b52k-cli load: one project into one or several keypads at once, each port on its own thread.
#pragma once

#include <string>
#include <vector>

#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

// Loads `table` into the keypad on each of `ports` (device paths, names under /dev/serial/by-id,
// or COMn). Progress goes to standard output one line at a time; with several ports each line
// names its port and a summary table follows. Returns 0 when every keypad took all 64 records,
// otherwise the exit code of the first failing port in the order given.
int loadPorts(const KeyTable& table, const project::Decoded& decoded, const std::vector<std::string>& ports);

}  // namespace kpx::cli
