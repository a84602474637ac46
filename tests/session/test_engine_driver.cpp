// The engine driver on a fake clock: the timer armed for the moment the step names, the steps run
// when it fires, one at a time, the stop, and the wake-up on a readable descriptor.
#include "session/engine_driver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <vector>

using kpx::session::EngineDriver;

namespace {

// A step that answers the due times it is given, in turn, and notes the times it was called with.
struct ScriptedStep {
  std::uint64_t now = 1000;  // the fake clock
  std::deque<std::optional<std::uint64_t>> answers;
  std::vector<std::uint64_t> calls;

  void install(EngineDriver& driver) {
    driver.setClock([this] { return now; });
    driver.setStep([this](std::uint64_t nowMs) -> std::optional<std::uint64_t> {
      calls.push_back(nowMs);
      if (answers.empty()) return std::nullopt;
      const std::optional<std::uint64_t> answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
};

}  // namespace

class TestEngineDriver : public QObject {
  Q_OBJECT

 private slots:
  void armsTheTimerForTheMomentTheStepNames();
  void aDueTimeAlreadyPassedRunsAtOnce();
  void stopsWhenTheStepIsDone();
  void aRunAskedForDuringAStepRunsAfterIt();
  void aStopDuringAStepArmsNothing();
  void aReadableDescriptorRunsTheStepsEarly();
};

// Run at 1000 with the next step due at 1040: a 40 ms single-shot timer, named as asked; when it
// fires the step runs with the clock's time, and the step after it at 1075 is armed 25 ms ahead.
void TestEngineDriver::armsTheTimerForTheMomentTheStepNames() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("stepTimer"), &owner);
  ScriptedStep step;
  step.answers = {1040, 1075};
  step.install(*driver);
  auto* timer = owner.findChild<QTimer*>(QStringLiteral("stepTimer"));
  QVERIFY(timer);
  QVERIFY(timer->isSingleShot());
  QCOMPARE(timer->timerType(), Qt::PreciseTimer);

  driver->run();
  QCOMPARE(step.calls, (std::vector<std::uint64_t>{1000}));
  QVERIFY(driver->active());
  QCOMPARE(timer->interval(), 40);
  QCOMPARE(driver->dueMs(), std::optional<std::uint64_t>(1040));

  step.now = 1050;  // the timer fires; the clock says 1050
  QSignalSpy fired(timer, &QTimer::timeout);
  QVERIFY(fired.wait(5000));
  QCOMPARE(step.calls, (std::vector<std::uint64_t>{1000, 1050}));
  QVERIFY(driver->active());
  QCOMPARE(timer->interval(), 25);
  QCOMPARE(driver->dueMs(), std::optional<std::uint64_t>(1075));
}

// A step due before the clock's time is armed with no wait at all.
void TestEngineDriver::aDueTimeAlreadyPassedRunsAtOnce() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("t"), &owner);
  ScriptedStep step;
  step.answers = {990};
  step.install(*driver);
  driver->run();
  QVERIFY(driver->active());
  QCOMPARE(owner.findChild<QTimer*>(QStringLiteral("t"))->interval(), 0);
  QTRY_COMPARE(step.calls.size(), std::size_t{2});
  QVERIFY(!driver->active());  // the second call said done
}

// A step that says it is done leaves nothing armed.
void TestEngineDriver::stopsWhenTheStepIsDone() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("t"), &owner);
  ScriptedStep step;
  step.install(*driver);
  driver->run();
  QCOMPARE(step.calls.size(), std::size_t{1});
  QVERIFY(!driver->active());
  QCOMPARE(driver->dueMs(), std::nullopt);
}

// A run asked for inside a step (a message box's event loop) does not nest: the step runs again
// once the first returns, and never twice at once.
void TestEngineDriver::aRunAskedForDuringAStepRunsAfterIt() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("t"), &owner);
  int depth = 0, deepest = 0, calls = 0;
  driver->setClock([] { return std::uint64_t{500}; });
  driver->setStep([&](std::uint64_t) -> std::optional<std::uint64_t> {
    ++depth;
    ++calls;
    deepest = std::max(deepest, depth);
    if (calls == 1) driver->run();
    --depth;
    return calls < 2 ? std::optional<std::uint64_t>(600) : std::optional<std::uint64_t>(700);
  });
  driver->run();
  QCOMPARE(calls, 2);
  QCOMPARE(deepest, 1);
  QCOMPARE(driver->dueMs(), std::optional<std::uint64_t>(700));
}

// stop() called from within a step: the step's due time is not armed.
void TestEngineDriver::aStopDuringAStepArmsNothing() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("t"), &owner);
  driver->setClock([] { return std::uint64_t{0}; });
  driver->setStep([&](std::uint64_t) -> std::optional<std::uint64_t> {
    driver->stop();
    return 100;
  });
  driver->run();
  QVERIFY(!driver->active());
  QCOMPARE(driver->dueMs(), std::nullopt);
}

// While a step is armed far ahead, the descriptor becoming readable runs the steps at once and
// clears it.
void TestEngineDriver::aReadableDescriptorRunsTheStepsEarly() {
  QObject owner;
  auto* driver = new EngineDriver(QStringLiteral("t"), &owner);
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  QVERIFY(fd >= 0);
  int clears = 0;
  driver->wakeOnReadable(fd, [&] {
    ++clears;
    std::uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &value, sizeof value);
  });
  ScriptedStep step;
  step.answers = {1000 + 600'000, 1000 + 600'000, std::nullopt};
  step.install(*driver);
  driver->run();
  QCOMPARE(step.calls.size(), std::size_t{1});

  const std::uint64_t one = 1;
  QCOMPARE(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  QTRY_COMPARE(step.calls.size(), std::size_t{2});
  QCOMPARE(clears, 1);
  QVERIFY(driver->active());  // armed again for its far moment

  QCOMPARE(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  QTRY_COMPARE(step.calls.size(), std::size_t{3});
  QVERIFY(!driver->active());  // that step said done
  QCOMPARE(clears, 2);
  driver->wakeOnReadable(-1, {});
  ::close(fd);
}

QTEST_GUILESS_MAIN(TestEngineDriver)
#include "test_engine_driver.moc"
