// The serial layer's reports in words: the channel's own English texts and the Chinese reasons
// (what went wrong, what to do) that the editor's message boxes and the command line both show.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "serial/port_discovery.h"
#include "serial/port_error.h"
#include "serial/serial_channel.h"

namespace kpx::serial {

// The channel's own message: "Can't open COM1 (/dev/ttyS0)!", "<CE-5>", ...
std::string channelMessageText(const ChannelMessage& message);

// True when the terminal did not take what was asked: a rate beyond the read-back's 3 %, or
// another frame format.
bool settingsNotTaken(const SettingChange& change);

// What a pseudo-terminal did not take, told once per port and setting in a run: first() gives the
// text of a SettingsNotApplied message the first time its port, the settings asked for and those
// held come together, and nothing for the same again, for another kind of message, or where the
// terminal took everything. Safe to call from several threads.
class UntakenSettingsNotice {
 public:
  std::optional<std::string> first(const ChannelMessage& message);

 private:
  std::mutex mutex_;
  std::set<std::string> told_;  // port, settings asked and held
};

// Two lines, "原因：..." and "處理：...", for a port at `devicePath` that failed with `error`.
// Looks at the machine to be specific: the group that owns the device, the program that holds
// it, the ports that are present. The search for holders may take up to its time limit: a
// program with a window finds them on another thread and passes them in.
std::string failureReason(const PortError& error, const std::string& devicePath);
std::string failureReason(const PortError& error, const std::string& devicePath, const HolderSearch& holders);

// The programs that a busy port's reason names: the live process its lock file names, then the
// processes that hold it open (see portHolders), each once.
HolderSearch busyPortHolders(const std::string& devicePath, std::chrono::milliseconds limit = kHolderSearchLimit);

// Told once when the device left the line while the port was open.
std::string deviceGoneText(const std::string& portName);

}  // namespace kpx::serial
