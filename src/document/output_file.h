// The files the programs write whole (project files, JSON and PDF output, recovery files, the
// simulator's records): one way to write them, so that a target is either left as it was or
// replaced by the complete new contents.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kpx::output {

// Writes `bytes` as the whole contents of the file at `path`: into a temporary file in the
// target's folder, flushed to the disk (fsync), then renamed over the target and the folder
// flushed, so that a failure or a power cut leaves the previous file or the new one, whole.
//
// A target that exists and is not a regular file (a folder, a FIFO, a device, a socket, or a
// symbolic link to one of them) is refused before anything is written. A symbolic link to a
// regular file replaces the file it points to, not the link.
//
// The file gets `permissions` when given, else those of the file it replaces, else the usual
// ones for a new file (0666 less the umask).
//
// On failure `error` holds the reason in words: the system's text (strerror) of the step that
// failed, or for a refused target what kind of file it is; no temporary file is left behind and
// the previous file is as it was.
bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                    std::optional<std::uint32_t> permissions = std::nullopt);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, which the writer reports,
// instead of SIGXFSZ ending the program. Called once at start-up by each program.
void ignoreFileSizeSignal();

}  // namespace kpx::output
