// Test send benchmark: how long the event loop that drives "發" and the console is held up while
// their frames are on a slow line, and how many sends a held repeat gets out beside the number its
// waits allow. The keypad is the simulator on a pseudo-terminal, paced at the test settings.
// Prints figures only; it judges nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_prompts.h"
#include "controls/prompts.h"
#include "device_simulator.h"
#include "document/cell_rules.h"
#include "document/key_table.h"
#include "editor/controllers/test_send_controller.h"
#include "protocol/test_send.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"
#include "serial/wire_time.h"
#include "session/edit_session.h"
#include "session/port_access.h"
#include "session/project.h"
#include "tools/test_console.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The keypad at the test settings on the master of a fresh pseudo-terminal.
struct Keypad {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> sim;
  explicit Keypad(const kpx::serial::LineSettings& line) {
    kpx::sim::SimulatorOptions options;
    options.baud = line.baud;
    options.dataBits = line.byteSize;
    options.parity = line.parity;
    options.stopBits = line.stopBits;
    options.pace = true;
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    sim->start();
  }
  ~Keypad() { sim->stop(); }
};

// The port as the window offers it, on the keypad's pseudo-terminal; counts the sends.
class BenchPort final : public kpx::session::PortAccess {
 public:
  explicit BenchPort(std::string path) : path_(std::move(path)) {
    channel_.setDebugSink([this](const std::string& text) {
      if (text.find("bytes written") != std::string::npos) ++sends_;
    });
  }
  kpx::serial::SerialChannel& channel() override { return channel_; }
  kpx::session::PortOpenResult openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity,
                                        std::uint8_t stopBits) override {
    kpx::session::PortOpenResult result{channel_.open(path_, "COM1", {baud, byteSize, parity, stopBits, 0}).error, path_, "COM1"};
    if (!result) std::fprintf(stderr, "cannot open %s\n", path_.c_str());
    return result;
  }
  void closePort() override { channel_.close(); }
  bool portClosedByUser() const override { return false; }
  void tellPortClosed() override {}
  bool sendBytes(std::span<const std::uint8_t> bytes) override { return channel_.send(bytes); }
  int sends() const { return sends_.load(); }

 private:
  std::string path_;
  kpx::serial::SerialChannel channel_;
  std::atomic<int> sends_{0};
};

// The longest gap between the ticks of a 1 ms timer on the event loop while `run` goes on; `run`
// gets a function that returns after `ms` of event loop and one that waits until a condition holds.
struct Stall {
  double longestMs = 0.0;
};
Stall measure(const std::function<void(const std::function<void(int)>&, const std::function<void(std::function<bool()>)>&)>& run) {
  QElapsedTimer sinceTick;
  qint64 longestNs = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
    sinceTick.start();
  });
  sinceTick.start();
  probe.start();
  auto spin = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  };
  auto until = [&spin](std::function<bool()> done) {
    for (int i = 0; i < 60'000 && !done(); ++i) spin(1);
  };
  run(spin, until);
  probe.stop();
  return {static_cast<double>(longestNs) / 1e6};
}

int itemOfBaud(std::uint32_t baud) {
  for (int item = 0; item < 32; ++item)
    if (kpx::protocol::baudOfItem(item) == baud) return item;
  return -1;
}

constexpr int kHoldMs = 3000;
// The list positions: data bits "8" is item 0, parity even item 2, two stop bits item 0.
constexpr kpx::serial::LineSettings k1200E2{1200, 8, kpx::serial::kParityEven, kpx::serial::kStopTwo, 0};

// One entry selected with `tx` in its TX cells and `sendModeItem`, the controller over the port.
struct Rig {
  Keypad keypad{k1200E2};
  BenchPort port{keypad.pty.slavePath()};
  kpx::session::Project project;
  kpx::session::EditSession session{project};
  kpx::TestSendController controller{session, port, nullptr};

  Rig(const Bytes& tx, int sendModeItem) {
    port.openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
    session.select(5, false, itemOfBaud(1200));
    kpx::session::Draft draft = session.draft();
    for (std::size_t k = 0; k < draft.cells.size(); ++k)
      draft.cells[k] = k < tx.size() ? kpx::cells::hexByte(tx[k]) : std::string();
    draft.sendModeItem = sendModeItem;
    session.setDraft(draft);
  }
  ~Rig() { port.closePort(); }
  kpx::TestSendController::LineChoice line() const { return {itemOfBaud(1200), 0, 2, 0}; }
};

Bytes txOf(std::size_t count) {
  Bytes tx;
  for (std::size_t i = 0; i < count; ++i) tx.push_back(static_cast<std::uint8_t>(0x30 + i % 40));
  return tx;
}

