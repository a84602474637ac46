// Faults of project files: saves that cannot be written (a read-only folder, a path that is a
// folder, a full disk), files of every length up to one byte past a whole project, and files that
// change while they are read. Each case checks what the user sees and that nothing was lost.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QtTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "ui_fixture.h"
#include "document/project_file.h"

using kpx::test::EditorFixture;
using Bytes = std::vector<std::uint8_t>;
namespace project = kpx::project;

namespace {

const QString kOpened = QStringLiteral("檔案已開啟");
const QString kNotSaved = QStringLiteral("專案尚未儲存，原有的檔案未被更動。");

Bytes readAll(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool writeAll(const QString& path, const Bytes& bytes) {
  std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A whole project file of this model whose table is no simple pattern, so that any byte that goes
// astray shows; its joint setting is a valid one, which the open writes back unchanged.
Bytes wholeProjectFile() {
  kpx::KeyTable table;
  for (std::size_t b = 0; b < kpx::kTableSize; ++b) table.bytes()[b] = static_cast<std::uint8_t>((7 * b + 3) % 251);
  table.deviceSettings()[kpx::dev::kJointSetting] = kpx::dev::kJointSwitch;
  project::SettingsBlock block;
  block.baudIndex = 7;
  block.dataBitsIndex = 0;
  block.parityIndex = 0;
  block.stopBitsIndex = 1;
  return project::encode(table, block, 0, kpx::buildModelTag());
}

// Lowers the largest file this process may write, as a full disk would stop it; SIGXFSZ is ignored
// so the write fails with EFBIG instead of ending the program.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t savedHandler_ = SIG_DFL;
  bool ok_ = false;
};

enum class SaveFault { ReadOnlyFolder, ParentIsAFile, PathIsAFolder, DiskFull };

}  // namespace

Q_DECLARE_METATYPE(SaveFault)

class TestFaultsFiles : public QObject {
  Q_OBJECT

