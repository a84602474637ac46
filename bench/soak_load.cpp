// Soak of the load dialog: many loads in a row through one editor and one LoadDialog, each against a
// freshly started simulated keypad with a fault drawn at random (seeded). Every outcome is checked
// against the one its fault calls for; a load that shows no outcome in time counts as a hang.
// Prints the loads, the outcomes by kind and the peak memory at start and end; judges only outcomes.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "device_simulator.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "protocol/frames.h"
#include "protocol/load_engine.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"
#include "transfer/load_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace proto = kpx::protocol;

// Label texts are compared character for character in shownOf, so a change in the dialog's wording
// has to be made here too, or good loads come out as Other.
const QString kSuccess = QStringLiteral("載入成功");
const QString kWrongVersion = QStringLiteral("版本錯誤!!");
const QString kFailed = QStringLiteral("載入失敗!!");
const QString kNoAnswerFirstLine = QStringLiteral("介面設備無回應，請依下列步驟檢查...");

// Tally keys a map by this, so the declaration order is also the order of the outcomes in the
// final report. No plan expects Other, so a label that shownOf doesn't know makes the load a
// mismatch.
enum class Shown { Success, NoAnswer, WrongVersion, Failed, Other };

const char* shownName(Shown shown) {
  switch (shown) {
    case Shown::Success: return "載入成功";
    case Shown::NoAnswer: return "no answer";
    case Shown::WrongVersion: return "版本錯誤!!";
    case Shown::Failed: return "載入失敗!!";
    case Shown::Other: return "other";
  }
  return "?";
}

// Three outcomes need the whole label to match; the no-answer one is known by its start alone,
// because more text may follow its first line.
Shown shownOf(const QString& label) {
  if (label == kSuccess) return Shown::Success;
  if (label == kWrongVersion) return Shown::WrongVersion;
  if (label == kFailed) return Shown::Failed;
  if (label.startsWith(kNoAnswerFirstLine)) return Shown::NoAnswer;
  return Shown::Other;
}

// A fault, what the user must see, and how many records the device must then hold.
struct Plan {
  std::string kind;
  kpx::sim::Faults faults;
  Shown expected = Shown::Success;
  // The defaults describe a full load, so a kind that ends in success leaves both this and
  // `expected` alone.
  int recordsHeld = 64;
};

// Has to equal the number of cases in drawPlan, the default included: 0 to 10 plus the default
// make 12. A larger value would only draw the default more often.
constexpr int kKinds = 12;

