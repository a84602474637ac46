// r7b52k-cli answer: the equipment side of the line, as the test console plays it, without a
// window: each block from the keypad is printed, matched against the entries and answered with
// the entry's RX bytes, until Ctrl+C.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "commands.h"
#include "document/cp950.h"
#include "line_session.h"
#include "interrupts.h"
#include "ports.h"
#include "protocol/console_engine.h"
#include "protocol/console_match.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr std::uint32_t kDefaultBaud = 9600;  // the test baud list's start value
constexpr std::uint64_t kPollMs = 5;

constexpr const char* kAnswerHelp =
    "usage: r7b52k-cli answer FILE.kpx --port DEVICE [--baud B]\n"
    "Plays the equipment the keypad talks to, like the editor's test console: prints each block\n"
    "received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes\n"
    "answered (the entry's RX1 cells). Within one second after an answer the next block is compared\n"
    "with the entries' second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP),\n"
    "then closes the port, gives it back its previous settings and exits 128 + the signal's number.\n"
    "  --port DEVICE the serial device: a path, a name in /dev/serial/by-id, or COM1..COM8\n"
    "  --baud B      baud rate, 8 data bits, no parity, one stop bit (default 9600)\n";

}  // namespace

int answerCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {"--port", "--baud"}, {}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kAnswerHelp, kExitCodesHelp);
    return kSuccess;
  }
  long baud = kDefaultBaud;
  if (args.options.count("--baud")) {
    char* end = nullptr;
    baud = std::strtol(args.options["--baud"].c_str(), &end, 10);
    if (*end != '\0' || baud <= 0 || baud > 4000000) baud = -1;
  }
  if (args.positional.size() != 1 || !args.options.count("--port") || baud <= 0) {
    std::fputs(kAnswerHelp, stderr);
    return kUsage;
  }
  KeyTable table;
  project::Decoded decoded;
  if (!readProject(args.positional[0], table, decoded)) return kBadFile;

  const std::string portName = args.options["--port"];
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
  std::printf("%s answering on %s at %s; Ctrl+C ends\n", clockText().c_str(), shownName.c_str(),
              settingsText(settings).c_str());
  std::fflush(stdout);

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
      std::printf("%s RX %s%s\n", clockText().c_str(), bytesText(show.block).c_str(),
                  show.blockLength > show.block.size() ? " (cut to the first 96 bytes)" : "");
      const bool second = show.withinAnswerWindow;
      if (show.entry < 0) {
        std::printf("             no entry in use matches%s\n", second ? " (second strings)" : "");
      } else {
        const auto index = static_cast<std::size_t>(show.entry);
        std::printf("             entry %zu \"%s\"%s\n", index + 1,
                    text::fromCp950(recordName(table.record(index))).c_str(),
                    second ? ", second string within 1 s of the last answer: not answered" : "");
        if (!show.answer.empty())
          std::printf("%s TX %s\n", clockText().c_str(), bytesText(show.answer).c_str());
        else if (!second)
          std::printf("             its RX1 cells are empty: nothing answered\n");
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
    std::printf("%s %s went away; stopped\n", clockText().c_str(), shownName.c_str());
    return kPortError;
  }
  const int signal = interruptSignal();
  std::printf("%s stopped by %s; %s closed and its settings restored\n", clockText().c_str(), signalName(signal),
              shownName.c_str());
  return interruptedExitCode(signal);
}

}  // namespace kpx::cli
