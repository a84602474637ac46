// The line-monitor window: its table row by row against literal cells, the view's cap, the saved
// log and CSV and the copy against literal texts, the block offered to an entry, and a run end to
// end over a pseudo-terminal with the simulator replaying a log, whose saved log replays again.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "pty_pair.h"
#include "document/key_table.h"
#include "monitor/monitor_table_model.h"
#include "monitor/monitor_window.h"
#include "protocol/line_monitor.h"

namespace {

using kpx::editing::BlockTarget;
using kpx::monitor::MonitorTableModel;
using kpx::monitor::MonitorWindow;
using kpx::protocol::BlockField;
using kpx::protocol::MonitorBlock;
using kpx::protocol::MonitorMatch;
using kpx::test::ChildProcess;

// 2027-01-03 14:03:12.345 UTC.
constexpr std::int64_t kWall = 1798984992345;

// Builds one block for the tests. The times are milliseconds, wallMs counted from the epoch like
// kWall; leaving out the last two arguments gives a block that is not continued and matches no
// entry.
MonitorBlock blockOf(std::size_t port, std::vector<std::uint8_t> bytes, std::int64_t wallMs, std::uint64_t spacingMs,
                     bool continued = false, std::optional<MonitorMatch> match = std::nullopt) {
  MonitorBlock b;
  b.port = port;
  b.bytes = std::move(bytes);
  b.wallMs = wallMs;
  b.spacingMs = spacingMs;
  b.continued = continued;
  b.match = match;
  return b;
}

// Two ports' blocks: entry 6's TX, a continued block of unprintable bytes, entry 63's RX2 with a comma.
std::vector<MonitorBlock> threeBlocks() {
  // Match entries count from 0 here and from 1 on screen: 5 is shown as 按鍵 6 and 62 as 按鍵 63. The
  // third spacing is the difference of the two wall times, 61655 - 1500 = 60155.
  return {blockOf(0, {0x03, 0x41, 0x42, 0x43}, kWall, 0, false, MonitorMatch{5, BlockField::Tx}),
          blockOf(1, {0x00, 0x7F, 0x20, 0x7E}, kWall + 1500, 1500, true),
          blockOf(0, {0x2C, 0x22, 0x0D}, kWall + 61655, 60155, false, MonitorMatch{62, BlockField::Rx2})};
}
// Indexed by a block's port, so port 0 reads "ttyUSB0" and port 1 "pts/3".
const std::vector<std::string> kLabels{"ttyUSB0", "pts/3"};

// Opened without text translation, so the CSV's \r\n endings reach the comparison. The marker for
// a file that does not open keeps a missing file from passing as an empty one.
std::string readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll().toStdString();
}

// Runs the simulator for as long as this object lives. Callers must check that pty is not empty
// before they use it: it stays empty when the first line is not the expected one.
struct Replay {
  ChildProcess sim;
  std::string pty;
  explicit Replay(const std::vector<std::string>& arguments)
      : sim(KPX_SIM, arguments, ChildProcess::Options{.errors = ChildProcess::Errors::Piped}) {
    // The simulator's first line names its terminal: "PTY /dev/pts/7" leaves "/dev/pts/7" after
    // the four characters of the prefix.
    const std::string first = sim.readLine(kpx::test::kChildLimit);
    if (first.rfind("PTY ", 0) == 0) pty = first.substr(4);
  }
  // The signal has to come before the wait, which would otherwise depend on the simulator ending
  // by itself. Waiting keeps the child from outliving its test.
  ~Replay() {
    sim.signal(SIGTERM);
    sim.waitForEnd();
  }
};

