// The shutdown signals: SIGTERM, SIGHUP and SIGINT each reach the Qt thread once as `requested`,
// and the handlers in place before come back afterwards.
#include "app/shutdown_signals.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

using kpx::app::ShutdownSignals;

namespace {

volatile std::sig_atomic_t previousHandlerCalls = 0;
extern "C" void countingHandler(int) { previousHandlerCalls = previousHandlerCalls + 1; }

void (*currentHandler(int signalNumber))(int) {
  struct sigaction now {};
  ::sigaction(signalNumber, nullptr, &now);
  return now.sa_handler;
}

}  // namespace

class TestShutdownSignals : public QObject {
  Q_OBJECT

 private slots:
  void eachSignalIsRequestedOnce_data();
  void eachSignalIsRequestedOnce();
  void onlyOneAtATime();
};

void TestShutdownSignals::eachSignalIsRequestedOnce_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
  QTest::newRow("SIGINT") << SIGINT;
}

void TestShutdownSignals::eachSignalIsRequestedOnce() {
  QFETCH(int, signalNumber);
  struct sigaction counting {};
  counting.sa_handler = countingHandler;
  sigemptyset(&counting.sa_mask);
  struct sigaction original {};
  QCOMPARE(::sigaction(signalNumber, &counting, &original), 0);
  previousHandlerCalls = 0;
  {
    ShutdownSignals catcher;
    QVERIFY(catcher.isActive());
    QVERIFY(currentHandler(signalNumber) != countingHandler);
    QSignalSpy spy(&catcher, &ShutdownSignals::requested);
    QCOMPARE(::raise(signalNumber), 0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    QCOMPARE(previousHandlerCalls, 0);
    // Nothing more arrives for it (events processed once more, not waited on a clock).
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
  }
  // The handler from before is back, and it is the one that runs.
  QVERIFY(currentHandler(signalNumber) == countingHandler);
  QCOMPARE(::raise(signalNumber), 0);
  QCOMPARE(previousHandlerCalls, 1);
  ::sigaction(signalNumber, &original, nullptr);
}

void TestShutdownSignals::onlyOneAtATime() {
  ShutdownSignals first;
  QVERIFY(first.isActive());
  QSignalSpy firstSpy(&first, &ShutdownSignals::requested);
  {
    ShutdownSignals second;
    QVERIFY(!second.isActive());
    QSignalSpy secondSpy(&second, &ShutdownSignals::requested);
    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(firstSpy.count(), 1, 10000);
    QCOMPARE(secondSpy.count(), 0);
  }
  // The inactive one's end changed nothing: the first still catches.
  QCOMPARE(::raise(SIGHUP), 0);
  QTRY_COMPARE_WITH_TIMEOUT(firstSpy.count(), 2, 10000);
  QCOMPARE(firstSpy.at(1).at(0).toInt(), SIGHUP);
}

QTEST_GUILESS_MAIN(TestShutdownSignals)
#include "test_shutdown_signals.moc"
