// r7b52k-cli answer: the equipment side of the line, as the test console plays it, without a
// window: each block from the keypad is printed, matched against the entries and answered with
// the entry's RX bytes, until Ctrl+C.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands.h"
#include "document/cp950.h"
#include "line_session.h"
#include "port_state.h"
#include "protocol/console_match.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr std::uint32_t kDefaultBaud = 9600;  // the test baud list's start value
constexpr int kPollMs = 5;

constexpr const char* kAnswerHelp =
    "usage: r7b52k-cli answer FILE.kpx --port DEVICE [--baud B]\n"
    "Plays the equipment the keypad talks to, like the editor's test console: prints each block\n"
    "received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes\n"
    "answered (the entry's RX1 cells). Within one second after an answer the next block is compared\n"
    "with the entries' second TX strings and not answered. Runs until Ctrl+C (or SIGTERM), then\n"
    "closes the port and gives it back its previous settings.\n"
    "  --port DEVICE the serial device\n"
    "  --baud B      baud rate, 8 data bits, no parity, one stop bit (default 9600)\n";

volatile sig_atomic_t stopRequested = 0;
void onStopSignal(int) { stopRequested = 1; }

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

  const std::string device = args.options["--port"];
  SavedPortState saved(device);
  serial::SerialChannel channel;
  const serial::LineSettings settings{static_cast<std::uint32_t>(baud), 8, serial::kParityNone, serial::kStopOne, 0};
  std::string message;
  if (!openLine(channel, device, settings, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kPortError;
  }
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  std::printf("%s answering on %s at %s; Ctrl+C ends\n", clockText().c_str(), device.c_str(),
              settingsText(settings).c_str());
  std::fflush(stdout);

  bool answerPending = false;
  std::uint32_t answerTick = 0;
  std::int32_t seen = 0;
  std::uint64_t lastGrowth = nowMs();
  std::vector<std::uint8_t> block(proto::kMatchWorkArea);
  bool lineLost = false;
  while (!stopRequested) {
    if (!channel.receiving()) {  // the device went away (adapter pulled, other end closed)
      lineLost = true;
      break;
    }
    const std::uint64_t now = nowMs();
    if (answerPending && proto::answerWindowOver(static_cast<std::uint32_t>(now), answerTick)) answerPending = false;
    const std::int32_t length = channel.receivedLength();
    if (length != seen) {
      seen = length;
      lastGrowth = now;
    } else if (length > 0 && now - lastGrowth >= static_cast<std::uint64_t>(proto::kSettlePauseMs)) {
      // The block is complete once the line was quiet for the settle pause; it is compared in the
      // console's work area, and what lies beyond it is dropped with the rest of the buffer.
      const std::size_t n = channel.copyReceived(block);
      channel.resetReceived();
      seen = 0;
      const std::span<const std::uint8_t> received(block.data(), n);
      std::printf("%s RX %s%s\n", clockText().c_str(), bytesText(received).c_str(),
                  static_cast<std::size_t>(length) > n ? " (cut to the first 96 bytes)" : "");
      const proto::BlockMatch match = proto::matchBlock(table, received, answerPending);
      if (match.entry < 0) {
        std::printf("             no entry in use matches%s\n", answerPending ? " (second strings)" : "");
      } else {
        const auto index = static_cast<std::size_t>(match.entry);
        std::printf("             entry %zu \"%s\"%s\n", index + 1,
                    text::fromCp950(recordName(table.record(index))).c_str(),
                    answerPending ? ", second string within 1 s of the last answer: not answered" : "");
        if (!answerPending && !match.answer.empty()) {
          channel.send(match.answer);
          answerPending = true;
          answerTick = static_cast<std::uint32_t>(nowMs());
          std::printf("%s TX %s\n", clockText().c_str(), bytesText(match.answer).c_str());
        } else if (!answerPending) {
          std::printf("             its RX1 cells are empty: nothing answered\n");
        }
      }
      std::fflush(stdout);
    }
    pauseMs(kPollMs);
  }
  channel.flush();
  channel.close();
  saved.restore();
  if (lineLost) {
    std::printf("%s %s went away; stopped\n", clockText().c_str(), device.c_str());
    return kPortError;
  }
  std::printf("%s stopped; %s closed and its settings restored\n", clockText().c_str(), device.c_str());
  return kSuccess;
}

}  // namespace kpx::cli
