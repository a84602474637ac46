// Opening the line, the clock, and the printed form of bytes for `send` and `answer`.
#include "line_session.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "document/cell_rules.h"
#include "serial/port_messages.h"
#include "text/ui_text.h"

namespace kpx::cli {

void tellUntakenSettings(const serial::ChannelMessage& message) {
  // One run of the command line is one process: each port and setting is told once in it.
  static serial::UntakenSettingsNotice notice;
  if (const std::optional<std::string> text = notice.first(message)) {
    std::fprintf(stderr, "%s\n", text->c_str());
    std::fflush(stderr);
  }
}

bool openLine(serial::SerialChannel& channel, const std::string& device, const std::string& shownName,
              const serial::LineSettings& settings, std::string& message) {
  // Set once, before open() starts the receive thread, and left in place: the thread may report
  // at any time after that. What the open itself says is raised on this thread, before open()
  // returns; the thread's own reports (a line error, the device gone) the commands see on the line.
  auto reported = std::make_shared<std::string>();
  channel.setMessageSink([reported](const serial::ChannelMessage& m) {
    switch (m.kind) {
      case serial::ChannelMessageKind::CannotOpen:
      case serial::ChannelMessageKind::CannotCreateThread: *reported = serial::channelMessageText(m); break;
      case serial::ChannelMessageKind::SettingsNotApplied: tellUntakenSettings(m); break;
      case serial::ChannelMessageKind::CannotCreateEvent:
      case serial::ChannelMessageKind::CommError:
      case serial::ChannelMessageKind::DeviceGone: break;
    }
  });
  const serial::PortResult opened = channel.open(device, shownName, settings);
  if (!opened) {
    // The channel's own text first, then why and what to do, as the editor shows it.
    message = reported->empty() ? "Can't open " + shownName + "!" : *reported;
    message += '\n';
    message += serial::failureReason(opened.error, device);
  }
  return static_cast<bool>(opened);
}

// The channel's clock, so that arrival stamps and the end of a send compare with it.
std::uint64_t nowMs() { return serial::monotonicMs(); }

void pauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string bytesText(std::span<const std::uint8_t> bytes) {
  std::string hex, ascii;
  bool printable = false;
  for (const std::uint8_t b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += cells::hexByte(b);
    const bool shows = b >= 0x20 && b < 0x7F;
    printable = printable || shows;
    ascii += shows ? static_cast<char>(b) : '.';
  }
  if (bytes.empty()) return noBytesText();
  return printable ? hex + "  \"" + ascii + "\"" : hex;
}

std::string noBytesText() { return text::translate("CliSend", "(無)"); }

std::string clockText() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(ms));
  return text;
}

std::string settingsText(const serial::LineSettings& s) {
  const char parity = s.parity == serial::kParityOdd ? 'O' : s.parity == serial::kParityEven ? 'E' : 'N';
  return std::to_string(s.baud) + " " + std::to_string(s.byteSize) + parity +
         (s.stopBits == serial::kStopTwo ? "2" : "1");
}

}  // namespace kpx::cli