// One draw picks the kind, and some kinds take a second for their parameter. All come from the one
// generator, so a seed repeats its run of plans, and adding a kind or a draw changes what every
// existing seed produces.
Plan drawPlan(std::mt19937& random) {
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Plan p;
  switch (pick(0, kKinds - 1)) {
    case 0: p.kind = "none"; break;
    case 1: p.kind = "silent device"; p.faults.noAnswer = true; p.expected = Shown::NoAnswer; p.recordsHeld = 0; break;
    case 2: p.kind = "another model"; p.faults.wrongIdentity = true; p.expected = Shown::WrongVersion; p.recordsHeld = 0; break;
    case 3:
      p.kind = "identity cut short";
      // Starts at 2 because a single byte has another outcome, no answer instead of a wrong
      // version, and is a kind of its own below.
      p.faults.identityReplyLength = pick(2, 16);
      p.expected = Shown::WrongVersion;
      p.recordsHeld = 0;
      break;
    case 4:
      p.kind = "one byte of identity";
      p.faults.identityReplyLength = 1;
      p.expected = Shown::NoAnswer;
      p.recordsHeld = 0;
      break;
    case 5:
      p.kind = "refused once";
      p.faults.refuseRecord = pick(0, 63);
      // A single refusal still expects success and all 64 records, so the refused record has to be
      // sent again and taken.
      p.faults.refuseTimes = 1;
      break;
    case 6:
      p.kind = "refused twice";
      p.faults.refuseRecord = pick(0, 63);
      p.faults.refuseTimes = 2;
      p.expected = Shown::Failed;
      // Only the records before the refused one are held: refusing record 10 twice leaves 0 to 9,
      // which is 10 records, and refusing record 0 leaves none.
      p.recordsHeld = p.faults.refuseRecord;
      break;
    case 7:
      p.kind = "answer inside the pause";
      p.faults.answerEarly = true;
      p.expected = Shown::NoAnswer;
      p.recordsHeld = 1;  // the device kept record 0, the editor did not see it taken
      break;
    case 8: p.kind = "answer too late"; p.faults.answerLate = true; p.expected = Shown::NoAnswer; p.recordsHeld = 1; break;
    case 9:
      p.kind = "device gone mid-load";
      // From 1 to 63, so at least one record is taken and at least one is still to come when the
      // device goes.
      p.faults.dropAfterRecords = pick(1, 63);
      p.expected = Shown::NoAnswer;
      p.recordsHeld = p.faults.dropAfterRecords;
      break;
    case 10:
      p.kind = "noise before identity";
      p.faults.garbageBeforeIdentity = true;
      p.expected = Shown::WrongVersion;
      p.recordsHeld = 0;
      break;
    // Noise in the pause has to be passed over and the load completed, unlike a real answer in the
    // pause, which ends in no answer.
    default: p.kind = "noise inside the pause"; p.faults.garbageBeforeAcknowledge = true; break;
  }
  return p;
}

// Answers at once, so no box can block the event loop, and keeps each message and question. No
// plan calls for one, so main counts a load with any text in `shown` as a mismatch.
class SoakPrompts final : public kpx::UserPrompts {
 public:
  QStringList shown;
  void message(const QString& text, const QString&, kpx::PromptIcon) override { shown.push_back(text); }
  kpx::Answer askSaveDiscardCancel(const QString& text, const QString&, kpx::Unsaved) override {
    shown.push_back(text);
    return kpx::Answer::Discard;
  }
  bool askYesNo(const QString& text, const QString&) override {
    shown.push_back(text);
    return false;
  }
  std::optional<QString> openFileName(const kpx::FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> saveFileName(const kpx::FileDialogRequest&) override { return std::nullopt; }
};

// A keypad just switched on, on the master of a fresh pseudo-terminal that only it holds, so that
// a device leaving the line really hangs it up.
struct Device {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> sim;
  Device(const kpx::sim::Faults& faults, std::chrono::milliseconds acknowledgeDelay) {
    kpx::sim::SimulatorOptions options;
    options.pace = false;
    options.acknowledgeDelay = acknowledgeDelay;
    options.faults = faults;
    // The duplicate has to be made before closeMaster: it then stays as the only open master, and
    // the line hangs up when it is closed.
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    sim->start();
  }
  ~Device() { sim->stop(); }
  // Counts filled slots without regard to which they are; deviceHoldsTheTable checks their
  // contents.
  int recordsHeld() const {
    const auto records = sim->records();
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); }));
  }
};

struct Memory {
  long peakKiB = 0;
  long currentKiB = 0;
};

// The peak comes from getrusage, in KiB on Linux, and the current size from the VmRSS line in
// /proc. A figure that can't be read stays 0.
Memory memoryNow() {
  Memory m;
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) == 0) m.peakKiB = usage.ru_maxrss;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) m.currentKiB = std::atol(line.c_str() + 6);
  return m;
}

// A table with a few entries in use, as a project would hold.
void fillTable(kpx::KeyTable& table) {
  kpx::project::clearTable(table);
  kpx::project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  for (std::size_t i = 0; i < 12; ++i) {
    // Every fifth record, 0 to 55, so used and empty records alternate through the table and the
    // settings in record 63 are left alone.
    auto record = table.record(i * 5);
    record[kpx::rec::kInUse] = kpx::kInUseMark;
    for (std::size_t b = kpx::rec::kDeviceFirst; b <= kpx::rec::kDeviceLast; ++b)
      record[b] = static_cast<std::uint8_t>(7 * i + b);
  }
}

