// What `send` and `answer` share: opening the line, the clock, and how bytes are printed.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "serial/serial_channel.h"

namespace kpx::cli {

// Opens the device with the settings; false with the channel's message (or a plain one).
// Messages call the port `shownName` ("COM1 (/dev/ttyS0)"). The channel's message sink is set
// before the receive thread starts and stays; settings a pseudo-terminal did not take are said on
// standard error (tellUntakenSettings).
bool openLine(serial::SerialChannel& channel, const std::string& device, const std::string& shownName,
              const serial::LineSettings& settings, std::string& message);
// Says on standard error what a pseudo-terminal did not take (a SettingsNotApplied message), once
// per port and setting in this run; other messages, and settings taken, say nothing. Thread-safe.
void tellUntakenSettings(const serial::ChannelMessage& message);

// Milliseconds on the serial channel's monotonic clock, so it compares with arrival stamps and send ends.
std::uint64_t nowMs();
// Sleeps `ms` milliseconds.
void pauseMs(int ms);

// "0A 41 42" and, when a byte is printable, its ASCII form: 0A 41 42  ".AB"; noBytesText() for none.
std::string bytesText(std::span<const std::uint8_t> bytes);
// What stands for no bytes at all, "(無)", in the chosen language.
std::string noBytesText();
// Local wall-clock time with milliseconds, "14:03:07.125".
std::string clockText();

// Settings in the form "9600 8N1".
std::string settingsText(const serial::LineSettings& settings);

}  // namespace kpx::cli
