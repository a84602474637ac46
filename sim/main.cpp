// r7b52k-sim: the simulated keypad on a pseudo-terminal it creates, or on a tty it is given.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <chrono>
#include <optional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "device_simulator.h"
#include "monitor_log.h"
#include "document/output_file.h"
#include "usage.h"
#include "serial/port_messages.h"
#include "serial/posix_port.h"

namespace {

// How long after the other side opened the pseudo-terminal the replay begins: time for it to set
// the line up and start reading.
constexpr int kReplaySettleMs = 500;

// SIGTERM, SIGINT and SIGHUP only write a byte here; the main loop sees it and ends normally.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it keeps to write, which is allowed there. The pipe is non-blocking:
// if it were full the byte would be dropped, which loses nothing because the bytes already in it
// make the main loop stop.
void onSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  // The interrupted code may be about to read errno after a failed call, so the value it had is
  // put back over whatever write left.
  errno = saved;
}

// The pipe is made before any handler is installed, so onSignal has a valid descriptor from its
// first call. False leaves errno set for the perror in main.
bool catchStopSignals() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  // The flags stay zero, so there is no SA_RESTART: a signal also breaks off a console read that
  // is waiting for the rest of a line, and the main loop gets to look at the pipe.
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    if (::sigaction(signal, &action, nullptr) != 0) return false;
  return true;
}

// What a real port's driver made of the settings, when it took another rate or frame format: the
// settings asked for and those held, as "1200 8N1". A pseudo-terminal carries neither: nothing.
std::optional<std::pair<std::string, std::string>> substitutedSettings(int fd, const kpx::serial::LineSettings& line) {
  struct stat st {};
  // Nothing is compared when fstat fails or the device is a pseudo-terminal, so the caller carries
  // on as if the settings had been taken.
  if (::fstat(fd, &st) != 0 || kpx::serial::isPseudoTerminalMajor(major(st.st_rdev))) return std::nullopt;
  const auto held = kpx::serial::readTerminalSettings(fd);
  const auto asked = held ? kpx::serial::terminalSettings(line, *held) : std::nullopt;
  // Settings that cannot be read back count as no substitution too. Only a proven difference stops
  // the start.
  if (!held || !asked) return std::nullopt;
  const kpx::serial::SettingsReadBack readBack = kpx::serial::compareReadBack(*asked, *held);
  if (readBack.matches()) return std::nullopt;
  // The format is joined on as a C string, so its four characters must be three symbols and a
  // closing zero.
  const auto text = [](std::uint32_t rate, const std::array<char, 4>& format) {
    return std::to_string(rate) + " " + format.data();
  };
  // Asked comes first and taken second. main prints them the other way round, as "took 9600 8N1
  // instead of 1200 8N1", so swapping the pair here would turn its message about.
  return std::pair{text(readBack.change.askedRate, readBack.change.askedFormat),
                   text(readBack.change.takenRate, readBack.change.takenFormat)};
}

// "8N1", "7E2", "8O1": data bits 5..8, parity N, O or E, stop bits 1 or 2.
bool parseFormat(const std::string& text, kpx::sim::SimulatorOptions& options) {
  const std::optional<kpx::cli::FrameFormat> format = kpx::cli::parseFrameFormat(text);
  if (!format) return false;
  options.dataBits = format->dataBits;
  options.parity = format->parity;
  options.stopBits = format->stopBits;
  return true;
}