 private slots:
  void failedSaveKeepsTheProjectAndThePreviousFile_data();
  void failedSaveKeepsTheProjectAndThePreviousFile();
  void filesOfEveryLength();
  void fileTruncatedAndGrownBetweenOpens();
  void fifoIsRefusedWithoutWaiting();
  void fileRewrittenWhileItIsOpened();
};

void TestFaultsFiles::failedSaveKeepsTheProjectAndThePreviousFile_data() {
  QTest::addColumn<SaveFault>("fault");
  QTest::addColumn<QString>("reason");  // the reason the message gives: the system's text, or the refusal
  QTest::newRow("folder without write permission") << SaveFault::ReadOnlyFolder << QStringLiteral("Permission denied");
  QTest::newRow("folder that is a file") << SaveFault::ParentIsAFile << QStringLiteral("Not a directory");
  QTest::newRow("path that is a folder") << SaveFault::PathIsAFolder << QStringLiteral("不是一般檔案（資料夾）");
  QTest::newRow("disk full") << SaveFault::DiskFull << QStringLiteral("File too large");
}

void TestFaultsFiles::failedSaveKeepsTheProjectAndThePreviousFile() {
  QFETCH(SaveFault, fault);
  QFETCH(QString, reason);
  if (fault == SaveFault::ReadOnlyFolder && ::geteuid() == 0)
    QSKIP("permissions do not stop root from writing; the other rows cover a folder that refuses the file");

  EditorFixture f;
  f.newProject();
  QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("work")));
  const QString previous = f.dir.filePath(QStringLiteral("work/project.kpx"));
  f.prompts.saveNames = {previous};
  f.item("N7")->trigger();
  QVERIFY(!f.project().isModified());
  const Bytes previousBytes = readAll(previous);
  QCOMPARE(previousBytes.size(), project::kFileSize);

  // An entry is stored: the project now differs from the file.
  f.select(3);
  f.type(0, QStringLiteral("02"));
  f.type(1, QStringLiteral("41"));
  f.type(2, QStringLiteral("42"));
  f.store();
  QVERIFY(f.project().isModified());
  const kpx::KeyTable table = f.project().table();
  const QString title = f.form->windowTitle();

  QString target = previous;
  std::optional<FileSizeLimit> limit;
  switch (fault) {
    case SaveFault::ReadOnlyFolder:
      QVERIFY(QFile::setPermissions(f.dir.filePath(QStringLiteral("work")), QFile::ReadOwner | QFile::ExeOwner));
      break;
    case SaveFault::ParentIsAFile: target = previous + QStringLiteral("/copy.kpx"); break;
    case SaveFault::PathIsAFolder:
      target = f.dir.filePath(QStringLiteral("work/folder.kpx"));
      QVERIFY(QDir().mkdir(target));
      break;
    case SaveFault::DiskFull:
      limit.emplace(4096);
      QVERIFY(limit->ok());
      break;
  }
  f.prompts.saveNames = {target};
  f.item("N7")->trigger();
  limit.reset();
  QFile::setPermissions(f.dir.filePath(QStringLiteral("work")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // One clear message naming the file and the reason; the project is still not saved.
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  const kpx::test::Prompt& shown = f.prompts.messages.front();
  QCOMPARE(shown.caption, QStringLiteral("錯誤"));
  QVERIFY2(shown.text.contains(target), qPrintable(shown.text));
  QVERIFY2(shown.text.contains(QStringLiteral("「%1」：%2\n").arg(target, reason)), qPrintable(shown.text));
  QVERIFY(shown.text.contains(kNotSaved));
  QVERIFY(f.project().isModified());
  QCOMPARE(f.project().fileName(), previous);
  QCOMPARE(f.form->windowTitle(), title);
  QVERIFY(std::ranges::equal(f.project().table().bytes(), table.bytes()));
  // The previous file is as it was, and no half-written file is left behind.
  QCOMPARE(readAll(previous), previousBytes);
  QCOMPARE(QDir(f.dir.filePath(QStringLiteral("work"))).entryList(QDir::Files | QDir::Hidden),
           QStringList{QStringLiteral("project.kpx")});
  if (fault == SaveFault::PathIsAFolder) QVERIFY(QFileInfo(target).isDir());

  // Saved somewhere that works, the project is saved.
  const QString elsewhere = f.path("elsewhere.kpx");
  f.prompts.saveNames = {elsewhere};
  f.item("N7")->trigger();
  QVERIFY(!f.project().isModified());
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  const Bytes saved = readAll(elsewhere);
  QCOMPARE(saved.size(), project::kFileSize);
  QVERIFY(std::equal(table.bytes().begin(), table.bytes().end(), saved.begin()));
}

// Files cut at every length where the layout changes: accepted exactly when the file reaches past
// the model tag (the tag sits at the end of the layout), rejected otherwise. Each length is a whole
// open through the window, so the lengths are the ones that matter: empty, one byte, both sides of
// every record boundary, every byte of the settings block, the flag and the tag, and one byte more
// than a whole project; a refused file leaves the project the last accepted open gave. (Every
// single length is checked on the file decoder alone.)
void TestFaultsFiles::filesOfEveryLength() {
  EditorFixture f;
  f.newProject();
  Bytes whole = wholeProjectFile();
  whole.push_back(0x5A);  // a byte past the layout, never looked at
  const QString path = f.path("every-length.kpx");
  QVERIFY(writeAll(path, whole));
  const std::string local = QFile::encodeName(path).toStdString();
  auto* label = f.form->findChild<QLabel*>(QStringLiteral("Label64"));
  QFrame* panel = f.form->messagePanel();
  const std::size_t tagEnd = project::kModelTagOffset + kpx::kModelTagSize;

  std::vector<std::size_t> lengths{0, 1, 2};
  for (std::size_t r = 1; r <= kpx::kRecordCount; ++r)
    for (const std::size_t at : {r * kpx::kRecordSize - 1, r * kpx::kRecordSize, r * kpx::kRecordSize + 1})
      lengths.push_back(at);
  for (std::size_t at = project::kSettingsBlockOffset; at <= whole.size(); ++at) lengths.push_back(at);
  std::sort(lengths.begin(), lengths.end(), std::greater<>());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  QCOMPARE(lengths.front(), std::size_t{13733});

  std::size_t accepted = 0;
  for (const std::size_t length : lengths) {
    // Shortened from the end, the file is always the beginning of the whole one.
    QVERIFY(::truncate(local.c_str(), static_cast<off_t>(length)) == 0);
    f.prompts.openNames = {path};
    f.prompts.messages.clear();
    const bool opened = f.form->files().openChosen();
    const bool expectAccepted = length >= tagEnd;
    const auto table = f.project().table().bytes();
    const bool tableIsFile = std::equal(table.begin(), table.end(), whole.begin());
    const std::size_t messages = expectAccepted ? 0 : 1;
    if (opened != expectAccepted || label->text() != kOpened || panel->isVisible() || !f.form->loads().availability().readiness().projectReady ||
        !tableIsFile || f.prompts.messages.size() != messages)
      QFAIL(qPrintable(QStringLiteral("length %1: opened %2, label \"%3\", panel %4, ready %5, messages %6")
                           .arg(length)
                           .arg(opened)
                           .arg(label->text())
                           .arg(panel->isVisible())
                           .arg(f.form->loads().availability().readiness().projectReady)
                           .arg(f.prompts.messages.size())));
    accepted += opened;
  }
  QCOMPARE(accepted, std::size_t{2});  // 13732 and 13733 bytes
}

// The same file opened again after it shrank and after it grew back: each open sees the file as
// it is then.
void TestFaultsFiles::fileTruncatedAndGrownBetweenOpens() {
  EditorFixture f;
  f.newProject();
  const Bytes whole = wholeProjectFile();
  const QString path = f.path("changing.kpx");
  const std::string local = QFile::encodeName(path).toStdString();
  struct Step {
    std::size_t length;
    bool accepted;
  };
  const Step steps[] = {{whole.size(), true}, {whole.size() - 1, false}, {100, false}, {whole.size(), true},
                        {0, false}, {whole.size(), true}};
  QVERIFY(writeAll(path, whole));
  for (const Step& step : steps) {
    // Shrunk with truncate, grown by writing the rest back: never a hole of zeros.
    const auto size = static_cast<std::size_t>(QFileInfo(path).size());
    if (step.length <= size) {
      QVERIFY(::truncate(local.c_str(), static_cast<off_t>(step.length)) == 0);
    } else {
      std::ofstream out(local, std::ios::binary | std::ios::app);
      out.write(reinterpret_cast<const char*>(whole.data() + size), static_cast<std::streamsize>(step.length - size));
    }
    QCOMPARE(QFileInfo(path).size(), static_cast<qint64>(step.length));
    f.prompts.openNames = {path};
    QCOMPARE(f.form->files().openChosen(), step.accepted);
    // A refused open leaves the project the accepted one before it gave.
    QVERIFY(f.form->loads().availability().readiness().projectReady);
    QCOMPARE(f.form->findChild<QLabel*>(QStringLiteral("Label64"))->text(), kOpened);
    QVERIFY(std::equal(whole.begin(), whole.begin() + kpx::kTableSize, f.project().table().bytes().begin()));
  }
}

// A FIFO with nobody writing: the open neither waits for a writer nor takes it for a project.
void TestFaultsFiles::fifoIsRefusedWithoutWaiting() {
  EditorFixture f;
  f.newProject();
  f.select(2);
  f.store();
  const kpx::KeyTable table = f.project().table();
  const QString title = f.form->windowTitle();
  const QString path = f.path("pipe.kpx");
  QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
  f.prompts.openNames = {path};
  f.prompts.answers = {false};  // do not save the changes first
  f.form->openProject();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QVERIFY(f.prompts.messages.front().text.contains(path));
  QCOMPARE(f.prompts.messages.front().caption, QStringLiteral("錯誤"));
  // The project, its name and its unsaved state are as they were.
  QVERIFY(std::ranges::equal(f.project().table().bytes(), table.bytes()));
  QCOMPARE(f.form->windowTitle(), title);
  QVERIFY(f.project().isModified());
}

// Another program rewrites the file over and over while it is opened: every open ends with one of
// the two outcomes, and an accepted one holds exactly the file's table.
void TestFaultsFiles::fileRewrittenWhileItIsOpened() {
  EditorFixture f;
  f.newProject();
  const Bytes whole = wholeProjectFile();
  const QString path = f.path("rewritten.kpx");
  QVERIFY(writeAll(path, whole));
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
  QVERIFY(fd >= 0);
  std::atomic<bool> stop{false};
  std::atomic<int> rewrites{0};
  std::thread writer([&] {
    while (!stop) {
      // Emptied, then written again from the start in pieces: the file only ever holds a
      // beginning of the whole project.
      if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) break;
      for (std::size_t at = 0; at < whole.size();) {
        const ssize_t n = ::write(fd, whole.data() + at, std::min<std::size_t>(997, whole.size() - at));
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
      }
      ++rewrites;
    }
  });
  auto* label = f.form->findChild<QLabel*>(QStringLiteral("Label64"));
  const kpx::KeyTable fresh = f.project().table();
  int accepted = 0;
  int rejected = 0;
  for (int i = 0; i < 200; ++i) {
    f.prompts.openNames = {path};
    const bool opened = f.form->files().openChosen();
    const auto table = f.project().table().bytes();
    if (opened) {
      ++accepted;
      if (label->text() != kOpened || !std::equal(table.begin(), table.end(), whole.begin())) break;
    } else {
      ++rejected;
      // Refused: the project is the one before, the new one or the file's last accepted table.
      const bool unchanged = accepted == 0 ? std::ranges::equal(table, fresh.bytes())
                                           : std::equal(table.begin(), table.end(), whole.begin());
      if (!unchanged || f.prompts.messages.size() != static_cast<std::size_t>(rejected)) break;
    }
  }
  stop = true;
  writer.join();
  ::close(fd);
  qInfo("opens accepted %d, rejected %d, while the file was written %d times", accepted, rejected, rewrites.load());
  QCOMPARE(accepted + rejected, 200);
  QVERIFY(rewrites > 0);
  QCOMPARE(f.prompts.messages.size(), static_cast<std::size_t>(rejected));
}

QTEST_MAIN(TestFaultsFiles)
#include "test_faults_files.moc"