// Finds the boxes by object name, so renaming them in the window breaks these tests. The rate goes
// in as text, which lets a test enter one the window must refuse.
void setPort(MonitorWindow& w, const std::string& device, const QString& rate) {
  w.findChild<QComboBox*>(QStringLiteral("port1"))->setCurrentText(QString::fromStdString(device));
  w.findChild<QComboBox*>(QStringLiteral("rate1"))->setCurrentText(rate);
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and each builds its own model or window, so
// no rows carry over from one to the next.
class MonitorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the other slots. The expected texts show kWall as 14:03:12.345
  // and +00:00, which holds only when local time is UTC; tzset makes the C library take up the
  // changed variable.
  void initTestCase() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }

  // Compares every cell with a literal. The labels are set before the blocks are appended, since
  // the blocks carry only a port index.
  void modelRowsAreTheBlocksCells() {
    MonitorTableModel model;
    model.setPortLabels(kLabels);
    model.append(threeBlocks());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 7);
    const QStringList headers{"時間", "間隔", "連接埠", "長度", "十六進位", "文字", "符合"};
    for (int c = 0; c < 7; ++c) QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    // Bytes 20 to 7E appear as characters and others as dots, so 00 7F 20 7E reads ".. ~". A
    // continued block is marked in its length cell, and 60155 ms becomes +60.155 without turning
    // into minutes.
    const QStringList rows[] = {
        {"14:03:12.345", "+0.000", "ttyUSB0", "4", "03 41 42 43", ".ABC", "按鍵 6 TX"},
        {"14:03:13.845", "+1.500", "pts/3", "4（續）", "00 7F 20 7E", ".. ~", ""},
        {"14:04:14.000", "+60.155", "ttyUSB0", "3", "2C 22 0D", ",\".", "按鍵 63 RX2"},
    };
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 7; ++c) QCOMPARE(model.data(model.index(r, c)).toString(), rows[r][c]);
    // Row headers count from 1, so section 2 reads "3".
    QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
  }

  // A batch is announced once, not block by block. Arguments 1 and 2 of rowsInserted are the first
  // and last new row: 0 to 2 for the batch of three, then 3 to 3 for the single block.
  void appendsAreOneInsertionEach() {
    MonitorTableModel model;
    model.setPortLabels(kLabels);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(threeBlocks());
    model.append({blockOf(0, {0x01}, kWall, 0)});
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 3);
  }

  // The view keeps at least the last 100 000 blocks: up to 100 999 it drops nothing; at 101 000 it
  // drops the oldest 1000 in one removal.
  void viewKeepsTheLastHundredThousand() {
    MonitorTableModel model;
    model.setPortLabels(kLabels);
    std::vector<MonitorBlock> many;
    // Each block's time is kWall plus its position, so the time of row 0 later tells how many were
    // dropped before it.
    for (int i = 0; i < 100999; ++i) many.push_back(blockOf(0, {0x01}, kWall + i, 1));
    model.append(std::move(many));
    QCOMPARE(model.rowCount(), 100999);
    QCOMPARE(model.block(0).wallMs, kWall);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // This is block 101 000, the one that sets off the removal.
    model.append({blockOf(0, {0x02}, kWall + 100999, 1)});
    QCOMPARE(model.rowCount(), 100000);
    QCOMPARE(removed.count(), 1);
    // Argument 2 of rowsRemoved is the last row removed: rows 0 to 999 go, and the block at kWall
    // + 1000 becomes row 0.
    QCOMPARE(removed.at(0).at(2).toInt(), 999);
    QCOMPARE(model.block(0).wallMs, kWall + 1000);
    QCOMPARE(model.block(99999).bytes, std::vector<std::uint8_t>{0x02});
    QCOMPARE(model.droppedCount(), std::uint64_t{1000});
    // Row numbers go on counting the blocks dropped.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1001"));
  }

  // The same rule with numbers small enough to follow: rows are dropped when the count reaches
  // keep + batch, here 10 + 3 = 13.
  void smallCapOnBothSidesOfItsEdge() {
    // keep 10, batch 3: 12 rows stay, the 13th drops 3.
    MonitorTableModel model(nullptr, 10, 3);
    model.setPortLabels(kLabels);
    for (int i = 0; i < 12; ++i) model.append({blockOf(0, {0x01}, kWall + i, 1)});
    QCOMPARE(model.rowCount(), 12);
    model.append({blockOf(0, {0x01}, kWall + 12, 1)});
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.block(0).wallMs, kWall + 3);
    // A batch larger than the view keeps only its newest ones.
    MonitorTableModel fresh(nullptr, 10, 3);
    fresh.setPortLabels(kLabels);
    std::vector<MonitorBlock> batch;
    // Thirteen blocks arriving at once must end as they did one at a time: ten rows starting at
    // kWall + 3, with three counted as dropped.
    for (int i = 0; i < 13; ++i) batch.push_back(blockOf(0, {0x01}, kWall + i, 1));
    fresh.append(batch);
    QCOMPARE(fresh.rowCount(), 10);
    QCOMPARE(fresh.block(0).wallMs, kWall + 3);
    QCOMPARE(fresh.droppedCount(), std::uint64_t{3});
  }

  // Both formats are compared whole, because the log is also input for the simulator's replay and
  // a changed separator would show here first.
  void savesTheLogAndCsvAsWritten() {
    MonitorWindow w;
    w.showBlocks(threeBlocks(), kLabels);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(w.saveLog(dir.filePath("a.log"), error), qPrintable(error));
    // A log line holds time, spacing, port, length, bytes and text between bars; then "= " and the
    // match, or (續) for a continued block.
    QCOMPARE(readAll(dir.filePath("a.log")),
             std::string("14:03:12.345 +0.000 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX\n"
                         "14:03:13.845 +1.500 pts/3 4 00 7F 20 7E |.. ~| (續)\n"
                         "14:04:14.000 +60.155 ttyUSB0 3 2C 22 0D |,\".| = 按鍵 63 RX2\n"));
    // The CSV keeps spacing in plain milliseconds, continued as 0 or 1, and the entry counted from
    // 1, with entry and field left empty when nothing matched. The text ,". holds a comma and a
    // quote, so it is quoted and its quote doubled: ",""."
    QVERIFY2(w.saveCsv(dir.filePath("a.csv"), error), qPrintable(error));
    QCOMPARE(readAll(dir.filePath("a.csv")),
             std::string("time,spacing_ms,port,length,bytes,text,continued,entry,field\r\n"
                         "2027-01-03T14:03:12.345+00:00,0,ttyUSB0,4,03 41 42 43,.ABC,0,6,tx\r\n"
                         "2027-01-03T14:03:13.845+00:00,1500,pts/3,4,00 7F 20 7E,.. ~,1,,\r\n"
                         "2027-01-03T14:04:14.000+00:00,60155,ttyUSB0,3,2C 22 0D,\",\"\".\",0,63,rx2\r\n"));
    // A folder is no file to replace: refused with a reason, nothing written.
    QVERIFY(!w.saveLog(dir.path(), error));
    QVERIFY(!error.isEmpty());
    // The log keeps what the view dropped; a clear empties both.
    w.clear();
    QCOMPARE(w.model()->rowCount(), 0);
    // Saving an empty log still succeeds and leaves an empty file, as opposed to no file.
    QVERIFY(w.saveLog(dir.filePath("b.log"), error));
    QCOMPARE(readAll(dir.filePath("b.log")), std::string());
  }

  void copiesTheSelectedRowsAsLogLines() {
    MonitorWindow w;
    w.showBlocks(threeBlocks(), kLabels);
    // Emptied first so that text left from elsewhere cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    // Select without Clear adds to the selection, so rows 0 and 2 end up selected with row 1 left
    // out between them.
    w.view()->selectionModel()->select(w.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.view()->selectionModel()->select(w.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.copySelection();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("14:03:12.345 +0.000 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX\n"
                            "14:04:14.000 +60.155 ttyUSB0 3 2C 22 0D |,\".| = 按鍵 63 RX2\n"));
  }

  // The buttons need both an entry and a block. The steps add one at a time and check that the
  // button stays disabled until both are there.
  void offersTheSelectedBlockToTheSelectedEntry() {
    MonitorWindow w;
    w.showBlocks(threeBlocks(), kLabels);
    auto* rx1 = w.findChild<QPushButton*>(QStringLiteral("useAsRX1"));
    QVERIFY(rx1);
    QVERIFY(!rx1->isEnabled());  // no entry selected
    // The window takes the entry counted from 0 and the button shows it counted from 1.
    w.setSelectedEntry(5);
    QCOMPARE(rx1->text(), QStringLiteral("作為按鍵 6 的 RX1"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("useAsTX"))->text(), QStringLiteral("作為按鍵 6 的 TX"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("useAsRX2"))->text(), QStringLiteral("作為按鍵 6 的 RX2"));
    QVERIFY(!rx1->isEnabled());  // no block selected
    w.view()->selectRow(2);
    QVERIFY(rx1->isEnabled());
    // Starting values that no real emission gives, so a click that emits nothing fails the checks
    // below.
    int record = -1;
    std::vector<std::uint8_t> bytes;
    std::optional<BlockTarget> target;
    // The click emits directly in this thread, so the copies are filled in by the time click()
    // returns.
    connect(&w, &MonitorWindow::useBlockAs, this, [&](int r, const std::vector<std::uint8_t>& b, BlockTarget t) {
      record = r;
      bytes = b;
      target = t;
    });
    rx1->click();
    QCOMPARE(record, 5);
    QCOMPARE(bytes, (std::vector<std::uint8_t>{0x2C, 0x22, 0x0D}));
    QVERIFY(target == BlockTarget::Rx1);
    // The device settings are no entry.
    w.setSelectedEntry(63);
    // Entries run from 0 to 62; with 63 the button goes off although a block is still selected.
    QVERIFY(!rx1->isEnabled());
  }

  void followsTheNewestWhenAsked() {
    MonitorWindow w;
    w.resize(800, 300);
    // The window has to be really shown, since the scroll range comes from the laid-out view; 500
    // rows are far more than 300 pixels can hold.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    std::vector<MonitorBlock> many;
    for (int i = 0; i < 500; ++i) many.push_back(blockOf(0, {0x01}, kWall + i, 1));
    w.showBlocks(many, kLabels);
    QScrollBar* bar = w.view()->verticalScrollBar();
    // Waits for a range first: before layout, value and maximum may both be 0 and the next check
    // would pass without any scrolling.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // With following off, new rows must leave the bar where the user put it, here at the top.
    w.findChild<QCheckBox*>(QStringLiteral("follow"))->setChecked(false);
    bar->setValue(0);
    w.showBlocks(many, kLabels);
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
  }

  // The path exists, so the refusal is down to the rate alone. No portsWanted means the owner of
  // the port is never asked to give it up for a run that cannot start.
  void badRateIsRefusedBeforeAnythingOpens() {
    MonitorWindow w;
    QSignalSpy wanted(&w, &MonitorWindow::portsWanted);
    setPort(w, "/dev/null", QStringLiteral("0"));
    QVERIFY(!w.start());
    QVERIFY(!w.running());
    QCOMPARE(wanted.count(), 0);
    QCOMPARE(w.statusText(), QStringLiteral("連接埠 1 的鮑率「0」不是 1 到 4000000 的數字"));
  }

  // A log replayed by the simulator shows the same blocks, matched with the key table; the saved
  // log replays again to the same blocks.
  void watchesAReplayedLogEndToEnd() {
    QTemporaryDir dir;
    const QString log = dir.filePath("three.log");
    {
      // The third block's text is "~| ", with a bar inside the bars, so a reader that took the
      // first closing bar as the end of the text would be caught here.
      std::ofstream out(log.toStdString(), std::ios::binary);
      out << "09:00:00.000 +0.000 ttyUSB0 4 03 41 42 43 |.ABC|\n"
             "09:00:00.200 +0.200 ttyUSB0 2 01 02 |..|\n"
             "09:00:00.400 +0.200 ttyUSB0 3 7E 7C 20 |~| |\n";
    }
    kpx::KeyTable table;
    // Writes through r go into the table itself; nothing is stored back afterwards.
    auto r = table.record(5);
    r[kpx::rec::kInUse] = kpx::kInUseMark;
    const std::uint8_t tx[] = {0x03, 0x41, 0x42, 0x43, 0xFF};
    std::copy(std::begin(tx), std::end(tx), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));

    // Columns in the order length, bytes, text, match. The same rows are expected in both rounds.
    const QStringList expected[] = {{"4", "03 41 42 43", ".ABC", "按鍵 6 TX"}, {"2", "01 02", "..", ""}, {"3", "7E 7C 20", "~| ", ""}};
    const QString saved = dir.filePath("saved.log");
    // Round 0 replays the handwritten log and saves what the window saw; round 1 replays that
    // saved file, whose first line also carries the match and whose port name is the terminal's.
    for (int round = 0; round < 2; ++round) {
      // Declared before the window, so it is destroyed after it: the simulator's end of the line
      // outlasts the run.
      Replay replay({"--replay", (round == 0 ? log : saved).toStdString(), "--baud", "9600"});
      QVERIFY2(!replay.pty.empty(), replay.sim.text().c_str());
      MonitorWindow w;
      w.setKeyTable(table);
      setPort(w, replay.pty, QStringLiteral("9600"));
      // The spies must exist before start(), which emits portsWanted before it returns.
      QSignalSpy wanted(&w, &MonitorWindow::portsWanted);
      QSignalSpy released(&w, &MonitorWindow::portsReleased);
      QVERIFY2(w.start(), qPrintable(w.statusText()));
      QCOMPARE(wanted.count(), 1);
      QCOMPARE(wanted.at(0).at(0).toStringList(), QStringList{QString::fromStdString(replay.pty)});
      QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 3, 20000);
      w.stop();
      QCOMPARE(released.count(), 1);
      QCOMPARE(w.model()->rowCount(), 3);
      // The label is the device path without "/dev/": "/dev/pts/7" becomes "pts/7".
      const QString label = QString::fromStdString(replay.pty.substr(5));
      for (int row = 0; row < 3; ++row) {
        QCOMPARE(w.model()->cellText(row, MonitorTableModel::PortColumn), label);
        QCOMPARE(w.model()->cellText(row, MonitorTableModel::LengthColumn), expected[row][0]);
        QCOMPARE(w.model()->cellText(row, MonitorTableModel::HexColumn), expected[row][1]);
        QCOMPARE(w.model()->cellText(row, MonitorTableModel::TextColumn), expected[row][2]);
        QCOMPARE(w.model()->cellText(row, MonitorTableModel::MatchColumn), expected[row][3]);
      }
      // The blocks came about 200 ms apart: more than the 100 ms gap that cut them.
      QVERIFY(w.model()->block(1).spacingMs > 100);
      QVERIFY(w.model()->block(2).spacingMs > 100);
      // Only the first round saves, as the second is reading that file.
      if (round == 0) {
        QString error;
        QVERIFY2(w.saveLog(saved, error), qPrintable(error));
      }
    }
  }

  // A tap cable's two directions, each replayed on its own line: the table holds them in the order
  // their blocks began, each named by its port.
  void mergesTwoPortsInTimeOrder() {
    QTemporaryDir dir;
    const QString log = dir.filePath("tap.log");
    {
      std::ofstream out(log.toStdString(), std::ios::binary);
      out << "09:00:00.000 +0.000 A 2 10 11 |..|\n"
             "09:00:00.250 +0.250 B 2 20 21 |. !|\n"
             "09:00:00.500 +0.250 A 1 12 |.|\n"
             "09:00:00.750 +0.250 B 1 22 |\"|\n";
    }
    // Both simulators get the same log, and --replay-port picks the lines of one label for each.
    Replay a({"--replay", log.toStdString(), "--replay-port", "A", "--baud", "9600"});
    Replay b({"--replay", log.toStdString(), "--replay-port", "B", "--baud", "9600"});
    QVERIFY(!a.pty.empty() && !b.pty.empty());
    MonitorWindow w;
    setPort(w, a.pty, QStringLiteral("9600"));
    // The second port takes part only when its box is ticked; naming a device is not enough.
    w.findChild<QCheckBox*>(QStringLiteral("port2Enabled"))->setChecked(true);
    w.findChild<QComboBox*>(QStringLiteral("port2"))->setCurrentText(QString::fromStdString(b.pty));
    w.findChild<QComboBox*>(QStringLiteral("rate2"))->setCurrentText(QStringLiteral("9600"));
    QSignalSpy wanted(&w, &MonitorWindow::portsWanted);
    QVERIFY2(w.start(), qPrintable(w.statusText()));
    QCOMPARE(wanted.at(0).at(0).toStringList(), (QStringList{QString::fromStdString(a.pty), QString::fromStdString(b.pty)}));
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 4, 20000);
    w.stop();
    const QString la = QString::fromStdString(a.pty.substr(5)), lb = QString::fromStdString(b.pty.substr(5));
    // The rows must alternate. Listing one port's blocks after the other's would give 10 11, 12,
    // 20 21, 22 and fail.
    const QStringList ports{la, lb, la, lb}, hex{"10 11", "20 21", "12", "22"};
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(w.model()->cellText(row, MonitorTableModel::PortColumn), ports[row]);
      QCOMPARE(w.model()->cellText(row, MonitorTableModel::HexColumn), hex[row]);
    }
  }

  // A line that goes away ends the run: the blocks that came stay, the port is given back.
  void aPortThatGoesAwayStopsTheRunAndKeepsTheBlocks() {
    kpx::test::PtyPair pty;
    QVERIFY(pty.ok());
    MonitorWindow w;
    setPort(w, pty.slavePath(), QStringLiteral("9600"));
    QSignalSpy released(&w, &MonitorWindow::portsReleased);
    QVERIFY2(w.start(), qPrintable(w.statusText()));
    QVERIFY(pty.write({0x55, 0xAA}));
    // The block has to be in the table before the master closes, or the bytes could be lost with
    // the line and the test would prove nothing about keeping them.
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 1, 20000);
    pty.closeMaster();
    // stop() is never called here: the run must end by itself, and still give the port back
    // exactly once.
    QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 20000);
    QCOMPARE(released.count(), 1);
    // The status names the port by its full path, unlike the table, which uses the short label.
    QCOMPARE(w.statusText(), QString::fromStdString(pty.slavePath()) + QStringLiteral(" 已中斷；停止，已收到的區塊都已記下"));
    QCOMPARE(w.model()->cellText(0, MonitorTableModel::HexColumn), QStringLiteral("55 AA"));
  }
};

// Supplies main with the application object that the widgets and the clipboard need, then runs the
// slots.
QTEST_MAIN(MonitorWindowTest)
#include "test_monitor_window.moc"
