// Start-up benchmark: launch to first paint of the editor's main window, beside a bare QMainWindow
// with one Chinese label, each started as a fresh process in the same run and in turn.
//
//   bench_startup [--runs N] [--pictures]
//
// --pictures also prints what drawing each picture costs.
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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/forms.h"
#include "app/startup.h"
#include "editor/keyboard_picker.h"
#include "editor/main_window.h"
#include "editor/pictures.h"
#include "editor/prompts.h"
#include "pty_pair.h"
#include "serial/serial_channel.h"

extern char** environ;

namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Prints the time of the first paint of `window` (or of any widget in it) and ends the loop.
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
  kpx::app::setUpApplication(app);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("設定編輯器"), &window));
  FirstPaint probe(window);
  app.installEventFilter(&probe);
  window.show();
  return app.exec();
}

// What drawing each picture of the start-up costs, in this process.
int timePictures(int argc, char** argv) {
  QApplication app(argc, argv);
  kpx::app::setUpApplication(app);
  const auto time = [](const char* name, auto draw) {
    const std::int64_t start = nowNs();
    const QPixmap picture = draw();
    std::printf("  %-22s %6.1f ms (%dx%d)\n", name, static_cast<double>(nowNs() - start) / 1e6, picture.width(),
                picture.height());
  };
  namespace pic = kpx::pictures;
  time("device photo", [] { return pic::devicePhoto(QSize(kClientWidth, kClientHeight)); });
  time("front view", [] { return pic::frontView(); });
  time("contact diagrams", [] { return pic::contactDiagram(pic::ContactMode::Contact); });
  time("key marker", [] { return pic::keyMarker(); });
  time("corner", [] { return pic::corner(); });
  for (const int keys : {3, 6, 8, 9, 12}) time("keypad", [keys] { return pic::keypad(keys); });
  time("keyboard", [] { return pic::keyboard(false); });
  time("keyboard lower case", [] { return pic::keyboard(true); });
  time("case toggle", [] { return pic::caseToggle(); });
  time("application icon", [] { return pic::applicationIcon().pixmap(64, 64); });
  return 0;
}

int runEditor(int argc, char** argv) {
  kpx::test::PtyPair line;  // COM1: a terminal that exists
  if (line.ok()) setenv("KPX_COM1", line.slavePath().c_str(), 1);
  QApplication app(argc, argv);
  kpx::app::setUpApplication(app);
  kpx::serial::SerialChannel channel;
  kpx::QtUserPrompts prompts;
  kpx::ApplicationForms forms(prompts, channel);
  MainWindow& window = forms.forms().mainWindow;
  prompts.setParent(&window);
  FirstPaint probe(window);
  app.installEventFilter(&probe);
  window.show();
  return app.exec();
}

// Starts this program as a child in `mode` and returns launch-to-first-paint in milliseconds, or a
// negative number when the child printed no paint.
double launchToFirstPaint(const char* self, const char* mode) {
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
  waitpid(pid, &status, 0);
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
    std::printf("drawing the pictures in code:\n");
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
  std::vector<double> bare, editor;
  for (int i = 0; i < runs; ++i) {
    const double b = launchToFirstPaint(self, "bare");
    const double e = launchToFirstPaint(self, "editor");
    if (b < 0 || e < 0) {
      std::fprintf(stderr, "a child showed no paint\n");
      return 1;
    }
    bare.push_back(b);
    editor.push_back(e);
    std::printf("  run %d: bare QMainWindow %7.1f ms   editor %7.1f ms\n", i + 1, b, e);
  }
  const double b = median(bare), e = median(editor);
  std::printf("median:   bare QMainWindow %7.1f ms   editor %7.1f ms   ratio %.2fx (goal 1.5x)\n", b, e, e / b);
  return 0;
}
