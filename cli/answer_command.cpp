// r7b52k-cli answer: the equipment side of the line, as the test console plays it, without a
// window: each block from the keypad is printed, matched against the entries and answered with
// the entry's RX bytes, until Ctrl+C.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "line_session.h"
#include "interrupts.h"
#include "ports.h"
#include "protocol/console_engine.h"
#include "protocol/console_match.h"
#include "text/json_text.h"
#include "text/ui_text.h"
#include "usage.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr std::uint32_t kDefaultBaud = 9600;  // the test baud list's start value
constexpr std::uint64_t kPollMs = 5;
constexpr const char* kAnswerFormatName = "r7b52k-answer";
constexpr int kAnswerFormatVersion = 1;

constexpr const char* kAnswerHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Plays the equipment the keypad talks to, like the editor's test console: prints each block\n"
    "received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes\n"
    "answered (the entry's RX1 cells), with the block's keyword: answered, matched-second or\n"
    "no-match. Within one second after an answer the next block is compared with the entries'\n"
    "second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP), then closes the\n"
    "port, gives it back its previous settings and exits 128 + the signal's number.\n");

struct AnswerOptions {
  std::string file;
  std::string port;
  long baud = kDefaultBaud;
  bool json = false;
};

// One received block as a line of JSON: its time and bytes, the entry it matched (1..63) or null,
// the bytes answered and the keyword.
std::string blockJson(const proto::ConsoleShow& show, const char* keyword) {
  std::string line = "{" + serial::jsonFormatFields(kAnswerFormatName, kAnswerFormatVersion) + ", \"time\": \"" + clockText() + "\", \"rx\": \"" + cells::hexBytes(show.block) + "\", \"cut\": " +
                     (show.blockLength > show.block.size() ? "true" : "false") + ", \"entry\": " +
                     (show.entry < 0 ? std::string("null") : std::to_string(show.entry + 1)) + ", \"answer\": " +
                     (show.answer.empty() ? std::string("null") : "\"" + cells::hexBytes(show.answer) + "\"") +
                     ", \"outcome\": \"" + keyword + "\"}";
  return line;
}

