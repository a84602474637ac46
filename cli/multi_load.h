// r7b52k-cli load: one project into one or several keypads at once, each port on its own thread.
#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "document/key_table.h"
#include "document/project_file.h"

namespace kpx::cli {

// How the outcomes are told: for people, or as one JSON array (--json); with or without
// progress; and the project file's fingerprint that a success names.
struct LoadReport {
  OutputMode mode;
  std::string fingerprint;
};

// Loads `table` into the keypad on each of `ports` (device paths, names under /dev/serial/by-id,
// or COMn). Each port's outcome goes to standard output with its keyword; with several ports each
// line names its port and a summary table follows; with --json only a JSON array does, one object
// per port in the order given. Progress goes to standard error, only when that is a terminal and
// not quiet. Returns 0 when every keypad took all 64 records, otherwise the exit code of the first
// failing port in the order given.
int loadPorts(const KeyTable& table, const project::Decoded& decoded, const std::vector<std::string>& ports,
              const LoadReport& report = {});

}  // namespace kpx::cli