// Sets the fields of one fault and leaves the others alone, so calls on the same Faults add up.
// When two texts set the same field, the later one wins.
bool parseFault(const std::string& text, kpx::sim::Faults& f) {
  auto number = [](const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number: strtol stops at the "x" of "12x", so the end pointer is not
    // at the closing zero. Empty text needs its own test because there the end pointer is at the
    // closing zero.
    if (s.empty() || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
  };
  // The assignment has the value true, so each of these lines sets its flag and reports success at
  // once.
  if (text == "no-answer") return f.noAnswer = true;
  if (text == "wrong-identity") return f.wrongIdentity = true;
  if (text == "early") return f.answerEarly = true;
  if (text == "late") return f.answerLate = true;
  if (text == "garbage") return f.garbageBeforeIdentity = f.garbageBeforeAcknowledge = true;
  if (text == "garbage-ack") return f.garbageBeforeAcknowledge = true;
  // 13 is the length of "reply-length=", as 11 and 7 below are those of "drop-after=" and
  // "refuse=". A renamed fault needs its count changed as well.
  if (text.rfind("reply-length=", 0) == 0) return number(text.substr(13), f.identityReplyLength);
  if (text.rfind("drop-after=", 0) == 0) return number(text.substr(11), f.dropAfterRecords);
  if (text.rfind("refuse=", 0) == 0) {
    const std::string refusal = text.substr(7);
    const auto colon = refusal.find(':');
    // Once is the count when no ":TIMES" follows. "refuse=5:2" has its colon at 1 and gives record
    // 5, two times. "refuse=5" has none, so substr up to npos takes the whole "5".
    f.refuseTimes = 1;
    if (colon != std::string::npos && !number(refusal.substr(colon + 1), f.refuseTimes)) return false;
    return number(refusal.substr(0, colon), f.refuseRecord);
  }
  return false;
}

// "03414243=024F4B": the request and its reply as hex digits, two a byte.
bool parseReply(const std::string& text, kpx::sim::SimulatorOptions::Reply& reply) {
  // For "03414243=024F4B" the sign is at 8: the request becomes 03 41 42 43 and the reply 02 4F
  // 4B. A second "=" lands among the reply's digits and is refused there.
  const auto equals = text.find('=');
  if (equals == std::string::npos) return false;
  auto bytes = [](const std::string& hex, std::vector<std::uint8_t>& out) {
    // Digits are taken in pairs, so an odd count would leave half a byte at the end.
    if (hex.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      char* end = nullptr;
      const std::string pair = hex.substr(i, 2);
      const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
      if (*end != '\0') return false;
      out.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
  };
  // An empty request is refused because every run of bytes ends with it. An empty reply passes and
  // stands for a request that is heard but not answered.
  return bytes(text.substr(0, equals), reply.request) && !reply.request.empty() &&
         bytes(text.substr(equals + 1), reply.reply);
}

std::string hexText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Two digits, a space and the closing zero fill it exactly. The space also follows the last
  // byte, and the "SENT %s->" line counts on that for its gap.
  char digits[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    text += digits;
  }
  return text;
}

// One command line of --console; false at the end of the input.
bool runConsoleCommand(kpx::sim::DeviceSimulator& simulator) {
  char line[512];
  // The false is stored in consoleCommands by the main loop, which then stops watching standard
  // input. The simulator itself keeps running.
  if (!std::fgets(line, sizeof line, stdin)) return false;
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "entry") {
    std::size_t index = 0, cell = 0;
    in >> index;
    // A missing cell means the start of the string. A missing record number likewise leaves index
    // at 0.
    if (!(in >> cell)) cell = 0;
    if (!simulator.sendEntryTx(index, cell)) std::printf("NO TX for record %zu\n", index);
  } else if (command == "send") {
    std::vector<std::uint8_t> bytes;
    // Read as an unsigned number, since extraction into an 8-bit type would take single
    // characters. "send 02 4F" gives two bytes, and reading ends at the first word that is not
    // hex. Only the low eight bits are kept.
    unsigned value = 0;
    while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    simulator.sendBlock(std::move(bytes));
  } else if (command == "answers") {
    // exchanges() returns its own copy, which lives as long as the loop, so blocks sent during the
    // printing do not disturb it.
    for (const auto& exchange : simulator.exchanges())
      std::printf("SENT %s-> ANSWER %s\n", hexText(exchange.sent).c_str(), hexText(exchange.answer).c_str());
  } else if (!command.empty()) {
    std::printf("unknown command: %s\n", command.c_str());
  }
  // Standard output is block buffered when it is a pipe, so without this a program driving the
  // console would wait for its answer.
  std::fflush(stdout);
  return true;
}


constexpr const char* kSimDescription =
    "The simulated keypad. Without --tty a pseudo-terminal is created and its path printed as\n"
    "\"PTY <path>\". With --tty the device (a serial port on a null-modem cable) is set to --baud and\n"
    "--format, raw, ignoring the modem lines, and its settings are put back when the simulator ends;\n"
    "it is claimed as the editor and the command line claim a port (a flock and a lock file), and\n"
    "refused, naming the holder, while another program holds it.\n";

// Why --tty could not be claimed: for a port another program holds, who holds it.
std::string claimRefusal(const std::string& tty, const kpx::serial::PortError& error) {
  if (error.kind != kpx::serial::PortErrorKind::Busy) return tty + ": " + std::strerror(error.code);
  std::string who;
  for (const kpx::serial::PortHolder& holder : kpx::serial::busyPortHolders(tty).holders) {
    if (holder.pid == static_cast<int>(::getpid())) continue;
    if (!who.empty()) who += ", ";
    who += holder.command + " (PID " + std::to_string(holder.pid) + ")";
  }
  if (who.empty()) return tty + ": in use by another program";
  return tty + ": in use by " + who;
}

