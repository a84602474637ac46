// r7b52k-cli load over several ports: each keypad gets its own channel, engine and thread, so a
// slow or failing one never holds up the others; the results are gathered into one table.
#include "multi_load.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "document/identity.h"
#include "document/key_table.h"
#include "commands.h"
#include "text/json_text.h"
#include "interrupts.h"
#include "line_session.h"
#include "ports.h"
#include "protocol/load_engine.h"
#include "serial/port_messages.h"
#include "serial/serial_channel.h"
#include "text/ui_text.h"

namespace kpx::cli {

namespace {

constexpr const char* kLoadFormatName = "r7b52k-load";
constexpr int kLoadFormatVersion = 1;
constexpr long long kLinePollMs = 5;  // how often the load looks whether the line is still there

std::uint8_t low8(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

struct PortRun {
  std::string name;    // as given on the command line
  std::string device;  // what it resolved to
  int code = kPortError;
  std::string keyword = "port-error";  // the outcome's stable name
  std::string result;                  // what the table shows: the Chinese text and the keyword
  int records = 0;
  double seconds = 0;
};

// Whole lines from several threads, never interleaved. Outcomes go to standard output for people
// (not with --json, whose array is printed at the end); progress goes to standard error when it
// is wanted; errors go to standard error always.
class Output {
 public:
  Output(bool prefixed, bool outcomes, bool progress) : prefixed_(prefixed), outcomes_(outcomes), progress_(progress) {}
  void error(const std::string& port, const std::string& text) { line(stderr, port, text); }
  void outcome(const std::string& port, const std::string& text) {
    if (outcomes_) line(stdout, port, text);
  }
  void progress(const std::string& port, const std::string& text) {
    if (progress_) line(stderr, port, text);
  }
  bool showsProgress() const { return progress_; }
  // The single-port counter on a terminal: one line that counts up.
  void counter(const std::string& text) {
    if (!progress_) return;
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
  }

 private:
  void line(std::FILE* stream, const std::string& port, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (prefixed_)
      std::fprintf(stream, "[%s] %s\n", port.c_str(), text.c_str());
    else
      std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
  }

  std::mutex mutex_;
  bool prefixed_;
  bool outcomes_;
  bool progress_;
};

// What the user learns when a signal stopped the load: after which record, and how many the
// keypad acknowledged.
std::string interruptedText(int signal, int lastSentRecord, int acknowledged) {
  if (lastSentRecord == 0)
    return text::arg(text::translate("CliLoad", "載入中斷!! (interrupted) %1：第一筆記錄之前停止，鍵盤的記錄沒有變更"), {signalName(signal)});
  return text::arg(text::translate("CliLoad", "載入中斷!! (interrupted) %1：在第 %2 / 64 筆記錄之後停止，已確認 %3 筆；鍵盤中只有部分載入的記錄"),
                   {signalName(signal), std::to_string(lastSentRecord), std::to_string(acknowledged)});
}

// The table's text for a port that could not be opened: why, in a few words (the full reason
// with what to do goes to standard error).
std::string cannotOpenText(serial::PortErrorKind kind) {
  const char* why = QT_TRANSLATE_NOOP("CliLoad", "輸入輸出錯誤");
  switch (kind) {
    case serial::PortErrorKind::NotFound: why = QT_TRANSLATE_NOOP("CliLoad", "找不到裝置"); break;
    case serial::PortErrorKind::Permission: why = QT_TRANSLATE_NOOP("CliLoad", "沒有權限"); break;
    case serial::PortErrorKind::NotATty: why = QT_TRANSLATE_NOOP("CliLoad", "不是序列埠裝置"); break;
    case serial::PortErrorKind::Busy: why = QT_TRANSLATE_NOOP("CliLoad", "由其他程式使用中"); break;
    case serial::PortErrorKind::UnsupportedSetting:
    case serial::PortErrorKind::SettingSubstituted: why = QT_TRANSLATE_NOOP("CliLoad", "不支援所選的設定"); break;
    case serial::PortErrorKind::ThreadStart: why = QT_TRANSLATE_NOOP("CliLoad", "無法啟動接收執行緒"); break;
    case serial::PortErrorKind::None:
    case serial::PortErrorKind::Io: break;
  }
  return text::arg(text::translate("CliLoad", "無法開啟連接埠：%1"), {text::translate("CliLoad", why)});
}

void runPort(PortRun& run, KeyTable table, const project::Decoded& decoded, Output& out, bool counterLine,
             const std::string& fingerprint) {
  const auto started = std::chrono::steady_clock::now();
  // `result` is the outcome's text for people (translated by the caller), the keyword is data.
  auto finish = [&](int code, const char* keyword, const std::string& result) {
    run.code = code;
    run.keyword = keyword;
    run.result = result + " (" + keyword + ")";
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  serial::SerialChannel channel;
  // The port goes back to the settings it had, also when a signal ends the load.
  channel.setRestoreSettingsOnClose(true);
  const std::string shownName = run.device == run.name ? run.name : run.name + " (" + run.device + ")";
  channel.setMessageSink(tellUntakenSettings);
  if (const serial::PortResult opened = channel.open(run.device, shownName, serial::LineSettings{19200, 8, 0, 0, 0});
      !opened) {
    const serial::ChannelMessage message{serial::ChannelMessageKind::CannotOpen, opened.error, shownName};
    out.error(run.name, serial::channelMessageText(message));
    out.error(run.name, serial::failureReason(opened.error, run.device));
    finish(kPortError, "port-error", cannotOpenText(opened.error.kind));
    return;
  }

  const protocol::WriteValues values{low8(decoded.block.onValue1), low8(decoded.block.offValue),
                                     low8(decoded.block.onValue2), decoded.advancedFlag == 1};
  protocol::LoadEngine engine(channel, table, std::string(kDeviceIdentity), values);
  // The engine runs on the channel's clock, the one that stamps received bytes.
  auto now = [] { return serial::monotonicMs(); };
  out.progress(run.name, text::translate("CliLoad", "硬體設備連線中..."));
  engine.start(now());
  int shown = -1;
  int framesSeen = engine.framesSent();
  int lastSentRecord = 0;  // 1..64: the last record whose frame went out
  int signal = 0;
  bool lineLost = false;
  while (auto due = engine.advance(now())) {
    // Unplugged, hung up, the far end closed: nothing more will come, so the load ends now rather
    // than after the acknowledgement's full second.
    if (!channel.receiving()) {
      lineLost = true;
      break;
    }
    if (engine.framesSent() != framesSeen) {
      framesSeen = engine.framesSent();
      if (engine.phase() == protocol::LoadPhase::Download) lastSentRecord = engine.currentRecord() + 1;
    }
    if (engine.phase() == protocol::LoadPhase::Download && engine.currentRecord() != shown) {
      shown = engine.currentRecord();
      const std::string progress = text::arg(text::translate("CliLoad", "載入中... 第 %1 / 64 筆記錄"), {std::to_string(shown + 1)});
      // On a terminal one line counts up; otherwise every eighth record gets a line.
      if (counterLine)
        out.counter(progress);
      else if (shown % 8 == 0)
        out.progress(run.name, progress);
    }
    // The line is looked at every few milliseconds, also during the long fixed pauses.
    const std::uint64_t at = now();
    if (waitUnlessInterrupted(std::min<long long>(*due > at ? static_cast<long long>(*due - at) : 0, kLinePollMs))) {
      signal = interruptSignal();
      break;
    }
  }
  if (shown >= 0 && counterLine) out.counter("\n");
  if (signal != 0) {
    // The frame that went out last leaves the line whole before the port is closed and restored;
    // its acknowledgement is not awaited.
    channel.flush();
    channel.close();
    run.records = engine.recordsDone();
    out.error(run.name, interruptedText(signal, lastSentRecord, engine.recordsDone()));
    finish(interruptedExitCode(signal), "interrupted", text::translate("CliLoad", "載入中斷"));
    return;
  }
  channel.close();
  run.records = engine.recordsDone();
  if (lineLost) {
    // The last record the keypad acknowledged: what it surely holds.
    const int acknowledged = engine.recordsDone();
    out.outcome(run.name, acknowledged > 0
                              ? text::arg(text::translate("CliLoad", "介面設備已中斷 (device-gone)：%1 已中斷（轉接器已拔除或線路已掛斷），最後確認的是第 %2 / 64 筆記錄"),
                                          {shownName, std::to_string(acknowledged)})
                              : text::arg(text::translate("CliLoad", "介面設備已中斷 (device-gone)：%1 已中斷（轉接器已拔除或線路已掛斷），沒有任何記錄被確認"),
                                          {shownName}));
    finish(kPortError, "device-gone", text::translate("CliLoad", "介面設備已中斷"));
    return;
  }
  switch (engine.outcome()) {
    case protocol::LoadOutcome::Success:
      out.outcome(run.name, text::arg(text::translate("CliLoad", "載入成功 (success), 檔案指紋 %1"), {fingerprint}));
      finish(kSuccess, "success", text::translate("CliLoad", "載入成功"));
      return;
    case protocol::LoadOutcome::WrongIdentity:
      out.outcome(run.name, text::translate("CliLoad", "版本錯誤!! (wrong-identity)"));
      finish(kWrongIdentity, "wrong-identity", text::translate("CliLoad", "版本錯誤!!"));
      return;
    case protocol::LoadOutcome::Refused:
      out.outcome(run.name,
                  text::arg(text::translate("CliLoad", "載入失敗!! (refused)：第 %1 筆記錄被拒絕兩次"), {std::to_string(engine.currentRecord() + 1)}));
      finish(kRefused, "refused", text::translate("CliLoad", "載入失敗!!"));
      return;
    default:
      out.outcome(run.name, shown >= 0 ? text::arg(text::translate("CliLoad", "介面設備無回應 (no-answer)：第 %1 筆記錄沒有回應"), {std::to_string(shown + 1)})
                                       : text::translate("CliLoad", "介面設備無回應 (no-answer)：識別要求沒有回應"));
      finish(kNoAnswer, "no-answer", text::translate("CliLoad", "介面設備無回應"));
      return;
  }
}

// Display width of UTF-8 text: CJK characters take two columns.
std::size_t columns(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += length >= 3 ? 2 : 1;
    i += length;
  }
  return width;
}

std::string padded(const std::string& text, std::size_t width) {
  const std::size_t used = columns(text);
  return text + std::string(used < width ? width - used : 0, ' ');
}

void printSummary(const std::vector<PortRun>& runs) {
  // The headings in the chosen language; the records and seconds headings as wide as their columns.
  const std::string port = text::translate("CliLoad", "連接埠"), result = text::translate("CliLoad", "結果");
  std::size_t portWidth = columns(port), resultWidth = columns(result);
  for (const PortRun& run : runs) {
    portWidth = std::max(portWidth, columns(run.name));
    resultWidth = std::max(resultWidth, columns(run.result));
  }
  std::printf("\n%s  %s  %s  %s  %s\n", padded(port, portWidth).c_str(), padded(result, resultWidth).c_str(),
              text::translate("CliLoad", "記錄 ").c_str(), text::translate("CliLoad", "秒    ").c_str(), text::translate("CliLoad", "代碼").c_str());
  for (const PortRun& run : runs)
    std::printf("%s  %s  %2d/64  %6.2f  %d\n", padded(run.name, portWidth).c_str(),
                padded(run.result, resultWidth).c_str(), run.records, run.seconds, run.code);
}

// The outcomes as one JSON array, one object per port in the order given; the fingerprint names
// the project a keypad now holds, so only a success carries it.
void printJson(const std::vector<PortRun>& runs, const std::string& fingerprint) {
  std::printf("[\n");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PortRun& run = runs[i];
    const std::string print = run.code == kSuccess ? "\"" + fingerprint + "\"" : "null";
    std::printf("  {%s, \"port\": %s, \"device\": %s, \"outcome\": \"%s\", \"records\": %d, "
                "\"seconds\": %.3f, \"exit_code\": %d, \"fingerprint\": %s}%s\n",
                serial::jsonFormatFields(kLoadFormatName, kLoadFormatVersion).c_str(), serial::jsonString(run.name).c_str(),
                serial::jsonString(run.device).c_str(), run.keyword.c_str(), run.records,
                run.seconds, run.code, print.c_str(), i + 1 < runs.size() ? "," : "");
  }
  std::printf("]\n");
}

}  // namespace

int loadPorts(const KeyTable& table, const project::Decoded& decoded, const std::vector<std::string>& ports,
              const LoadReport& report) {
  std::vector<PortRun> runs(ports.size());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    runs[i].name = ports[i];
    runs[i].device = portDevice(ports[i]);
  }
  // One keypad named twice would get two loads at once with their frames interleaved.
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = i + 1; j < runs.size(); ++j)
      if (sameDevice(runs[i].device, runs[j].device).value_or(false)) {
        const std::string text = text::arg(text::translate("CliLoad", "r7b52k-cli load: --port %1 and --port %2 are the same device (%3)\n"
                                                        "Try 'r7b52k-cli load --help'.\n"),
                                           {runs[i].name, runs[j].name, runs[i].device});
        std::fprintf(stderr, "%s", text.c_str());
        return kUsage;
      }
  const bool several = ports.size() > 1;
  Output out(several, !report.mode.json, !report.mode.quiet && ::isatty(STDERR_FILENO) != 0);
  const bool counterLine = !several && out.showsProgress();
  if (several) {
    std::vector<std::thread> workers;
    workers.reserve(runs.size());
    // Each keypad's copy of the table: the handshake writes its own device block into record 63.
    for (PortRun& run : runs) {
      try {
        workers.emplace_back(
            [&run, &table, &decoded, &out, &report] { runPort(run, table, decoded, out, false, report.fingerprint); });
      } catch (const std::system_error& failure) {
        const serial::PortError error{serial::PortErrorKind::ThreadStart, failure.code().value()};
        out.error(run.name, serial::failureReason(error, run.name));
        run.code = kPortError;
        run.keyword = "port-error";
        run.result = cannotOpenText(error.kind) + " (port-error)";
      }
    }
    for (std::thread& worker : workers) worker.join();
    if (!report.mode.json) printSummary(runs);
  } else {
    runPort(runs[0], table, decoded, out, counterLine, report.fingerprint);
  }
  if (report.mode.json) printJson(runs, report.fingerprint);
  // A load that a signal stopped decides over every other outcome.
  for (const PortRun& run : runs)
    if (run.code >= interruptedExitCode(0)) return run.code;
  for (const PortRun& run : runs)
    if (run.code != kSuccess) return run.code;
  return kSuccess;
}

}  // namespace kpx::cli
