// r7b52k-cli's output files as the built program writes them: build -o and sheet -o refuse a
// target that is not a regular file and leave it as it was; a sheet past the file-size limit fails
// with its reason and the previous PDF keeps every byte; /dev/full as standard output fails with
// its reason; an ordinary user in a folder only root may write to gets the folder's reason. No Qt
// message reaches standard error, with or without XDG_RUNTIME_DIR.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kpx::test::ChildProcess;

const std::string kDoorJson = KPX_TEST_DATA "/door.json";
const std::string kDoorProject = KPX_TEST_DATA "/door.kpx";
// The system's reasons in their C texts, whatever the machine's locale.
const std::vector<std::string> kCLocale = {"LC_ALL=C.UTF-8"};

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

using kpx::test::TempDir;

ChildProcess::Options pipes(std::vector<std::string> environment = kCLocale) {
  return {.environment = std::move(environment), .errors = ChildProcess::Errors::Piped};
}

// The command run by a /bin/sh `script` ("$0" the program, "$@" its arguments) for a ulimit or a
// redirection, without XDG_RUNTIME_DIR as under cron or ssh.
std::vector<std::string> throughShell(const std::string& script, std::vector<std::string> command) {
  std::vector<std::string> arguments{"-u", "XDG_RUNTIME_DIR", "/bin/sh", "-c", script, KPX_CLI};
  arguments.insert(arguments.end(), command.begin(), command.end());
  return arguments;
}

// Each kind of target that is not a regular file, under the name "target" in a folder of its own.
struct RefusedCase {
  const char* name;
  const char* kind;  // how the message names it
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CliRefusesTarget : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CliRefusesTarget, BuildAndSheetLeaveItAsItWas) {
  const RefusedCase& c = GetParam();
  const std::string name = c.name;
  TempDir dir;
  const fs::path target = dir.path / "target";
  dev_t device = 0;
  if (name == "fifo") {
    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
  } else if (name == "character device") {
    // /dev/null's numbers under a name of our own: a broken build must not replace the real one.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    device = null.st_rdev;
    if (::mknod(target.c_str(), S_IFCHR | 0666, device) != 0) GTEST_SKIP() << "mknod needs root";
  } else if (name == "folder") {
    fs::create_directory(target);
    std::ofstream(target / "inside") << "kept";
  } else if (name == "link to a fifo") {
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0644), 0);
    fs::create_symlink("pipe", target);
  }
  const std::set<std::string> before = entries(dir.path);
  const fs::file_type kindBefore = fs::symlink_status(target).type();
  const auto unchanged = [&] {
    EXPECT_EQ(entries(dir.path), before);
    EXPECT_EQ(fs::symlink_status(target).type(), kindBefore);
    if (name == "character device") {
      struct stat st {};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_rdev, device);
    }
    if (name == "folder") {
      EXPECT_EQ(entries(target), std::set<std::string>{"inside"});
      EXPECT_EQ(readAll(target / "inside"), "kept");
    }
    if (name == "link to a fifo") {
      EXPECT_EQ(fs::symlink_status(dir.path / "pipe").type(), fs::file_type::fifo);
    }
  };

  ChildProcess build(KPX_CLI, {"build", kDoorJson, "-o", target.string()}, pipes());
  ASSERT_TRUE(build.started());
  EXPECT_EQ(build.waitForExit(), 9) << build.text();
  EXPECT_EQ(build.standardError(), target.string() + ": cannot be written: 不是一般檔案（" + c.kind + "）\n");
  EXPECT_EQ(build.standardOutput(), "");
  unchanged();

  ChildProcess sheet(KPX_CLI, {"sheet", kDoorProject, "-o", target.string()}, pipes());
  ASSERT_TRUE(sheet.started());
  EXPECT_EQ(sheet.waitForExit(), 9) << sheet.text();
  EXPECT_EQ(sheet.standardError(), target.string() + ": cannot be written: 不是一般檔案（" + c.kind + "）\n");
  unchanged();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliRefusesTarget,
                         ::testing::Values(RefusedCase{"fifo", "FIFO"}, RefusedCase{"character device", "字元裝置"},
                                           RefusedCase{"folder", "資料夾"}, RefusedCase{"link to a fifo", "FIFO"}),
                         [](const auto& info) {
                           std::string text = info.param.name;
                           for (char& ch : text)
                             if (ch == ' ') ch = '_';
                           return text;
                         });

