// r7b52k-cli send: an entry's TX bytes on the line as "發" sends them, each reply with its
// latency, and whether it is the entry's RX1 or RX2.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"
#include "interrupts.h"
#include "line_session.h"
#include "ports.h"
#include "protocol/console_match.h"
#include "protocol/test_send.h"
#include "text/json_text.h"
#include "text/ui_text.h"
#include "usage.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr int kDefaultWaitMs = 1000;
constexpr int kPollMs = 5;
constexpr std::uint32_t kDefaultTestBaud = 9600;  // the test baud list's start value
constexpr std::uint8_t kOptionTx16 = 1, kOptionTx32 = 2;
constexpr const char* kSendFormatName = "r7b52k-send";
constexpr int kSendFormatVersion = 1;

constexpr const char* kSendHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Sends entry N's TX bytes (the TX cells up to the first empty one, as \"發\" sends them; a\n"
    "key-press frame gets its end byte FF and a key-release frame at the end) at the entry's serial\n"
    "format, prints each send as \"send 1: count 03, TX 41 42 43\" (the count byte before the TX\n"
    "bytes), each reply with its latency and a verdict with its keyword: matches RX1 (rx1), matches\n"
    "RX2 (rx2), no match (no-match) with the expected bytes, or no reply (no-reply). A reply matches\n"
    "when it equals the RX bytes, or the RX cells from the count cell on (what the test console and\n"
    "`answer` send back). An entry whose RX1 and RX2 are both empty expects nothing: each send that\n"
    "went out is a success (sent), and what comes back within the wait is shown.\n"
    "Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),\n"
    "restore the port's settings and exit with 128 + the signal's number; a port that goes away\n"
    "(adapter unplugged) ends it with exit code 4.\n");

struct SendOptions {
  std::string file;
  long entry = 0;
  std::string port;
  long repeat = 1;
  long waitMs = kDefaultWaitMs;
  long baud = 0;
  OutputMode mode;
};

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

// Sent: the entry expects nothing back (RX1 and RX2 empty), so the frame going out is the success.
enum class Verdict { Rx1, Rx2, NoMatch, NoReply, Sent };

const char* keyword(Verdict verdict) {
  switch (verdict) {
    case Verdict::Rx1: return "rx1";
    case Verdict::Rx2: return "rx2";
    case Verdict::NoMatch: return "no-match";
    case Verdict::NoReply: return "no-reply";
    case Verdict::Sent: return "sent";
  }
  return "no-reply";
}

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

// One send as a line of JSON: its number, the count byte and TX bytes, the replies with their
// latencies, the outcome keyword, and the expected bytes when nothing matched.
std::string sendJson(long entry, long n, const std::vector<std::uint8_t>& bytes, const std::vector<Reply>& replies,
                     Verdict verdict, const Expected& rx1, const Expected& rx2) {
  std::string line = "{" + serial::jsonFormatFields(kSendFormatName, kSendFormatVersion) + ", \"entry\": " + std::to_string(entry) + ", \"send\": " + std::to_string(n) +
                     ", \"count\": \"" + cells::hexByte(bytes.front()) + "\", \"tx\": \"" +
                     cells::hexBytes(std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end())) + "\", \"replies\": [";
  for (std::size_t i = 0; i < replies.size(); ++i)
    line += std::string(i == 0 ? "" : ", ") + "{\"latency_ms\": " + std::to_string(replies[i].latencyMs) +
            ", \"bytes\": \"" + cells::hexBytes(replies[i].bytes) + "\"}";
  line += std::string("], \"outcome\": \"") + keyword(verdict) + "\"";
  // An RX string that is empty is no value: null.
  auto hexOrNull = [](const Expected& rx) { return rx.bytes.empty() ? std::string("null") : "\"" + cells::hexBytes(rx.bytes) + "\""; };
  if (verdict == Verdict::NoMatch || verdict == Verdict::NoReply)
    line += ", \"expected_rx1\": " + hexOrNull(rx1) + ", \"expected_rx2\": " + hexOrNull(rx2);
  return line + "}";
}

