// Start-up benchmark: launch to first paint of the editor's main window, beside a bare QMainWindow
// with one Chinese label, each started as a fresh process in the same run and in turn.
//
//   bench_startup [--runs N] [--pictures]
//
// --pictures also prints what each picture costs drawn in code and loaded from the resources.
//
// The parent takes the monotonic clock just before it starts a child; the child takes it at the
// first paint event of its main window and prints it. Both children set up the application the
// same way (translations, locale, icon, font); the editor's child then builds the eight windows as
// the program does and opens COM1 on a pseudo-terminal, so no message about a missing port shows.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "controls/prompts.h"
#include "editor/dialogs/keyboard_picker.h"
#include "editor/main_window.h"
#include "editor/pictures/picture_drawing.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"

extern char** environ;

namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The process's peak resident memory in KiB, VmHWM of /proc/self/status; -1 where it is not told.
long peakResidentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(status);
  return kib;
}

// Prints the time of the first paint of `window` (or of any widget in it) and the peak memory up
// to it, and ends the loop.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(QWidget& window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == &window_) {
        done_ = true;
        std::printf("PAINT %lld\n", static_cast<long long>(nowNs()));
        std::printf("VMHWM %ld\n", peakResidentKiB());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      }
    }
    return false;
  }

 private:
  QWidget& window_;
  bool done_ = false;
};

int runBare(int argc, char** argv) {
  QApplication app(argc, argv);
  kpx::app::setUpApplication(app, kpx::i18n::Language::TraditionalChinese);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("設定編輯器"), &window));
  FirstPaint probe(window);
  app.installEventFilter(&probe);
  window.show();
  return app.exec();
}

// What each picture costs: drawn in code (as the build does) and loaded from the resources (as
// start-up does), in this process.
int timePictures(int argc, char** argv) {
  QApplication app(argc, argv);
  kpx::app::setUpApplication(app, kpx::i18n::Language::TraditionalChinese);
  std::printf("  %-24s %10s %10s\n", "picture", "drawing", "loading");
  double drawn = 0, loaded = 0;
  for (const kpx::pictures::drawing::StoredPicture& picture : kpx::pictures::drawing::storedPictures()) {
    std::int64_t start = nowNs();
    const QPixmap drawing = picture.draw();
    const double drawMs = static_cast<double>(nowNs() - start) / 1e6;
    start = nowNs();
    const QPixmap stored(QStringLiteral(":/pictures/%1.png").arg(QLatin1StringView(picture.name)), "PNG");
    const double loadMs = static_cast<double>(nowNs() - start) / 1e6;
    drawn += drawMs;
    loaded += loadMs;
    std::printf("  %-24s %7.2f ms %7.2f ms  (%dx%d)\n", picture.name, drawMs, loadMs, drawing.width(), drawing.height());
    if (stored.size() != drawing.size()) std::printf("  ^ the stored picture is %dx%d\n", stored.width(), stored.height());
  }
  std::printf("  %-24s %7.2f ms %7.2f ms\n", "all", drawn, loaded);
  return 0;
}

// A point on the way to the first paint, read by the parent to print where the time went.
void mark(const char* step) {
  std::printf("MARK %s %lld\n", step, static_cast<long long>(nowNs()));
}

int runEditor(int argc, char** argv) {
  kpx::test::PtyPair line;  // COM1: a terminal that exists
  if (line.ok()) setenv("KPX_COM1", line.slavePath().c_str(), 1);
  QApplication app(argc, argv);
  mark("application");
  kpx::app::setUpApplication(app, kpx::i18n::Language::TraditionalChinese);
  mark("set-up");
  kpx::serial::SerialChannel channel;
  kpx::QtUserPrompts prompts;
  // As the program starts: the main window, whose controllers create their dialogs when wanted.
  MainWindow window(prompts, channel);
  prompts.setParent(&window);
  mark("windows");
  FirstPaint probe(window);
  app.installEventFilter(&probe);
  window.show();
  mark("show");
  return app.exec();
}

// The child's marks: each step's name and its time after launch, in milliseconds.
using Steps = std::vector<std::pair<std::string, double>>;

