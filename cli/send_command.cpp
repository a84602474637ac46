// r7b52k-cli send: an entry's TX bytes on the line as "發" sends them, each reply with its
// latency, and whether it is the entry's RX1 or RX2.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "commands.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "interrupts.h"
#include "line_session.h"
#include "ports.h"
#include "protocol/console_match.h"
#include "protocol/test_send.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr int kDefaultWaitMs = 1000;
constexpr int kPollMs = 5;
constexpr std::uint32_t kDefaultTestBaud = 9600;  // the test baud list's start value
constexpr std::uint8_t kOptionTx16 = 1, kOptionTx32 = 2;

constexpr const char* kSendHelp =
    "usage: r7b52k-cli send FILE.kpx --entry N --port DEVICE [--repeat K] [--wait MS] [--baud B]\n"
    "Sends entry N's TX bytes (the TX cells up to the first empty one, as \"發\" sends them; a\n"
    "key-press frame gets its end byte FF and a key-release frame at the end) at the entry's serial\n"
    "format, prints each reply with its latency and a verdict: matches RX1, matches RX2, or no match\n"
    "with the expected bytes. A reply matches when it equals the RX bytes, or the RX cells from the\n"
    "count cell on (what the test console and `answer` send back).\n"
    "  --entry N     entry number 1..63 (as `dump` numbers them)\n"
    "Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),\n"
    "restore the port's settings and exit with 128 + the signal's number; a port that goes away\n"
    "(adapter unplugged) ends it with exit code 4.\n"
    "  --port DEVICE a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or COM1..COM8\n"
    "  --repeat K    send K times, each after the previous one's replies (default 1)\n"
    "  --wait MS     how long to wait for replies after each send (default 1000)\n"
    "  --baud B      baud rate instead of the entry's (needed when its serial format is empty)\n";

// The line settings of the entry's SerialFormat byte; 9600 8N1 when it is empty.
serial::LineSettings entrySettings(std::uint8_t format) {
  serial::LineSettings s{kDefaultTestBaud, 8, serial::kParityNone, serial::kStopOne, 0};
  if (format == kEmptyByte) return s;
  const SerialFormatText t = serialFormatText(format);
  if (const auto baud = serialFormatBaud(format)) s.baud = baud;
  s.byteSize = static_cast<std::uint8_t>(t.dataBits);
  s.parity = static_cast<std::uint8_t>(serialFormatParityCode(format));
  s.stopBits = t.stopBits == 2 ? serial::kStopTwo : serial::kStopOne;
  return s;
}

// An RX string of the record: the bytes behind its count cell, and the cells from the count on,
// which is what the test console sends back.
struct Expected {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> withCount;
  bool matches(const std::vector<std::uint8_t>& reply) const {
    return !bytes.empty() && (reply == bytes || reply == withCount);
  }
};

Expected expectedRx(ConstRecordSpan r, int countCell) {
  const std::uint8_t count = r[cell::byteOffset(countCell)];
  const int n = count == kEmptyByte ? 0 : std::min<int>(count, cell::kRxMaxBytes);
  Expected e;
  e.withCount.push_back(count);
  for (int i = 0; i < n; ++i) e.bytes.push_back(r[cell::byteOffset(countCell + 1 + i)]);
  e.withCount.insert(e.withCount.end(), e.bytes.begin(), e.bytes.end());
  return e;
}

bool parseNumber(const std::string& text, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && out >= lo && out <= hi;
}

enum class Verdict { Rx1, Rx2, NoMatch, NoReply };

struct Reply {
  std::vector<std::uint8_t> bytes;
  std::uint64_t latencyMs = 0;
};

// Why collecting replies stopped before its wait was over, if it did.
enum class Cut { None, Interrupted, LineLost };