std::string simTrailer() {
  std::string text =
      "Defaults: --baud " + std::to_string(kpx::sim::kDefaultBaud) +
      " --format 8N1 (what is sent goes out at that line rate unless\n"
      "          --no-pace; a frame is taken only once its time on that line has passed),\n"
      "          --answer-delay " +
      std::to_string(kpx::sim::kDefaultAcknowledgeDelayMs) +
      " (ms from a frame to the start of its answer; the editor takes\n"
      "          answers that start more than 30 ms after the frame and end within 1000 ms),\n"
      "          --identity \"" +
      std::string(kpx::sim::kSimulatedIdentity) +
      "\", no faults, records kept in memory only.\n"
      "Faults: no-answer, wrong-identity, reply-length=N (1..22), refuse=I[:TIMES], early, late,\n"
      "        drop-after=N, garbage (before every answer),\n"
      "        garbage-ack (before each \"OK\" only)\n"
      "--console reads commands for the test console from standard input, one a line:\n"
      "  entry I [CELL]   send the TX cells of loaded record I (from CELL, 0 by default) as one block\n"
      "  send XX XX ...   send these hex bytes as one block\n"
      "  answers          print every block sent and what the editor answered to it\n"
      "--reply 03414243=024F4B plays the equipment for a test send: bytes ending in the first hex\n"
      "string are answered with the second (empty: heard, not answered) after 20 ms.\n"
      "--replay LOG plays the blocks of a log of r7b52k-cli monitor (its text lines or JSON Lines)\n"
      "  back on the line, each block when its spacing in the log says, paced at --baud; all ports\n"
      "  of the log in its order, or with --replay-port NAME only that port's blocks (NAME as the\n"
      "  log writes it, e.g. ttyUSB0). \"REPLAYED N\" is printed once the last of N blocks was handed\n"
      "  to the line; the simulator goes on answering until it is stopped. On its own\n"
      "  pseudo-terminal the replay begins half a second after another program opened the line.\n"
      "Exit codes: 0 ended by SIGTERM, SIGINT or SIGHUP (or the simulated device left the line);\n"
      "1 the pseudo-terminal or the tty could not be set up, or the log to replay cannot be\n"
      "read or holds no block (of that port); 2 usage error.\n";
  return text;
}

// A check of an option's value by the function that reads it: "must be a fault: no-answer,
// ..., not X" when it cannot read the value.
template <typename Parse>
CLI::Validator readableAs(const char* what, Parse parse) {
  // An empty string tells CLI11 that the value is good, and any other text is the error. `what` is
  // kept as a pointer, so it must be a string literal or live as long as the app.
  return CLI::Validator(
      [what, parse](std::string& text) -> std::string {
        return parse(text) ? std::string() : std::string("must be ") + what + ", not " + (text.empty() ? "empty" : text);
      },
      what);
}

}  // namespace