int send(const SendOptions& o) {
  const long number = o.entry, repeat = o.repeat, waitMs = o.waitMs, baud = o.baud;
  const bool json = o.mode.json;
  KeyTable table;
  project::Decoded decoded;
  if (!readProject(o.file, table, decoded)) return kBadFile;
  const auto index = static_cast<std::size_t>(number - 1);
  const ConstRecordSpan record = std::as_const(table).record(index);
  const std::string name = serial::printableText(text::fromCp950(recordName(record)));
  if (!table.inUse(index)) {
    std::fprintf(stderr, "%s\n", text::arg(text::translate("CliSend", "按鍵 %1 未使用"), {std::to_string(number)}).c_str());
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
    std::fprintf(stderr, "%s\n",
                 text::arg(text::translate("CliSend", "按鍵 %1「%2」沒有 TX 位元組：第一個 TX 格是空的"), {std::to_string(number), name})
                     .c_str());
    return kEntryNotUsable;
  }
  const bool keyPress = proto::isKeyPress(bytes, false);
  if (keyPress) bytes.push_back(proto::kFrameEnd);
  const Expected rx1 = expectedRx(record, cell::kRx1Count), rx2 = expectedRx(record, cell::kRx2Count);
  // A one-way command (a volume key): nothing to compare a reply with.
  const bool expectsNothing = rx1.bytes.empty() && rx2.bytes.empty();

  serial::LineSettings settings = entrySettings(record[rec::kSerialFormat]);
  if (baud > 0) settings.baud = static_cast<std::uint32_t>(baud);
  const std::string portName = o.port;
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
  if (!json && !o.mode.quiet)
    std::printf("%s\n", text::arg(text::translate("CliSend", "按鍵 %1「%2」，連接埠 %3，%4"),
                                 {std::to_string(number), name, shownName, settingsText(settings)})
                           .c_str());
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
    // The keypad puts the count byte before its TX bytes; the first byte sent is that count.
    if (!json) {
      const std::string tx = bytes.size() > 1 ? cells::hexBytes(std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end()))
                                              : noBytesText();
      std::printf("%s\n", text::arg(text::translate("CliSend", "第 %1 次發送：計數 %2，TX %3"),
                                   {std::to_string(n), cells::hexByte(bytes.front()), tx})
                             .c_str());
      std::fflush(stdout);
    }
    const std::vector<Reply> replies = collectReplies(channel, sentAt, static_cast<int>(waitMs), rx1, rx2, cut);
    Verdict verdict = expectsNothing ? Verdict::Sent : replies.empty() ? Verdict::NoReply : Verdict::NoMatch;
    for (const Reply& r : replies) {
      if (!json)
        std::printf("  %s\n", text::arg(text::translate("CliSend", "%1 ms 後回覆：%2"), {std::to_string(r.latencyMs), bytesText(r.bytes)})
                                 .c_str());
      if (verdict == Verdict::NoMatch && rx1.matches(r.bytes)) verdict = Verdict::Rx1;
      if (verdict == Verdict::NoMatch && rx2.matches(r.bytes)) verdict = Verdict::Rx2;
    }
    // No verdict on a cut wait, except for a frame that expected nothing: it went out.
    if (cut != Cut::None && verdict != Verdict::Rx1 && verdict != Verdict::Rx2 && verdict != Verdict::Sent) break;
    if (json) {
      std::printf("%s\n", sendJson(number, n, bytes, replies, verdict, rx1, rx2).c_str());
    } else {
      // The verdict in words, then its keyword for scripts.
      std::string said;
      switch (verdict) {
        case Verdict::Rx1: said = text::translate("CliSend", "符合 RX1"); break;
        case Verdict::Rx2: said = text::translate("CliSend", "符合 RX2"); break;
        case Verdict::NoReply:
          said = text::arg(text::translate("CliSend", "%1 ms 內沒有回覆"), {std::to_string(waitMs)});
          break;
        case Verdict::NoMatch: said = text::translate("CliSend", "不符合"); break;
        case Verdict::Sent: said = text::translate("CliSend", "已送出，不需要回覆"); break;
      }
      std::printf("  %s (%s)\n", said.c_str(), keyword(verdict));
      if (verdict == Verdict::NoMatch || verdict == Verdict::NoReply)
        std::printf("  %s\n  %s\n", text::arg(text::translate("CliSend", "預期的 RX1：%1"), {bytesText(rx1.bytes)}).c_str(),
                    text::arg(text::translate("CliSend", "預期的 RX2：%1"), {bytesText(rx2.bytes)}).c_str());
    }
    std::fflush(stdout);
    matched += verdict == Verdict::Rx1 || verdict == Verdict::Rx2 || verdict == Verdict::Sent;
    replied += verdict != Verdict::NoReply;
  }
  if (cut == Cut::LineLost) {
    channel.close();
    std::fprintf(stderr, "r7b52k-cli: %s\n",
                 text::arg(text::translate("CliSend", "%1 已中斷（轉接器已拔除或線路已掛斷），在第 %2 / %3 次發送之後停止"),
                           {shownName, std::to_string(sent), std::to_string(repeat)})
                     .c_str());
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
    const char* const stopped =
        released ? QT_TRANSLATE_NOOP("CliSend", "%1：在第 %2 / %3 次發送之後停止，已送出放開按鍵的訊框；%4 已關閉並恢復原來的設定")
                 : QT_TRANSLATE_NOOP("CliSend", "%1：在第 %2 / %3 次發送之後停止；%4 已關閉並恢復原來的設定");
    std::fprintf(stderr, "r7b52k-cli: %s\n",
                 text::arg(text::translate("CliSend", stopped), {signalName(signal), std::to_string(sent), std::to_string(repeat), shownName})
                     .c_str());
    return interruptedExitCode(signal);
  }
  if (!json) {
    const int sends = static_cast<int>(repeat);
    const int wentOut = static_cast<int>(sent);
    if (expectsNothing)
      std::printf("%s\n", text::translate("CliSend", "%n 次發送已送出", nullptr, wentOut).c_str());
    else
      std::printf("%s\n", text::arg(text::translate("CliSend", "%n 次發送中有 %1 次符合", nullptr, sends), {std::to_string(matched)}).c_str());
  }
  if (matched == repeat) return kSuccess;
  return replied > 0 ? kNoMatch : kNoAnswer;
}

}  // namespace