// Collects the replies to one send: a reply ends when the line stays quiet for the console's settle
// pause. Waits until a reply matched and ended, or the wait is over, a signal came or the device
// went away (`cut` says which).
std::vector<Reply> collectReplies(serial::SerialChannel& channel, std::uint64_t sentAt, int waitMs,
                                  const Expected& rx1, const Expected& rx2, Cut& cut) {
  cut = Cut::None;
  std::vector<Reply> replies;
  std::vector<std::uint8_t> all(serial::kReceiveBufferSize);
  std::size_t taken = 0, seen = 0;
  std::uint64_t lastGrowth = sentAt;
  for (;;) {
    const std::uint64_t now = nowMs();
    const auto length = static_cast<std::size_t>(std::max(channel.receivedLength(), 0));
    if (length > seen) {
      if (seen == taken) replies.push_back({{}, now - sentAt});  // first byte of a new reply
      seen = length;
      lastGrowth = now;
    }
    const bool quiet = now - lastGrowth >= static_cast<std::uint64_t>(proto::kSettlePauseMs);
    if (seen > taken && quiet) {
      const std::size_t copied = channel.copyReceived(std::span(all).first(seen));
      replies.back().bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(taken, copied)),
                                  all.begin() + static_cast<std::ptrdiff_t>(copied));
      taken = seen;
      const auto& b = replies.back().bytes;
      if (rx1.matches(b) || rx2.matches(b)) break;
    }
    if (now - sentAt >= static_cast<std::uint64_t>(waitMs) && (seen == taken || quiet)) break;
    if (!channel.receiving()) {  // unplugged, hung up: nothing more will come
      cut = Cut::LineLost;
      break;
    }
    if (waitUnlessInterrupted(kPollMs)) {
      cut = Cut::Interrupted;
      break;
    }
  }
  if (seen > taken) {  // cut off by the end of the wait
    const std::size_t copied = channel.copyReceived(std::span(all).first(seen));
    replies.back().bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(taken, copied)),
                                all.begin() + static_cast<std::ptrdiff_t>(copied));
  }
  return replies;
}

}  // namespace

int sendCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {"--entry", "--port", "--repeat", "--wait", "--baud"}, {}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kSendHelp, kExitCodesHelp);
    return kSuccess;
  }
  long number = 0, repeat = 1, waitMs = kDefaultWaitMs, baud = 0;
  const auto option = [&](const char* name) { return args.options.count(name) ? args.options[name] : std::string(); };
  if (args.positional.size() != 1 || !parseNumber(option("--entry"), 1, kEntryCount, number) ||
      option("--port").empty() || (!option("--repeat").empty() && !parseNumber(option("--repeat"), 1, 100000, repeat)) ||
      (!option("--wait").empty() && !parseNumber(option("--wait"), 0, 600000, waitMs)) ||
      (!option("--baud").empty() && !parseNumber(option("--baud"), 1, 4000000, baud))) {
    std::fputs(kSendHelp, stderr);
    return kUsage;
  }
  KeyTable table;
  project::Decoded decoded;
  if (!readProject(args.positional[0], table, decoded)) return kBadFile;
  const auto index = static_cast<std::size_t>(number - 1);
  const ConstRecordSpan record = std::as_const(table).record(index);
  const std::string name = text::fromCp950(recordName(record));
  if (!table.inUse(index)) {
    std::fprintf(stderr, "entry %ld is not in use\n", number);
    return kEntryNotUsable;
  }
  // The TX cells as the window shows them in hex mode; the test-send rules make the bytes.
  std::vector<std::string> cellTexts;
  for (int k = 0; k < proto::kTestCellCount; ++k) {
    const std::uint8_t b = record[cell::byteOffset(k)];
    cellTexts.push_back(b == kEmptyByte ? std::string() : cells::hexByte(b));
  }
  const int limit = proto::testCellLimit(record[rec::kCheckOption] == kOptionTx16, record[rec::kCheckOption] == kOptionTx32);
  std::vector<std::uint8_t> bytes = proto::testBytes(cellTexts, limit, false);
  if (bytes.empty()) {
    std::fprintf(stderr, "entry %ld (%s) has no TX bytes: its first TX cell is empty\n", number, name.c_str());
    return kEntryNotUsable;
  }
  const bool keyPress = proto::isKeyPress(bytes, false);
  if (keyPress) bytes.push_back(proto::kFrameEnd);
  const Expected rx1 = expectedRx(record, cell::kRx1Count), rx2 = expectedRx(record, cell::kRx2Count);

  serial::LineSettings settings = entrySettings(record[rec::kSerialFormat]);
  if (baud > 0) settings.baud = static_cast<std::uint32_t>(baud);
  const std::string portName = option("--port");
  const std::string device = portDevice(portName);
  const std::string shownName = device == portName ? portName : portName + " (" + device + ")";
  // From here a signal ends the sends; the port goes back to the settings it had in every case.
  installInterruptHandlers();
  serial::SerialChannel channel;
  channel.setRestoreSettingsOnClose(true);
  std::string message;
  if (!openLine(channel, device, shownName, settings, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kPortError;
  }
  std::printf("entry %ld \"%s\" on %s at %s\n", number, name.c_str(), shownName.c_str(), settingsText(settings).c_str());
  int matched = 0, replied = 0;
  long sent = 0;
  Cut cut = interruptSignal() != 0 ? Cut::Interrupted : Cut::None;
  for (long n = 1; n <= repeat && cut == Cut::None; ++n) {
    channel.resetReceived();  // each send shows the replies to that send
    const std::uint64_t sentAt = nowMs();
    if (!channel.send(bytes)) {
      cut = Cut::LineLost;
      break;
    }
    sent = n;
    std::printf("send %ld: TX %s\n", n, bytesText(bytes).c_str());
    std::fflush(stdout);
    const std::vector<Reply> replies = collectReplies(channel, sentAt, static_cast<int>(waitMs), rx1, rx2, cut);
    Verdict verdict = replies.empty() ? Verdict::NoReply : Verdict::NoMatch;
    for (const Reply& r : replies) {
      std::printf("  reply after %llu ms: %s\n", static_cast<unsigned long long>(r.latencyMs), bytesText(r.bytes).c_str());
      if (verdict == Verdict::NoMatch && rx1.matches(r.bytes)) verdict = Verdict::Rx1;
      if (verdict == Verdict::NoMatch && rx2.matches(r.bytes)) verdict = Verdict::Rx2;
    }
    if (cut != Cut::None && verdict != Verdict::Rx1 && verdict != Verdict::Rx2) break;  // no verdict on a cut wait
    switch (verdict) {
      case Verdict::Rx1: std::printf("  matches RX1\n"); break;
      case Verdict::Rx2: std::printf("  matches RX2\n"); break;
      case Verdict::NoReply: std::printf("  no reply within %ld ms\n", waitMs); break;
      case Verdict::NoMatch: std::printf("  no match\n"); break;
    }
    if (verdict == Verdict::NoMatch || verdict == Verdict::NoReply)
      std::printf("  expected RX1: %s\n  expected RX2: %s\n", bytesText(rx1.bytes).c_str(), bytesText(rx2.bytes).c_str());
    std::fflush(stdout);
    matched += verdict == Verdict::Rx1 || verdict == Verdict::Rx2;
    replied += verdict != Verdict::NoReply;
  }
  if (cut == Cut::LineLost) {
    channel.close();
    std::fprintf(stderr, "r7b52k-cli: %s went away (unplugged or hung up) after send %ld of %ld; stopped\n",
                 shownName.c_str(), sent, repeat);
    return kPortError;
  }
  // A key that was pressed is released, also when a signal ends the sends: the keypad's key or
  // relay must not stay on.
  const bool released = keyPress && sent > 0;
  if (released) {
    channel.send(proto::kKeyReleaseFrame);
    channel.flush();
    pauseMs(proto::kKeyFrameWaitMs);
  }
  channel.flush();
  channel.close();
  if (cut == Cut::Interrupted) {
    const int signal = interruptSignal();
    std::fprintf(stderr, "r7b52k-cli: %s after send %ld of %ld%s; %s closed and its settings restored\n",
                 signalName(signal), sent, repeat, released ? ", key-release frame sent" : "", shownName.c_str());
    return interruptedExitCode(signal);
  }
  std::printf("%d of %ld sends matched\n", matched, repeat);
  if (matched == repeat) return kSuccess;
  return replied > 0 ? kNoMatch : kNoAnswer;
}

}  // namespace kpx::cli