// The sends a hold of `holdMs` allows at repeat period `periodMs` (ticks up to the release, which
// comes when the hold has passed): the first tick one period after
// the press, each send taking its frame's time on the line and the reply wait, the ticks that fall
// due meanwhile dropped.
int allowedSends(int periodMs, std::uint64_t sendMs, int holdMs) {
  int count = 0;
  std::uint64_t tick = static_cast<std::uint64_t>(periodMs);
  while (tick <= static_cast<std::uint64_t>(holdMs)) {
    ++count;
    const std::uint64_t end = tick + sendMs;
    while (tick <= end) tick += static_cast<std::uint64_t>(periodMs);
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::uint64_t frame48 = kpx::serial::wireTimeMs(48, k1200E2);
  std::printf("test send at 1200 8E2 against the simulator on a pseudo-terminal; 48 bytes take %llu ms on the line\n",
              static_cast<unsigned long long>(frame48));

  {
    Rig rig(txOf(48), 0);
    const Stall s = measure([&](auto spin, auto until) {
      rig.controller.press(rig.line());
      spin(50);
      rig.controller.release();
      until([&] { return rig.controller.idle(); });
    });
    std::printf("test send of 48 bytes, single: %d send(s); event loop: longest stall %.1f ms\n", rig.port.sends(), s.longestMs);
  }
  {
    Rig rig(txOf(48), 3);  // the 100 ms repeat
    const Stall s = measure([&](auto spin, auto until) {
      rig.controller.press(rig.line());
      spin(kHoldMs);
      rig.controller.release();
      until([&] { return rig.controller.idle(); });
    });
    std::printf("test send of 48 bytes, 100 ms repeat held 3 s: %d sends; event loop: longest stall %.1f ms\n",
                rig.port.sends(), s.longestMs);
  }
  {
    const Bytes keyPress{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x07};
    Rig rig(keyPress, 0);
    const Stall s = measure([&](auto spin, auto until) {
      rig.controller.press(rig.line());
      spin(300);
      rig.controller.release();
      until([&] { return rig.controller.idle(); });
    });
    std::printf("key-press entry, pressed 300 ms: %zu key frames at the keypad; event loop: longest stall %.1f ms\n",
                rig.keypad.sim->keyFrames().size(), s.longestMs);
  }
  {
    // The console at 1200 8N1: the keypad sends an entry's TX, the console answers with its RX.
    const kpx::serial::LineSettings line{1200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne, 0};
    Keypad keypad(line);
    BenchPort port(keypad.pty.slavePath());
    kpx::bench::BenchPrompts prompts;
    kpx::session::Project project;
    kpx::KeyTable table = project.table();
    const std::size_t index = 6;
    kpx::RecordSpan r = table.record(index);
    r[kpx::rec::kInUse] = kpx::kInUseMark;
    std::fill(r.begin() + kpx::cell::byteOffset(0), r.begin() + kpx::cell::byteOffset(kpx::cell::kCount), kpx::kEmptyByte);
    const Bytes tx{0x08, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
    const Bytes rx{0x08, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
    std::copy(tx.begin(), tx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
    std::copy(rx.begin(), rx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
    kpx::sim::StoredRecord stored{};
    std::copy_n(table.record(index).begin() + kpx::rec::kDeviceFirst, stored.size(), stored.begin());
    keypad.sim->storeRecord(index, stored);
    kpx::session::ProjectContents contents = project.contents();
    contents.table = table;
    project.replace(contents, project.fileName(), false);
    port.openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
    TestConsole console(project, port, prompts);
    console.setTestBaudText(QStringLiteral("1200"));
    const Stall s = measure([&](auto spin, auto until) {
      console.startListening();
      spin(50);
      keypad.sim->sendEntryTx(index, 0, true);
      until([&] { return !keypad.sim->exchanges().empty() && !keypad.sim->exchanges()[0].answer.empty(); });
      spin(200);
      console.stopListening();
    });
    const auto exchanges = keypad.sim->exchanges();
    std::printf("console exchange at 1200: %zu answer byte(s) back; event loop: longest stall %.1f ms\n",
                exchanges.empty() ? std::size_t{0} : exchanges[0].answer.size(), s.longestMs);
    port.closePort();
  }

  // Each repeat period, held 3 s: the sends that went out beside those the waits allow.
  const std::uint64_t sendMs = frame48 + static_cast<std::uint64_t>(kpx::protocol::kSingleSendWaitMs);
  const int periods[] = {100, 200, 300, 500, 1000, 2000, 3000};
  for (int i = 0; i < static_cast<int>(std::size(periods)); ++i) {
    Rig rig(txOf(48), 3 + i);
    measure([&](auto spin, auto until) {
      rig.controller.press(rig.line());
      spin(kHoldMs);
      rig.controller.release();
      until([&] { return rig.controller.idle(); });
    });
    std::printf("repeat every %4d ms held 3 s: %2d sends, the waits allow %2d\n", periods[i], rig.port.sends(),
                allowedSends(periods[i], sendMs, kHoldMs));
  }
  return 0;
}