int answer(const AnswerOptions& o) {
  const long baud = o.baud;
  const bool json = o.json;
  // With --json standard output carries only the blocks; the opening and closing lines go to
  // standard error.
  std::FILE* const notes = json ? stderr : stdout;
  KeyTable table;
  project::Decoded decoded;
  if (!readProject(o.file, table, decoded)) return kBadFile;

  const std::string portName = o.port;
  const std::string device = portDevice(portName);
  const std::string shownName = device == portName ? portName : portName + " (" + device + ")";
  installInterruptHandlers();
  serial::SerialChannel channel;
  // The close gives the port back the settings it had, on the same descriptor.
  channel.setRestoreSettingsOnClose(true);
  const serial::LineSettings settings{static_cast<std::uint32_t>(baud), 8, serial::kParityNone, serial::kStopOne, 0};
  std::string message;
  if (!openLine(channel, device, shownName, settings, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kPortError;
  }
  std::fprintf(notes, "%s %s\n", clockText().c_str(),
               text::arg(text::translate("CliAnswer", "在 %1 以 %2 應答；按 Ctrl+C 結束"), {shownName, settingsText(settings)}).c_str());
  std::fflush(notes);

  // The console's own engine: the same blocks, matches, answers and answer window as the editor's
  // test console, on the real clock. It asks to be called again at its next step; the loop also
  // looks at the stop request and the line at least every few milliseconds.
  proto::ConsoleEngine engine(channel, table);
  engine.start(nowMs());
  bool lineLost = false;
  while (interruptSignal() == 0) {
    if (!channel.receiving()) {  // the device went away (adapter pulled, other end closed)
      lineLost = true;
      break;
    }
    const std::optional<std::uint64_t> due = engine.advance(nowMs());
    for (const proto::ConsoleShow& show : engine.takeShows()) {
      if (show.growing) continue;  // a block is printed once, when it is complete
      const bool second = show.withinAnswerWindow;
      const char* const keyword = show.entry < 0 ? "no-match" : second ? "matched-second" : "answered";
      if (json) {
        std::printf("%s\n", blockJson(show, keyword).c_str());
        std::fflush(stdout);
        continue;
      }
      const std::string time = clockText();
      const std::string indent(time.size() + 1, ' ');  // the lines about a block stand under its bytes
      std::printf("%s RX %s%s\n", time.c_str(), bytesText(show.block).c_str(),
                  show.blockLength > show.block.size() ? text::translate("CliAnswer", "（只取前 96 個位元組）").c_str() : "");
      if (show.entry < 0) {
        const char* const none = second ? QT_TRANSLATE_NOOP("CliAnswer", "沒有使用中的按鍵的第二組字串符合")
                                        : QT_TRANSLATE_NOOP("CliAnswer", "沒有使用中的按鍵符合");
        std::printf("%s%s (%s)\n", indent.c_str(), text::translate("CliAnswer", none).c_str(), keyword);
      } else {
        const auto index = static_cast<std::size_t>(show.entry);
        const char* const found = second ? QT_TRANSLATE_NOOP("CliAnswer", "按鍵 %1「%2」，上次應答後 1 秒內的第二組字串：不應答")
                                         : QT_TRANSLATE_NOOP("CliAnswer", "按鍵 %1「%2」");
        std::printf("%s%s (%s)\n", indent.c_str(),
                    text::arg(text::translate("CliAnswer", found),
                              {std::to_string(index + 1), serial::printableText(text::fromCp950(recordName(table.record(index))))})
                        .c_str(),
                    keyword);
        if (!show.answer.empty())
          std::printf("%s TX %s\n", clockText().c_str(), bytesText(show.answer).c_str());
        else if (!second)
          std::printf("%s%s\n", indent.c_str(), text::translate("CliAnswer", "RX1 格是空的：沒有應答").c_str());
      }
      std::fflush(stdout);
    }
    const std::uint64_t now = nowMs();
    const std::uint64_t wait = due && *due > now ? *due - now : 0;
    waitUnlessInterrupted(static_cast<long long>(std::clamp<std::uint64_t>(wait, 1, kPollMs)));
  }
  engine.stop();
  channel.flush();
  channel.close();
  if (lineLost) {
    std::fprintf(notes, "%s %s\n", clockText().c_str(),
                 text::arg(text::translate("CliAnswer", "%1 已中斷；停止"), {shownName}).c_str());
    return kPortError;
  }
  const int signal = interruptSignal();
  std::fprintf(notes, "%s %s\n", clockText().c_str(),
               text::arg(text::translate("CliAnswer", "因 %1 停止；%2 已關閉並恢復原來的設定"), {signalName(signal), shownName}).c_str());
  return interruptedExitCode(signal);
}

}  // namespace

void defineAnswerCommand(CLI::App& command, Action& run) {
  auto o = std::make_shared<AnswerOptions>();
  command.description(translate("Cli", kAnswerHelp));
  command.add_option("FILE.kpx", o->file)->required();
  command.add_option("--port", o->port, translate("Cli", "a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or\nCOM1..COM8"))
      ->option_text("DEVICE")
      ->required()
      ->check(portNameCheck());
  command.add_option("--baud", o->baud, translate("Cli", "baud rate, 8 data bits, no parity, one stop bit (default 9600)"))
      ->option_text("B")
      ->check(numberIn(1, 4000000));
  command.add_flag("--json", o->json,
                   translate("Cli", "print JSON Lines on standard output, one object per block\n"
                   "received: format, format_version, time, rx, cut, entry (1..63\n"
                   "or null), answer (null when nothing was answered), outcome"));
  run = [o] { return answer(*o); };
}

}  // namespace kpx::cli