int main(int argc, char** argv) {
  kpx::sim::SimulatorOptions options;
  std::string tty, format = "8N1";
  long baud = static_cast<long>(options.baud);
  long answerDelay = static_cast<long>(options.acknowledgeDelay.count());
  std::vector<std::string> faults, replies;
  bool noPace = false, consoleCommands = false, showRecords = false;

  CLI::App app("", "r7b52k-sim");
  auto formatter = std::make_shared<kpx::cli::HelpFormatter>();
  app.formatter(formatter);
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("-V,--version", std::string("r7b52k-sim ") + KPX_VERSION, "show the version and exit");
  formatter->setPage(&app, {"[--tty DEVICE] [--baud N] [--format 8N1] [--no-pace] [--answer-delay MS]\n"
                            "                  [--records FILE] [--identity TEXT]\n"
                            "                  [--fault KIND]... [--console] [--reply HEX=HEX]...\n"
                            "                  [--show-records] [--replay LOG [--replay-port NAME]]\n"
                            "       r7b52k-sim --help | --version",
                            kSimDescription, simTrailer()});
  app.add_option("--tty", tty, "a serial port to play the keypad on instead of a new\npseudo-terminal")
      ->option_text("DEVICE");
  app.add_option("--baud", baud, "line rate of --tty and of the pacing")->option_text("N")->check(kpx::cli::numberIn(1, 4000000));
  app.add_option("--format", format, "data bits 5..8, parity N, O or E, stop bits 1 or 2")
      ->option_text("8N1")
      ->check(readableAs("like 8N1, 7E2 or 8O1", [](const std::string& text) {
        return kpx::cli::parseFrameFormat(text).has_value();
      }));
  app.add_flag("--no-pace", noPace, "send at once instead of at the line rate");
  app.add_option("--answer-delay", answerDelay, "ms from a frame to the start of its answer")
      ->option_text("MS")
      ->check(kpx::cli::numberIn(0, 600000));
  app.add_option("--records", options.recordsFile, "write the records loaded to FILE when the simulator ends")
      ->option_text("FILE");
  app.add_option("--identity", options.identity, "the identity the keypad answers with")->option_text("TEXT");
  app.add_option("--fault", faults, "play a fault (see Faults below); may be given several times")
      ->option_text("KIND")
      ->allow_extra_args(false)
      ->check(readableAs("a fault (see --help)", [](const std::string& text) {
        kpx::sim::Faults scratch;
        return parseFault(text, scratch);
      }));
  // Accepted as r7b52k-cli accepts it, so that scripts may pass one --lang to both; the simulator's
  // texts are English in either language.
  std::string language;
  kpx::cli::addLanguageOption(app, language, "accepted for r7b52k-cli's sake: en or zh_TW; the\nsimulator's texts are English in both");
  app.add_flag("--console", consoleCommands, "read test console commands from standard input");
  app.add_flag("--show-records", showRecords,
               "print \"RECORDS N\" on standard output as the count of record\nframes received grows");
  app.add_option("--reply", replies, "answer a test send (see below); may be given several times")
      ->option_text("HEX=HEX")
      ->allow_extra_args(false)
      ->check(readableAs("two hex strings like 03414243=024F4B", [](const std::string& text) {
        kpx::sim::SimulatorOptions::Reply scratch;
        return parseReply(text, scratch);
      }));
  std::string replayLog, replayPort;
  auto* replayOption = app.add_option("--replay", replayLog, "play the blocks of a monitor log back (see below)")->option_text("LOG");
  app.add_option("--replay-port", replayPort, "replay only the blocks of this port of the log")
      ->option_text("NAME")
      ->needs(replayOption);
  if (const std::optional<int> ended = kpx::cli::parseCommandLine(app, argc, argv)) return *ended;
  std::vector<kpx::sim::LoggedBlock> replay;
  if (!replayLog.empty()) {
    errno = 0;
    std::ifstream in(replayLog, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      std::fprintf(stderr, "%s: cannot be read: %s\n", replayLog.c_str(), std::strerror(errno));
      return 1;
    }
    std::vector<kpx::sim::LoggedBlock> all;
    std::string error;
    if (!kpx::sim::readMonitorLog(text, all, error)) {
      std::fprintf(stderr, "%s: %s\n", replayLog.c_str(), error.c_str());
      return 1;
    }
    replay = kpx::sim::blocksOfPort(all, replayPort);
    if (replay.empty()) {
      std::fprintf(stderr, "%s: no block to replay%s%s\n", replayLog.c_str(), replayPort.empty() ? "" : " of port ",
                   replayPort.c_str());
      return 1;
    }
  }
  options.baud = static_cast<std::uint32_t>(baud);
  options.acknowledgeDelay = std::chrono::milliseconds(answerDelay);
  if (noPace) options.pace = false;
  parseFormat(format, options);
  for (const std::string& fault : faults) parseFault(fault, options.faults);
  for (const std::string& text : replies) {
    kpx::sim::SimulatorOptions::Reply reply;
    parseReply(text, reply);
    options.replies.push_back(std::move(reply));
  }

  kpx::output::ignoreFileSizeSignal();
  if (!catchStopSignals()) {
    std::perror("signals");
    return 1;
  }

  bool recordsWritten = true;
  int fd = -1;
  int slave = -1;
  kpx::serial::PosixPort port;  // the claimed --tty; it closes the device and ends the claim
  kpx::serial::SavedTerminal saved;
  if (tty.empty()) {
    char name[256] = {};
    if (::openpty(&fd, &slave, name, nullptr, nullptr) != 0) {
      std::perror("openpty");
      return 1;
    }
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // The slave stays open here too, so the line survives the editor closing and reopening it.
    std::printf("PTY %s\n", name);
  } else {
    // Claimed as the editor and the command line claim a port (a flock and the lock file), so that
    // neither opens it beside the simulator, nor the simulator beside them. Not blocking: without
    // CLOCAL a serial port's open waits for a carrier a cable never brings.
    if (const kpx::serial::PortResult opened = port.open(tty); !opened) {
      std::fprintf(stderr, "%s\n", claimRefusal(tty, opened.error).c_str());
      return 1;
    }
    fd = port.fd();
    saved = kpx::serial::saveTerminal(fd);
    // Raw, CLOCAL and CREAD, the rate and frame format through termios2.
    if (!kpx::serial::applyLineSettings(fd, options.line())) {
      std::fprintf(stderr, "%s: cannot set %u baud %s\n", tty.c_str(), static_cast<unsigned>(options.baud),
                   "with the frame format asked for");
      kpx::serial::restoreTerminal(fd, saved);
      port.close();
      return 1;
    }
    if (const auto taken = substitutedSettings(fd, options.line())) {
      std::fprintf(stderr, "%s: the driver took %s instead of %s\n", tty.c_str(), taken->second.c_str(),
                   taken->first.c_str());
      kpx::serial::restoreTerminal(fd, saved);
      port.close();
      return 1;
    }
    ::tcflush(fd, TCIOFLUSH);
    std::printf("TTY %s\n", tty.c_str());
  }
  std::fflush(stdout);

  std::string slaveName;
  if (slave >= 0) slaveName = ::ttyname(slave) ? ::ttyname(slave) : "";
  if (!replay.empty() && slave >= 0 && !slaveName.empty()) {
    // The replay begins once the other side has opened the line and had a moment to set it up:
    // while nobody holds the pseudo-terminal's other end, its master reports a hang-up.
    ::close(slave);
    slave = -1;
    bool opened = false;
    while (!opened) {
      pollfd stop{signalPipe[0], POLLIN, 0};
      if (::poll(&stop, 1, 10) > 0) return 0;
      pollfd line{fd, POLLIN, 0};
      opened = ::poll(&line, 1, 0) >= 0 && (line.revents & POLLHUP) == 0;
    }
    slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    pollfd stop{signalPipe[0], POLLIN, 0};
    if (::poll(&stop, 1, kReplaySettleMs) > 0) return 0;
  }
  {
    // The simulator closes its own descriptor; ours stays open to put the tty's settings back.
    kpx::sim::DeviceSimulator simulator(::dup(fd), options);
    simulator.start();
    bool stop = false;
    int recordsShown = 0;
    // The replay's clock starts with the line: block i goes out at its time in the log from here.
    const auto replayStart = std::chrono::steady_clock::now();
    std::size_t replayed = 0;
    while (!stop && simulator.online()) {
      int timeout = 100;
      if (replayed < replay.size()) {
        const auto now = std::chrono::steady_clock::now();
        const auto due = replayStart + std::chrono::milliseconds(replay[replayed].atMs);
        if (now >= due) {
          simulator.sendBlock(replay[replayed].bytes, options.pace);
          if (++replayed == replay.size()) {
            std::printf("REPLAYED %zu\n", replayed);
            std::fflush(stdout);
          }
          continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
        timeout = static_cast<int>(std::min<long long>(timeout, wait));
      }
      // How far a load has come, for a script that acts at a given record.
      if (const int received = simulator.recordWrites(); showRecords && received != recordsShown) {
        recordsShown = received;
        std::printf("RECORDS %d\n", received);
        std::fflush(stdout);
      }
      pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {consoleCommands ? STDIN_FILENO : -1, POLLIN, 0}};
      // A device that left the line (a fault) is noticed at the next look.
      if (::poll(fds, 2, timeout) < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) stop = true;
      else if (fds[1].revents & (POLLIN | POLLHUP)) consoleCommands = runConsoleCommand(simulator);
    }
    simulator.stop();
    std::string error;
    if (!options.recordsFile.empty() && !simulator.writeRecords(options.recordsFile, error)) {
      std::fprintf(stderr, "%s: cannot be written: %s\n", options.recordsFile.c_str(), error.c_str());
      recordsWritten = false;
    }
  }
  if (saved.valid) kpx::serial::restoreTerminal(fd, saved);
  if (port.isOpen())
    port.close();
  else
    ::close(fd);
  if (slave >= 0) ::close(slave);
  return recordsWritten ? 0 : 1;
}
