// Load benchmark: the load against the simulated keypad over a pseudo-terminal, its time beside the
// protocol's floor at 19200 baud, and the longest stall of the Qt event loop while the dialog loads.
// Prints figures only; it judges nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device_simulator.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "protocol/load_engine.h"
#include "pty_pair.h"
#include "bench_prompts.h"
#include "simulated_line.h"
#include "serial/serial_channel.h"
#include "transfer/load_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times two drivers of the same load. main first works out two theoretical floors from the
// protocol's constants and prints them, then runs benchEngine and after it benchDialog, as many
// times as asked. Each run builds its own simulated line, fills a table, loads it and prints one
// row, so no records carry over from run to run. The engine run sleeps between steps, while the
// dialog run needs a live Qt event loop and measures that loop's gaps as well.
constexpr double kBaud = 19200.0;
constexpr double kBitsPerByte = 10.0;  // start, 8 data, stop
constexpr std::size_t kAnswerSize = 2;  // "OK"

// Ten bits travel for each byte: the 2-byte answer is 20 bits, so 20 * 1000 / 19200 gives about
// 1.04 ms.
double lineTimeMs(std::size_t bytes) { return static_cast<double>(bytes) * kBitsPerByte * 1000.0 / kBaud; }

double elapsedMs(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The switch has no default, so a compiler can warn when an outcome is added without a name; the
// "?" covers a value outside the enumeration.
const char* outcomeName(kpx::protocol::LoadOutcome outcome) {
  using kpx::protocol::LoadOutcome;
  switch (outcome) {
    case LoadOutcome::Running: return "running";
    case LoadOutcome::Success: return "success";
    case LoadOutcome::NoAnswer: return "no answer";
    case LoadOutcome::WrongIdentity: return "wrong identity";
    case LoadOutcome::Refused: return "refused";
  }
  return "?";
}

using Line = kpx::bench::SimulatedLine;
using kpx::bench::fillTable;

// Waits until `dueMs` on the channel's clock, or until bytes arrive before then.
void waitForDueOrArrival(kpx::serial::SerialChannel& channel, std::uint64_t dueMs) {
  const std::uint64_t at = kpx::serial::monotonicMs();
  if (dueMs <= at) return;
  pollfd p{channel.arrivalFd(), POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(std::min<std::uint64_t>(dueMs - at, 60'000))) > 0) channel.clearArrivals();
}

// What the simulator on the pty allows at best, measured: each frame goes out the moment the last
// answer is in (no pause, no engine), the handshake waits its 2000 ms after the request has left.
// Nothing here follows the protocol's pauses; it only times the simulator, the pty and the channel.
double measureSimulatorFloor(std::chrono::milliseconds acknowledgeDelay) {
  Line line(acknowledgeDelay);
  kpx::serial::SerialChannel channel;
  if (!channel.open(line.pty.slavePath(), "COM1", {19200, 8, 0, 0, 0})) return 0.0;
  kpx::KeyTable table;
  fillTable(table);
  const auto origin = Clock::now();
  channel.send(kpx::protocol::identityRequest());
  const std::uint64_t handshakeEnd = channel.lastSendEndMs() + kpx::protocol::kHandshakePauseMs;
  while (kpx::serial::monotonicMs() < handshakeEnd) waitForDueOrArrival(channel, handshakeEnd);
  channel.resetReceived();
  for (std::size_t record = 0; record < kpx::kRecordCount; ++record) {
    channel.queueSend(kpx::protocol::recordWrite(table, record, {}));
    const std::uint64_t limit = kpx::serial::monotonicMs() + 2000;
    while (channel.receivedLength() < 2 && kpx::serial::monotonicMs() < limit) {
      channel.sendProgress();
      waitForDueOrArrival(channel, kpx::serial::monotonicMs() + 1);
    }
    channel.resetReceived();
  }
  const double total = elapsedMs(origin);
  channel.close();
  return total;
}

// The engine alone, waiting between its due times on the channel's arrival event (the command-line
// loader sleeps instead).
double benchEngine(int run, std::chrono::milliseconds acknowledgeDelay) {
  Line line(acknowledgeDelay);
  kpx::serial::SerialChannel channel;
  if (!channel.open(line.pty.slavePath(), "COM1", {19200, 8, 0, 0, 0})) {
    std::printf("engine, run %d: cannot open %s\n", run, line.pty.slavePath().c_str());
    return 0.0;
  }
  kpx::KeyTable table;
  fillTable(table);
  kpx::protocol::LoadEngine engine(channel, table, std::string(kpx::kDeviceIdentity), {});
  const auto origin = Clock::now();
  // The engine runs on the clock the channel stamps received bytes with.
  auto now = [] { return kpx::serial::monotonicMs(); };
  engine.start(now());
  // Between its due times the engine waits on the channel's arrival event, so an answer is taken
  // when it comes, as the dialog's driver does.
  while (auto due = engine.advance(now())) waitForDueOrArrival(channel, *due);
  const double total = elapsedMs(origin);
  std::printf("engine, run %d: %8.1f ms, %s, %d frames\n", run, total, outcomeName(engine.outcome()),
              engine.framesSent());
  channel.close();
  return total;
}

// The dialog in the editor, offscreen: time from "載入" to the outcome, and the gaps between the
// ticks of a 1 ms timer on the same event loop.
double benchDialog(int run, std::chrono::milliseconds acknowledgeDelay) {
  Line line(acknowledgeDelay);
  qputenv("KPX_COM1", QByteArray::fromStdString(line.pty.slavePath()));
  kpx::bench::BenchPrompts prompts;
  kpx::serial::SerialChannel channel;
  MainWindow form(prompts, channel);
  LoadDialog& dialog = form.loads().dialog();
  kpx::session::ProjectContents contents = form.project().contents();
  fillTable(contents.table);
  form.project().replace(contents, form.project().fileName(), false);
  auto* button = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));

  QEventLoop loop;
  QElapsedTimer sinceTick;
  qint64 longestGapNs = 0;
  qint64 gapsOver10Ms = 0;
  qint64 ticks = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 gap = sinceTick.nsecsElapsed();
    sinceTick.start();
    ++ticks;
    longestGapNs = std::max(longestGapNs, gap);
    if (gap > 10'000'000) ++gapsOver10Ms;
    if (button->isVisible()) loop.quit();
  });

  const auto origin = Clock::now();
  sinceTick.start();
  probe.start();
  form.loads().start();
  loop.exec();
  const double total = elapsedMs(origin);
  probe.stop();
  const bool success = label->text() == QStringLiteral("載入成功");
  const auto records = line.device->records();
  const auto held = std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); });
  std::printf("dialog, run %d: %8.1f ms, %s, device holds %d records; event loop: %lld gaps over 10 ms, %lld ticks\n",
              run, total, success ? "success" : "no success", static_cast<int>(held),
              static_cast<long long>(gapsOver10Ms), static_cast<long long>(ticks));
  std::printf("dialog, run %d: event loop during the load: longest stall %.1f ms\n", run,
              static_cast<double>(longestGapNs) / 1e6);
  dialog.accept();
  channel.close();
  return total;
}

double mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (const double v : values) sum += v;
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The first match wins. The loop stops one short of the end, so a name without a value gives the
// fallback; text that is no number gives 0, and negatives are raised to 0.
int intOption(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(0, std::atoi(argv[i + 1]));
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int runs = std::max(1, intOption(argc, argv, "--runs", 3));
  const std::chrono::milliseconds acknowledgeDelay{
      intOption(argc, argv, "--ack-delay", static_cast<int>(kpx::sim::SimulatorOptions{}.acknowledgeDelay.count()))};
  QApplication app(argc, argv);

  // The handshake pause starts once the identity request (a frame of its own) has left the line.
  const double request = lineTimeMs(kpx::protocol::kLoadFrameSize);
  const double perRecord = lineTimeMs(kpx::protocol::kLoadFrameSize) + static_cast<double>(kpx::protocol::kRecordPauseMs) +
                           lineTimeMs(kAnswerSize);
  const double floorMs = request + static_cast<double>(kpx::protocol::kHandshakePauseMs) + kpx::kRecordCount * perRecord;
  // The simulator takes a frame once its line time has passed since its first byte, answers after
  // its delay, and paces its answer; a pseudo-terminal adds nothing of its own.
  const double simulatorFloorMs =
      request + static_cast<double>(kpx::protocol::kHandshakePauseMs) +
      kpx::kRecordCount * (lineTimeMs(kpx::protocol::kLoadFrameSize) + static_cast<double>(acknowledgeDelay.count()) +
                           lineTimeMs(kAnswerSize));

  std::printf("load of 64 records over a pseudo-terminal; simulator paced at 19200 baud, answering %lld ms after a frame\n",
              static_cast<long long>(acknowledgeDelay.count()));
  std::printf("protocol floor at 19200 baud: %8.1f ms  (%.1f request + 2000 + 64 x (%.1f frame + 30 pause + %.1f answer))\n",
              floorMs, request, lineTimeMs(kpx::protocol::kLoadFrameSize), lineTimeMs(kAnswerSize));
  std::printf("simulator floor on the pty:   %8.1f ms  (%.1f request + 2000 + 64 x (%.1f frame + %lld answer delay + %.1f answer))\n",
              simulatorFloorMs, request, lineTimeMs(kpx::protocol::kLoadFrameSize),
              static_cast<long long>(acknowledgeDelay.count()), lineTimeMs(kAnswerSize));
  // The simulator counts line times in whole milliseconds and wakes on its own poll, so what it
  // allows lies a little above that sum: measured, each frame sent the moment the last answer is in.
  const double measuredFloorMs = measureSimulatorFloor(acknowledgeDelay);
  std::printf("simulator floor, measured:    %8.1f ms  (%.4f of the sum above)\n", measuredFloorMs,
              measuredFloorMs / simulatorFloorMs);
  std::vector<double> engineRuns, dialogRuns;
  for (int run = 1; run <= runs; ++run) engineRuns.push_back(benchEngine(run, acknowledgeDelay));
  for (int run = 1; run <= runs; ++run) dialogRuns.push_back(benchDialog(run, acknowledgeDelay));
  const double engineMs = mean(engineRuns), dialogMs = mean(dialogRuns);
  std::printf("engine, mean of %d: %8.1f ms = %.4f of the simulator floor, %.4f of the measured floor\n", runs, engineMs,
              engineMs / simulatorFloorMs, measuredFloorMs > 0 ? engineMs / measuredFloorMs : 0.0);
  std::printf("dialog, mean of %d: %8.1f ms = %.4f of the simulator floor, %.4f of the measured floor\n", runs, dialogMs,
              dialogMs / simulatorFloorMs, measuredFloorMs > 0 ? dialogMs / measuredFloorMs : 0.0);
  return 0;
}