void defineSendCommand(CLI::App& command, Action& run) {
  auto o = std::make_shared<SendOptions>();
  command.description(translate("Cli", kSendHelp));
  command.add_option("FILE.kpx", o->file)->required();
  command.add_option("--entry", o->entry, translate("Cli", "entry number 1..63 (as `dump` numbers them)"))
      ->option_text("N")
      ->required()
      ->check(numberIn(1, static_cast<long>(kEntryCount)));
  command.add_option("--port", o->port, translate("Cli", "a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or\nCOM1..COM8"))
      ->option_text("DEVICE")
      ->required()
      ->check(portNameCheck());
  command.add_option("--repeat", o->repeat, translate("Cli", "send K times, each after the previous one's replies (default 1)"))
      ->option_text("K")
      ->check(numberIn(1, 100000));
  command.add_option("--wait", o->waitMs, translate("Cli", "how long to wait for replies after each send (default 1000)"))
      ->option_text("MS")
      ->check(numberIn(0, 600000));
  command.add_option("--baud", o->baud, translate("Cli", "baud rate instead of the entry's (needed when its serial format\nis empty)"))
      ->option_text("B")
      ->check(numberIn(1, 4000000));
  command.add_flag("--json", o->mode.json,
                   translate("Cli", "print JSON Lines on standard output, one object per send:\n"
                   "format, format_version, entry, send, count, tx, replies\n"
                   "(latency_ms, bytes), outcome, and expected_rx1, expected_rx2\n"
                   "(null when empty) when nothing matched"));
  command.add_flag("-q,--quiet", o->mode.quiet, translate("Cli", "no opening line naming the entry, the port and its\nsettings"));
  run = [o] { return send(*o); };
}

}  // namespace kpx::cli
