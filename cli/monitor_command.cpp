// r7b52k-cli monitor: watches one or two lines (a tap cable's two directions) and prints one line
// per block, cut where the line fell silent, stamped, and matched with the project's entries. It
// only listens: nothing is ever sent.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "document/cell_rules.h"
#include "interrupts.h"
#include "line_session.h"
#include "ports.h"
#include "protocol/line_monitor.h"
#include "protocol/monitor_log_format.h"
#include "text/json_text.h"
#include "text/ui_text.h"
#include "usage.h"

namespace kpx::cli {
namespace {

namespace proto = protocol;

constexpr long kDefaultBaud = 9600;  // the test baud list's start value
// Longest wait between two looks at the channels. The loop shortens it when a block falls due or
// the timed run ends sooner.
constexpr long long kPollMs = 5;
// 31 days, 2678400 seconds. Turned into milliseconds for the end time, it stays far inside 64
// bits.
constexpr long kMaxDurationSeconds = 31L * 24 * 3600;

constexpr const char* kMonitorHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Watches the line on PORT, or both directions of a line through a tap cable on two PORTs, and\n"
    "prints one line per block: the bytes that came without a pause longer than the gap (at least\n"
    "two characters' time at the line's rate), at most 4096 bytes (the rest follows as a continued\n"
    "block). Each line gives the arrival of the block's first byte, the seconds since the previous\n"
    "block, the port, the length, the bytes in hex and as text, and with --project the entry whose\n"
    "TX, RX1 or RX2 the block equals, as the test console compares (TX first):\n"
    "  14:03:12.345 +0.200 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX\n"
    "Blocks of two ports come in the order they began. Nothing is sent. It ends after --duration\n"
    "seconds, after --count blocks, or on Ctrl+C, SIGTERM or SIGHUP (exit 128 + the signal's\n"
    "number), with the log complete and the ports given back their settings. A port that goes away\n"
    "is said and ends it with code 4; the log keeps what came. r7b52k-sim --replay plays a log back.\n");

// Filled by the command line parser; a default holds where its option was not given. The range and
// format checks sit on the options in defineMonitorCommand, so monitor() does not repeat them.
struct MonitorOptions {
  std::vector<std::string> ports;
  long baud = kDefaultBaud;
  std::string format = "8N1";
  long gap = proto::kMonitorDefaultGapMs;
  std::string project;
  bool json = false;
  std::string log;
  long duration = 0;  // seconds; 0: until stopped
  long count = 0;     // blocks; 0: no limit
};

// The lines of the log come from the shared format, so the editor's monitor writes the same.
std::string portLabel(const std::string& name) { return proto::monitorPortLabel(name); }
std::string blockLine(const proto::MonitorBlock& b, const std::string& port) { return proto::monitorBlockLine(b, port); }
std::string blockJson(const proto::MonitorBlock& b, const std::string& port) { return proto::monitorBlockJson(b, port); }

// The time of day, which can jump when the clock is set. It is read once, at the start, beside
// nowMs(); all waiting and the end of a timed run go by the monotonic clock alone.
std::int64_t wallNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The log, appended as it grows: opened once, each write's failure told with its reason.
class LogFile {
 public:
  // Covers the early returns of monitor(), such as a port that does not open. close() and a
  // refused open() leave fd_ at -1, so a descriptor is not closed twice.
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // False with the reason when the file cannot be opened for appending or is no regular file.
  bool open(const std::string& path, std::string& error) {
    // Not blocking, so a FIFO given as the log does not hold the open; it is refused below.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd_ < 0) {
      error = std::strerror(errno);
      return false;
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file judged is the one that will be
    // written. A failed fstat is reported with the same words.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = translate("Cli", "not a regular file");
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    // O_NONBLOCK was wanted for the open alone; it is cleared so that later writes are ordinary
    // blocking ones.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
  }
  bool isOpen() const { return fd_ >= 0; }
  // Writes the whole text or fails. A short write goes on where it stopped: of 80 bytes with 30
  // taken, the next call offers the 50 from offset 30. After a failure the part already written
  // stays in the file.
  bool write(const std::string& text, std::string& error) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      // A signal that arrives before a byte was taken must not cut the line short, so the same
      // write is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 sets no errno, so it is told as a full disk; trying it again
        // could loop for ever.
        error = n < 0 ? std::strerror(errno) : std::strerror(ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool close(std::string& error) {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    // Forgotten before the result is looked at: Linux frees the descriptor even when close reports
    // an error, and a second close could hit a file opened since under the same number.
    fd_ = -1;
    if (result != 0 && errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

// One watched port. Its index in the vector is also its port number in the engine, given to
// receive() and coming back as b.port, so ports must be added to the engine in this order.
struct Line {
  std::string name;    // as given
  std::string device;  // the path opened
  std::string shown;   // "COM1 (/dev/ttyS0)"
  std::string label;   // on each block's line
  // Null until the port's turn to be opened comes.
  std::unique_ptr<serial::SerialChannel> channel;
};

// Moves what the channel received into the monitor with its arrival stamps. Bytes that arrive
// meanwhile stay in the channel for the next look.
void takeReceived(serial::SerialChannel& channel, proto::LineMonitor& monitor, std::size_t port,
                  std::vector<std::uint8_t>& bytes, std::vector<std::uint64_t>& stamps) {
  const std::int32_t length = channel.receivedLength();
  if (length <= 0) return;
  bytes.resize(static_cast<std::size_t>(length));
  const std::size_t count = channel.copyReceived(bytes);
  bytes.resize(count);
  stamps.resize(count);
  std::uint64_t previous = 0;
  // A byte without a stamp takes that of the byte before it, or 0 when it is the first: 1000,
  // none, 1004 becomes 1000, 1000, 1004.
  for (std::size_t i = 0; i < count; ++i) stamps[i] = previous = channel.arrivalTime(i).value_or(previous);
  // Dropped only after the stamps are read, because arrivalTime(i) counts from the same start as
  // the bytes copied. Exactly the copied number goes.
  channel.dropReceived(count);
  monitor.receive(port, bytes, stamps);
}

// Checks the ports, the project and the log before it opens a line, so a mistake there leaves the
// ports untouched. Then each round of the loop moves bytes from the channels to the engine, lets
// the engine cut blocks by time, and prints and logs those it releases. All ways out of the loop
// share the closing below it, and the exit code is chosen last.
int monitor(const MonitorOptions& o) {
  if (o.ports.size() > proto::kMonitorMaxPorts) {
    std::fprintf(stderr, "%s", usageErrorText("r7b52k-cli monitor", translate("CliMonitor", "--port may be given at most twice")).c_str());
    return kUsage;
  }
  std::vector<Line> lines(o.ports.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].name = o.ports[i];
    lines[i].device = portDevice(o.ports[i]);
    // "COM1" is shown as "COM1 (/dev/ttyS0)"; a name that is itself the device path is shown once.
    lines[i].shown = lines[i].device == lines[i].name ? lines[i].name : lines[i].name + " (" + lines[i].device + ")";
    lines[i].label = portLabel(lines[i].name);
  }
  // When the comparison gives no answer, the two ports count as different and the run goes on.
  if (lines.size() == 2 && sameDevice(lines[0].device, lines[1].device).value_or(false)) {
    std::fprintf(stderr, "%s",
                 usageErrorText("r7b52k-cli monitor", text::arg(translate("CliMonitor", "--port %1 and --port %2 are the same device (%3)"),
                                                                {lines[0].name, lines[1].name, lines[0].device}))
                     .c_str());
    return kUsage;
  }
  // Two names for one label (a stable name's last part) are told apart by their devices.
  if (lines.size() == 2 && lines[0].label == lines[1].label)
    for (Line& l : lines) l.label = portLabel(l.device);
  // Dereferenced below without a test: the text is either the default 8N1 or one that passed
  // frameFormatCheck in the parser.
  const std::optional<FrameFormat> format = parseFrameFormat(o.format);
  const serial::LineSettings settings{static_cast<std::uint32_t>(o.baud), format->dataBits, format->parity, format->stopBits, 0};

  // The engine gets a pointer to this table, so the table is declared first and outlives it.
  KeyTable table;
  const bool withProject = !o.project.empty();
  if (withProject) {
    project::Decoded decoded;
    if (!readProject(o.project, table, decoded)) return kBadFile;
  }

  LogFile log;
  std::string logError;
  if (!o.log.empty() && !log.open(o.log, logError)) {
    std::fprintf(stderr, "%s\n", text::arg(translate("Cli", "%1: cannot be written: %2"), {serial::printableText(o.log), logError}).c_str());
    return kWriteFailed;
  }

  // Before the first port is opened: a signal that comes while ports are opening is then seen by
  // the loop condition, and the run still passes through the closes that restore the settings.
  installInterruptHandlers();
  // Notes go to standard error, so standard output carries only blocks and can be piped or parsed.
  std::FILE* const notes = stderr;
  proto::LineMonitor engine(withProject ? &table : nullptr);
  engine.setGapMs(static_cast<int>(o.gap));
  for (Line& l : lines) {
    l.channel = std::make_unique<serial::SerialChannel>();
    // The close gives the port back the settings it had, on the same descriptor.
    l.channel->setRestoreSettingsOnClose(true);
    std::string message;
    if (!openLine(*l.channel, l.device, l.shown, settings, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      // When the second port fails, the first is already receiving and is closed here. A port not
      // yet reached has no channel, hence the null test.
      for (Line& opened : lines)
        if (opened.channel && opened.channel->running()) opened.channel->close();
      return kPortError;
    }
    engine.addPort(l.label, settings);
  }
  for (const Line& l : lines)
    std::fprintf(notes, "%s %s\n", clockText().c_str(),
                 text::arg(translate("CliMonitor", "監看 %1（%2）；按 Ctrl+C 結束"), {l.shown, settingsText(settings)}).c_str());
  std::fflush(notes);

  const std::uint64_t started = nowMs();
  // Hands over both clocks for one moment, so that monotonic arrival stamps can be related to the
  // time of day.
  engine.start(started, wallNowMs());
  // The end of a timed run; a run without --duration has none.
  const bool timed = o.duration > 0;
  // Started at 5000 with --duration 2, the run ends at 7000. The 0 of an untimed run is not read,
  // since each use asks `timed` first.
  const std::uint64_t end = timed ? started + static_cast<std::uint64_t>(o.duration) * 1000 : 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint64_t> stamps;
  std::string lost;           // the port that went away
  bool outputFailed = false;  // standard output could not be written
  bool logFailed = false;
  bool countReached = false;

  // Prints and logs what the engine released, up to --count blocks.
  std::uint64_t written = 0;
  // With --count 3 and two blocks written, a batch of four yields one more; the other three are
  // left out. Log and standard output fail independently: when one breaks, the rest of the batch
  // still goes to the other, and the loop ends afterwards.
  const auto emitCounted = [&] {
    for (const proto::MonitorBlock& b : engine.takeBlocks()) {
      if (o.count > 0 && written >= static_cast<std::uint64_t>(o.count)) {
        countReached = true;
        break;
      }
      const std::string& label = lines[b.port].label;
      const std::string text = o.json ? blockJson(b, label) : blockLine(b, label);
      if (log.isOpen() && !logFailed && !log.write(text, logError)) logFailed = true;
      if (!outputFailed) {
        writeStandardOutput(text);
        // Flushed for each block, so a reader on a pipe sees it at once and a failed write is
        // noticed at this block.
        if (!flushStandardOutput()) outputFailed = true;
      }
      ++written;
      // Set with the last wanted block itself, so the run ends now and does not wait for one more
      // to arrive.
      if (o.count > 0 && written >= static_cast<std::uint64_t>(o.count)) countReached = true;
    }
  };

  while (interruptSignal() == 0 && !outputFailed && !logFailed && !countReached) {
    // Read before the channels are emptied. Taken afterwards, it could count as silence a moment
    // in which a byte had come but was not yet handed to the engine.
    const std::uint64_t now = nowMs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      takeReceived(*lines[i].channel, engine, i, bytes, stamps);
      // Asked after the port's bytes were taken; only the first port to go away is kept for the
      // message.
      if (lost.empty() && !lines[i].channel->receiving()) lost = lines[i].shown;
    }
    const std::optional<std::uint64_t> due = engine.advance(now);
    emitCounted();
    // These two breaks come after the output, so blocks released in this round are already
    // written.
    if (!lost.empty()) break;
    if (timed && now >= end) break;
    std::uint64_t wait = static_cast<std::uint64_t>(kPollMs);
    // At 10000, a block due at 10003 makes the wait 3 ms; one due at 10100 leaves it at 5.
    if (due && *due > now) wait = std::min(wait, *due - now);
    if (timed && end > now) wait = std::min(wait, end - now);
    waitUnlessInterrupted(static_cast<long long>(std::max<std::uint64_t>(wait, 1)));
  }
  // What came up to the end is a block of its own, complete as far as the line went.
  if (!countReached && !outputFailed && !logFailed) {
    // One last look, for bytes that came after the loop's last reading. Skipped once the count is
    // reached or an output has failed, as nothing more would be written.
    for (std::size_t i = 0; i < lines.size(); ++i) takeReceived(*lines[i].channel, engine, i, bytes, stamps);
    engine.finish();
    emitCounted();
  }
  std::uint64_t dropped = 0;
  for (Line& l : lines) {
    dropped += l.channel->droppedBytes();
    l.channel->close();
  }
  std::string closeError;
  // A failed close is a log failure too, but an earlier write error keeps its own reason.
  if (!log.close(closeError) && !logFailed) {
    logFailed = true;
    logError = closeError;
  }
  if (dropped > 0)
    std::fprintf(notes, "%s\n",
                 text::arg(translate("CliMonitor", "警告：接收緩衝區已滿，遺失 %1 個位元組"), {std::to_string(dropped)}).c_str());
  // The first cause that applies decides the exit code: log, standard output, lost port, signal. A
  // port lost just as Ctrl+C arrives therefore gives 4, not 130.
  if (logFailed) {
    std::fprintf(stderr, "%s\n", text::arg(translate("Cli", "%1: cannot be written: %2"), {serial::printableText(o.log), logError}).c_str());
    return kWriteFailed;
  }
  if (outputFailed) return kSuccess;  // made kOutputFailed when standard output is finished
  if (!lost.empty()) {
    std::fprintf(notes, "%s %s\n", clockText().c_str(),
                 text::arg(translate("CliMonitor", "%1 已中斷；停止，已收到的區塊都已記下"), {lost}).c_str());
    return kPortError;
  }
  // A run that has written all its --count blocks succeeded, even when a signal came at the end.
  if (const int signal = interruptSignal(); signal != 0 && !countReached) {
    std::fprintf(notes, "%s %s\n", clockText().c_str(),
                 text::arg(translate("CliMonitor", "因 %1 停止；連接埠已關閉並恢復原來的設定"), {signalName(signal)}).c_str());
    return interruptedExitCode(signal);
  }
  return kSuccess;
}

}  // namespace

void defineMonitorCommand(CLI::App& command, Action& run) {
  // Shared with the action below: the parser writes into these fields after this function has
  // returned, and the action reads them later still.
  auto o = std::make_shared<MonitorOptions>();
  command.description(translate("Cli", kMonitorHelp));
  // Each --port takes exactly one value. The number of ports is not limited here but at the start
  // of monitor().
  command
      .add_option("--port", o->ports,
                  translate("Cli", "a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,\n"
                                   "or COM1..COM8; a second --port watches the other direction\n"
                                   "of a tap cable"))
      ->option_text("PORT")
      ->required()
      ->check(portNameCheck())
      ->allow_extra_args(false);
  command.add_option("--baud", o->baud, translate("Cli", "the line's rate on every port (default 9600)"))
      ->option_text("N")
      ->check(numberIn(1, 4000000));
  command.add_option("--format", o->format, translate("Cli", "data bits 5..8, parity N, O or E, stop bits 1 or 2\n(default 8N1)"))
      ->option_text("8N1")
      ->check(frameFormatCheck());
  command.add_option("--gap", o->gap, translate("Cli", "the pause in ms that ends a block, 1..10000 (default 100;\nnever less than two characters at the rate)"))
      ->option_text("MS")
      ->check(numberIn(proto::kMonitorMinGapMs, proto::kMonitorMaxGapMs));
  // Not checked while parsing; a file that cannot be read or is no project ends monitor() with
  // kBadFile.
  command.add_option("--project", o->project, translate("Cli", "name the entry whose TX, RX1 or RX2 each block equals"))
      ->option_text("FILE.kpx");
  command.add_flag("--json", o->json,
                   translate("Cli", "print JSON Lines, one object per block: format,\n"
                                    "format_version, time, port, length, bytes, spacing_ms,\n"
                                    "continued, match (null or {\"entry\": N, \"field\": \"tx\"})"));
  command.add_option("--log", o->log, translate("Cli", "also append every block to FILE as it comes, in the\nform printed"))
      ->option_text("FILE");
  command.add_option("--duration", o->duration, translate("Cli", "stop after S seconds"))
      ->option_text("S")
      ->check(numberIn(1, kMaxDurationSeconds));
  command.add_option("--count", o->count, translate("Cli", "stop after N blocks"))->option_text("N")->check(numberIn(1, 2147483647));
  run = [o] { return monitor(*o); };
}

}  // namespace kpx::cli