// Starts this program as a child in `mode` and returns launch-to-first-paint in milliseconds, or a
// negative number when the child printed no paint. The child's marks go to `steps`, its peak
// resident memory in KiB at the first paint (VmHWM, the kernel's high-water mark; the whole run's
// when the child could not tell it) to `peakKiB`, if given.
double launchToFirstPaint(const char* self, const char* mode, Steps* steps = nullptr, long* peakKiB = nullptr) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args{const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(mode), nullptr};
  pid_t pid = 0;
  const std::int64_t start = nowNs();
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (peakKiB) {
    const std::size_t hwm = text.find("VMHWM ");
    const long told = hwm == std::string::npos ? -1 : std::atol(text.c_str() + hwm + 6);
    *peakKiB = told > 0 ? told : usage.ru_maxrss;
  }
  if (steps) {
    steps->clear();
    for (std::size_t at = text.find("MARK "); at != std::string::npos; at = text.find("MARK ", at + 5)) {
      const std::size_t nameEnd = text.find(' ', at + 5);
      if (nameEnd == std::string::npos) break;
      const long long stamp = std::atoll(text.c_str() + nameEnd + 1);
      steps->emplace_back(text.substr(at + 5, nameEnd - at - 5), static_cast<double>(stamp - start) / 1e6);
    }
  }
  const std::size_t at = text.find("PAINT ");
  if (at == std::string::npos) return -1;
  const long long painted = std::atoll(text.c_str() + at + 6);
  return static_cast<double>(painted - start) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "bare") == 0) return runBare(argc, argv);
    if (std::strcmp(argv[2], "editor") == 0) return runEditor(argc, argv);
    if (std::strcmp(argv[2], "pictures") == 0) return timePictures(argc, argv);
    return 2;
  }
  int runs = 5;
  bool pictures = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--pictures") == 0) {
      pictures = true;
    } else {
      std::fprintf(stderr, "usage: bench_startup [--runs N] [--pictures]\n");
      return 2;
    }
  }
  // Started by its own path, so that the children are this very program.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';

  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::printf("start-up, launch to first paint (platform %s), %d runs each, in turn\n",
              platform ? platform : "default", runs);
  if (pictures) {
    std::printf("the pictures, drawn in code and loaded from the resources:\n");
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      char* args[] = {self, const_cast<char*>("--child"), const_cast<char*>("pictures"), nullptr};
      execv(self, args);
      _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
  }
  // One launch of each first, not counted: it fills the disk cache and the font cache.
  launchToFirstPaint(self, "bare");
  launchToFirstPaint(self, "editor");
  std::vector<double> bare, editor, barePeak, editorPeak;
  std::vector<Steps> editorSteps;
  for (int i = 0; i < runs; ++i) {
    long bareKiB = 0, editorKiB = 0;
    const double b = launchToFirstPaint(self, "bare", nullptr, &bareKiB);
    Steps steps;
    const double e = launchToFirstPaint(self, "editor", &steps, &editorKiB);
    if (b < 0 || e < 0) {
      std::fprintf(stderr, "a child showed no paint\n");
      return 1;
    }
    bare.push_back(b);
    editor.push_back(e);
    barePeak.push_back(static_cast<double>(bareKiB) / 1024);
    editorPeak.push_back(static_cast<double>(editorKiB) / 1024);
    steps.emplace_back("paint", e);
    editorSteps.push_back(steps);
    std::printf("  run %d: bare QMainWindow %7.1f ms %6.1f MiB   editor %7.1f ms %6.1f MiB\n", i + 1, b,
                barePeak.back(), e, editorPeak.back());
  }
  const double b = median(bare), e = median(editor);
  const double bp = median(barePeak), ep = median(editorPeak);
  std::printf("median:   bare QMainWindow %7.1f ms   editor %7.1f ms   ratio %.2fx (goal <= 1.4x)   "
              "peak memory (VmHWM): bare %.1f MiB   editor %.1f MiB   ratio %.2fx\n",
              b, e, e / b, bp, ep, ep / bp);
  // Where the editor's time went: the median length of each step, from the previous mark.
  std::printf("editor, median of each step:");
  for (std::size_t k = 0; k < editorSteps.front().size(); ++k) {
    std::vector<double> lengths;
    for (const Steps& steps : editorSteps) {
      if (k >= steps.size()) continue;
      lengths.push_back(steps[k].second - (k ? steps[k - 1].second : 0.0));
    }
    if (!lengths.empty())
      std::printf("  %s %.1f ms", editorSteps.front()[k].first.c_str(), median(lengths));
  }
  std::printf("\n");
  return 0;
}