// The sheet without XDG_RUNTIME_DIR prints nothing on standard error and leaves nothing in the
// temporary folder; then, over that PDF under a file-size limit, it fails with the reason and the
// PDF keeps every byte.
TEST(CliSheet, AFileSizeLimitFailsWithItsReasonAndKeepsThePreviousPdf) {
  TempDir dir;
  fs::create_directory(dir.path / "tmp");
  const fs::path pdf = dir.path / "door.pdf";
  const std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "TMPDIR=" + (dir.path / "tmp").string()};
  ChildProcess first("/usr/bin/env", throughShell("exec \"$0\" \"$@\"", {"sheet", kDoorProject, "-o", pdf.string()}),
                     pipes(environment));
  ASSERT_TRUE(first.started());
  ASSERT_EQ(first.waitForExit(), 0) << first.text();
  EXPECT_EQ(first.standardError(), "");
  const std::string previous = readAll(pdf);
  ASSERT_EQ(previous.substr(0, 5), "%PDF-");
  ASSERT_GT(previous.size(), 8192u);
  // The private runtime folder went with the command.
  EXPECT_TRUE(fs::is_empty(dir.path / "tmp"));

  // ulimit -f counts 512-byte blocks in sh: 8 of them are well below the sheet.
  ChildProcess limited("/usr/bin/env",
                       throughShell("ulimit -f 8 && exec \"$0\" \"$@\"", {"sheet", kDoorProject, "-o", pdf.string()}),
                       pipes(environment));
  ASSERT_TRUE(limited.started());
  EXPECT_EQ(limited.waitForExit(), 9) << limited.text();
  EXPECT_EQ(limited.standardError(), pdf.string() + ": cannot be written: File too large\n");
  EXPECT_EQ(readAll(pdf), previous);
  EXPECT_EQ(entries(dir.path), (std::set<std::string>{"door.pdf", "tmp"}));
  EXPECT_TRUE(fs::is_empty(dir.path / "tmp"));
}

// Standard output on /dev/full: the command fails with exit 11 and the reason.
TEST(CliStandardOutput, AFullDeviceFailsWithItsReason) {
  const std::vector<std::vector<std::string>> commands = {{"dump", kDoorProject}, {"build", kDoorJson, "-o", "-"}};
  for (const auto& command : commands) {
    ChildProcess cli("/usr/bin/env", throughShell("exec \"$0\" \"$@\" > /dev/full", command), pipes());
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), 11) << command.front() << ": " << cli.text();
    EXPECT_EQ(cli.standardError(), "r7b52k-cli: standard output could not be written: No space left on device\n")
        << command.front();
  }
}

// An ordinary user (the test, as root, starts the command as "nobody") in a folder only root may
// write to: the folder's reason, the previous file as it was, nothing new in the folder.
TEST(CliBuild, AFolderTheUserMayNotWriteToGivesItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting the command as another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempDir dir;
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  const fs::path json = dir.path / "door.json";
  fs::copy_file(kDoorJson, json);
  fs::permissions(json, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const fs::path kept = dir.path / "kept.kpx";
  std::ofstream(kept, std::ios::binary) << "previous";
  fs::permissions(kept, fs::perms::all);  // the file may be written: the folder may not
  const std::set<std::string> before = entries(dir.path);
  for (const fs::path& target : {kept, dir.path / "new.kpx"}) {
    ChildProcess::Options options = pipes();
    options.user = ChildProcess::User{nobody->pw_uid, nobody->pw_gid};
    ChildProcess cli(KPX_CLI, {"build", json.string(), "-o", target.string()}, options);
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), 9) << cli.text();
    EXPECT_EQ(cli.standardError(), target.string() + ": cannot be written: Permission denied\n");
  }
  EXPECT_EQ(readAll(kept), "previous");
  EXPECT_EQ(entries(dir.path), before);
}

}  // namespace