// The records the device holds are the frames the table makes (frame bytes 6..115).
bool deviceHoldsTheTable(const kpx::sim::DeviceSimulator& sim, const kpx::KeyTable& table,
                         const proto::WriteValues& values) {
  const auto records = sim.records();
  for (std::size_t i = 0; i < kpx::kRecordCount; ++i) {
    // An empty slot is no error here, since many faults end a load early; main compares the number
    // held with the plan.
    if (!records[i]) continue;
    const proto::LoadFrame frame = proto::recordWrite(table, i, values);
    if (!std::equal(records[i]->begin(), records[i]->end(), frame.begin() + proto::kFrameIndex)) return false;
  }
  return true;
}

// The first match wins. Negative numbers and text that isn't a number give 0, which callers raise
// to their own minimum where 0 makes no sense. A name given last, without a value, is ignored.
int intOption(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(0, std::atoi(argv[i + 1]));
  return fallback;
}

struct Tally {
  int loads = 0;
  int asExpected = 0;
  std::map<Shown, int> shown;
};

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication is constructed, which picks the platform plugin. A platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int loads = std::max(1, intOption(argc, argv, "--loads", 200));
  const auto seed = static_cast<std::uint32_t>(intOption(argc, argv, "--seed", 7052));
  const std::chrono::milliseconds acknowledgeDelay{intOption(argc, argv, "--ack-delay", kpx::sim::kDefaultAcknowledgeDelayMs)};
  const int limitMs = std::max(1000, intOption(argc, argv, "--limit-ms", 30000));
  QApplication app(argc, argv);

  // One editor and one load dialog for the whole soak, as a user who loads over and over.
  auto firstDevice = std::make_unique<Device>(kpx::sim::Faults{}, acknowledgeDelay);
  qputenv("KPX_COM1", QByteArray::fromStdString(firstDevice->pty.slavePath()));
  SoakPrompts prompts;
  kpx::serial::SerialChannel channel;
  auto form = std::make_unique<MainWindow>(prompts, channel);
  LoadDialog* dialog = &form->loads().dialog();
  kpx::session::ProjectContents contents = form->project().contents();
  fillTable(contents.table);
  form->project().replace(contents, form->project().fileName(), false);
  // A copy from before the first load, against which every later load is compared.
  const kpx::KeyTable entriesBefore = form->project().table();
  auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
  auto* button = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
  const proto::WriteValues values = LoadDialog::writeValues(form->project());

  std::mt19937 random(seed);
  std::map<std::string, Tally> byKind;
  int hangs = 0;
  int mismatches = 0;
  double longestMs = 0;
  // This device only gives COM1 a line while the window is built; each load, the first included,
  // gets a new one.
  std::unique_ptr<Device> device = std::move(firstDevice);
  // Taken once the window and table exist, so growth up to the end figure comes from the loads and
  // not from setting up.
  const Memory atStart = memoryNow();
  const auto origin = Clock::now();

  std::printf("soak: %d loads through LoadDialog, seed %u, simulator unpaced, answering %lld ms after a frame\n", loads, seed,
              static_cast<long long>(acknowledgeDelay.count()));
  std::printf("memory at start: peak RSS %ld KiB, RSS %ld KiB\n", atStart.peakKiB, atStart.currentKiB);
  for (int n = 1; n <= loads; ++n) {
    const Plan plan = drawPlan(random);
    // The next keypad comes on the line; the editor reopens COM1 on it, the last one goes away.
    auto next = std::make_unique<Device>(plan.faults, acknowledgeDelay);
    qputenv("KPX_COM1", QByteArray::fromStdString(next->pty.slavePath()));
    form->portMenu().choosePort(1);
    // Destroys the previous device, and only now, after choosePort has moved the channel to the
    // new line; earlier, the open port would hang up under the editor.
    device = std::move(next);

    const auto started = Clock::now();
    form->loads().start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The button becoming visible marks the outcome, whichever it is. Polling every 5 ms adds
      // about that much to the measured time at most.
      if (button->isVisible()) loop.quit();
    });
    // With the loop as its context the timer dies with it at the end of the iteration, so a
    // leftover limit can't cut a later load short.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    const double tookMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    longestMs = std::max(longestMs, tookMs);

    Tally& tally = byKind[plan.kind];
    ++tally.loads;
    // The button decides, not the timer that ended the loop, so an outcome that arrives right at
    // the limit still counts.
    if (!button->isVisible()) {
      ++hangs;
      // A hang is also a mismatch, so that the exit code turns 1.
      ++mismatches;
      std::printf("load %d (%s): no outcome after %d ms, label \"%s\"\n", n, plan.kind.c_str(), limitMs,
                  qPrintable(label->text()));
      break;  // a hung dialog cannot take the next load
    }
    const Shown shown = shownOf(label->text());
    ++tally.shown[shown];
    const int held = device->recordsHeld();
    // Only the handshake writes into the table, and only into record 63.
    bool entriesKept = true;
    for (std::size_t i = 0; i < kpx::kDeviceSettingsIndex; ++i)
      entriesKept = entriesKept && std::ranges::equal(entriesBefore.record(i), form->project().table().record(i));
    // Compares with the table as it stands after the load, since the handshake may have changed
    // record 63 before it was sent.
    const bool framesRight = deviceHoldsTheTable(*device->sim, form->project().table(), values);
    if (shown == plan.expected && held == plan.recordsHeld && entriesKept && framesRight && prompts.shown.empty()) {
      ++tally.asExpected;
    } else {
      ++mismatches;
      std::printf("load %d (%s): shows %s, expected %s; device holds %d records, expected %d%s%s%s%s\n", n,
                  plan.kind.c_str(), shownName(shown), shownName(plan.expected), held, plan.recordsHeld,
                  entriesKept ? "" : "; entries changed", framesRight ? "" : "; records differ from the table",
                  prompts.shown.empty() ? "" : "; a message box was shown: ",
                  prompts.shown.empty() ? "" : qPrintable(prompts.shown.join(QStringLiteral(" / "))));
      // Emptied so that one box fails only its own load and not all that follow.
      prompts.shown.clear();
    }
    dialog->closeAfterOutcome();
  }
  const double totalS = std::chrono::duration<double>(Clock::now() - origin).count();
  const Memory atEnd = memoryNow();

  int done = 0;
  std::printf("\n%-26s %6s %12s   outcomes shown\n", "fault", "loads", "as expected");
  for (const auto& [kind, tally] : byKind) {
    // Falls short of `loads` when a hang ended the soak early.
    done += tally.loads;
    std::string outcomes;
    for (const auto& [shown, count] : tally.shown) outcomes += std::string(shownName(shown)) + " " + std::to_string(count) + "  ";
    std::printf("%-26s %6d %12d   %s\n", kind.c_str(), tally.loads, tally.asExpected, outcomes.c_str());
  }
  std::printf("\nloads: %d of %d in %.1f s (longest %.0f ms); not as expected: %d; hangs: %d\n", done, loads, totalS,
              longestMs, mismatches, hangs);
  std::printf("memory at end:   peak RSS %ld KiB, RSS %ld KiB\n", atEnd.peakKiB, atEnd.currentKiB);

  // The dialog belongs to the window and goes with it. The window is destroyed before the channel
  // it was given is closed, and the device goes last, so the line stays up until nothing uses it.
  dialog = nullptr;
  form.reset();
  channel.close();
  device.reset();
  return mismatches == 0 ? 0 : 1;
}
