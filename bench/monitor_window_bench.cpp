// bench_monitor_window: the monitor window with 100 000 blocks in its table, watching a
// pseudo-terminal that carries a block every 5 ms at 115200 baud for 10 s (or the seconds given
// as the first argument), the view following the newest. Prints the longest time one batch of
// 1000 blocks took to go into the full table, and the event loop's longest stall while the
// window watched the line (the goal is at most 20 ms), measured by a 1 ms timer.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "monitor/monitor_table_model.h"
#include "monitor/monitor_window.h"
#include "protocol/line_monitor.h"
#include "pty_pair.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  kpx::monitor::MonitorWindow window;
  window.resize(1000, 600);
  window.show();
  const std::vector<std::string> labels{"ttyUSB0"};

  // The table filled to the view's size, 1000 blocks at a time.
  qint64 longestFillMs = 0;
  std::int64_t wall = 1798984992345;
  for (std::size_t done = 0; done < kpx::monitor::kViewBlocks; done += 1000) {
    std::vector<kpx::protocol::MonitorBlock> batch(1000);
    for (auto& b : batch) {
      b.bytes = {0x03, 0x41, 0x42, 0x43, 0x0D, 0x0A, 0x7E, 0x00};
      b.wallMs = wall++;
      b.spacingMs = 5;
    }
    QElapsedTimer t;
    t.start();
    window.showBlocks(std::move(batch), labels);
    QApplication::processEvents();
    longestFillMs = std::max(longestFillMs, t.elapsed());
  }
  std::printf("blocks in the table: %d\n", window.model()->rowCount());
  std::printf("longest batch of 1000 into the table (with painting): %lld ms\n", static_cast<long long>(longestFillMs));

  kpx::test::PtyPair pty;
  if (!pty.ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  window.findChild<QComboBox*>(QStringLiteral("port1"))->setCurrentText(QString::fromStdString(pty.slavePath()));
  window.findChild<QComboBox*>(QStringLiteral("rate1"))->setCurrentText(QStringLiteral("115200"));
  window.findChild<QSpinBox*>(QStringLiteral("gap"))->setValue(2);
  if (!window.start()) {
    std::fprintf(stderr, "cannot start: %s\n", qPrintable(window.statusText()));
    return 1;
  }

  std::atomic<bool> writing{true};
  std::atomic<std::uint64_t> sent{0};
  std::thread writer([&] {
    const std::vector<std::uint8_t> block{0x02, 0x4F, 0x4B, 0x0D, 0x0A, 0x10, 0x20, 0x30};
    auto next = std::chrono::steady_clock::now();
    while (writing.load()) {
      if (pty.write(block)) sent.fetch_add(1);
      next += std::chrono::milliseconds(5);
      std::this_thread::sleep_until(next);
    }
  });

  qint64 longestStallMs = 0;
  QElapsedTimer sinceLast;
  sinceLast.start();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestStallMs = std::max(longestStallMs, sinceLast.restart());
  });
  tick.start();
  QTimer::singleShot(seconds * 1000, &app, [&] {
    tick.stop();
    writing.store(false);
    writer.join();
    window.stop();
    app.quit();
  });
  app.exec();

  std::printf("blocks written in %d s: %llu; blocks in the table at the end: %d; dropped from the view: %llu\n", seconds,
              static_cast<unsigned long long>(sent.load()), window.model()->rowCount(),
              static_cast<unsigned long long>(window.model()->droppedCount()));
  std::printf("longest event-loop stall while watching: %lld ms (goal <= 20 ms)\n", static_cast<long long>(longestStallMs));
  return 0;
}
