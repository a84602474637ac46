// The claim on a port: the UUCP lock file (/var/lock/LCK..<name>) beside the flock on the descriptor.
#pragma once

#include <optional>
#include <string>

#include "serial/port_error.h"

namespace kpx::serial {

inline constexpr const char* kLockFolder = "/var/lock";
// The environment variable that puts the lock files in another folder (tests, sandboxes).
inline constexpr const char* kLockFolderVariable = "KPX_LOCK_DIR";

// Where lock files live: KPX_LOCK_DIR when set and not empty, else /var/lock. Read here only.
std::string lockFolder();

// "<folder>/LCK..ttyUSB0" for "/dev/ttyUSB0"; links are followed first, so every name of one
// device (a /dev/serial/by-id entry, the node itself) leads to one lock file.
std::string lockFilePath(const std::string& devicePath, const std::string& folder);

// The file's text in the HDB form: the PID right-aligned in 10 characters, then a newline.
std::string lockFileText(int pid);
// The PID a lock file's text names; nothing when it is no PID (empty, garbage, zero, negative).
std::optional<int> lockFilePid(const std::string& text);

// True while a process with this PID exists (also one of another user's, which we may not signal).
bool processAlive(int pid);

// The live process, other than this one, that a lock file in `folder` says holds `devicePath`.
std::optional<int> lockFileHolder(const std::string& devicePath, const std::string& folder);

// What taking the lock file gave.
struct LockFileClaim {
  PortError error;        // Busy when a live process holds it; otherwise none
  int holderPid = 0;      // that process
  std::string path;       // the lock file written, empty when none was (folder not usable)
};

// Writes the lock file for `devicePath` in `folder` with this process's PID. A lock file whose PID
// is dead or unreadable is removed and taken. Where the folder cannot be written (missing, no
// permission, read-only) nothing is written and no error is given: the flock still holds the port.
LockFileClaim takeLockFile(const std::string& devicePath, const std::string& folder);

// Removes the lock file at `path` when it still names this process.
void releaseLockFile(const std::string& path);

}  // namespace kpx::serial
