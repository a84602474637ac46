// Writing a file whole: new files and replaced ones get the bytes and the right permissions; a
// target that is not a regular file is refused and left as it was; a write past the file-size
// limit and a folder the user may not write to fail with the system's reason, keep the previous
// file and leave no temporary file.
#include "document/output_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writePlain(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

using kpx::test::TempDir;

// Runs `body` in a child process and gives back what it wrote to the pipe and how it ended.
struct ChildResult {
  int status = -1;
  std::string said;
};
template <typename Body>
ChildResult inChild(Body body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string text = body();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildResult result;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.said.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

}  // namespace

TEST(OutputFile, ANewFileGetsTheBytesAndTheUsualPermissions) {
  TempDir dir;
  const mode_t before = ::umask(022);
  const Bytes bytes{0x00, 0xFF, 0x0A, 0x0D, 0x1A, 'p', 'd', 'f'};
  std::string error;
  ASSERT_TRUE(kpx::output::writeWholeFile((dir.path / "new.pdf").string(), bytes, error)) << error;
  ::umask(before);
  EXPECT_EQ(readAll(dir.path / "new.pdf"), bytes);
  EXPECT_EQ(modeOf(dir.path / "new.pdf"), 0644u);
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"new.pdf"});
  // An empty file is a file too.
  ASSERT_TRUE(kpx::output::writeWholeFile((dir.path / "empty").string(), {}, error)) << error;
  EXPECT_EQ(fs::file_size(dir.path / "empty"), 0u);
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionsUnlessOthersAreAskedFor) {
  TempDir dir;
  const fs::path path = dir.path / "keep.json";
  writePlain(path, "previous, longer than the new contents");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(kpx::output::writeWholeFile(path.string(), bytesOf("new"), error)) << error;
  EXPECT_EQ(readAll(path), bytesOf("new"));
  EXPECT_EQ(modeOf(path), 0640u);
  ASSERT_TRUE(kpx::output::writeWholeFile(path.string(), bytesOf("again"), error, 0600)) << error;
  EXPECT_EQ(readAll(path), bytesOf("again"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"keep.json"});
}

TEST(OutputFile, ALinkToARegularFileReplacesTheFileAndStaysALink) {
  TempDir dir;
  writePlain(dir.path / "real.kpx", "previous");
  fs::create_symlink("real.kpx", dir.path / "link.kpx");
  std::string error;
  ASSERT_TRUE(kpx::output::writeWholeFile((dir.path / "link.kpx").string(), bytesOf("new"), error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.kpx"));
  EXPECT_EQ(fs::read_symlink(dir.path / "link.kpx"), fs::path("real.kpx"));
  EXPECT_EQ(readAll(dir.path / "real.kpx"), bytesOf("new"));
  EXPECT_EQ(entries(dir.path), (std::set<std::string>{"link.kpx", "real.kpx"}));
}

// Each kind of file that is not a regular one, made under the name "target" (and what it points
// to under other names); the reason names the kind.
struct RefusedCase {
  const char* name;
  const char* reason;
  fs::file_type kind;  // what the name still is afterwards (lstat)
};

class OutputFileRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OutputFileRefuses, ATargetThatIsNotARegularFile) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  const fs::path target = dir.path / "target";
  const std::string name = c.name;
  int socketFd = -1;
  if (name == "fifo") {
    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
  } else if (name == "character device") {
    // The numbers of /dev/null under a name of our own: the real one must never be at risk.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    if (::mknod(target.c_str(), S_IFCHR | 0666, null.st_rdev) != 0) GTEST_SKIP() << "mknod needs root";
  } else if (name == "folder") {
    fs::create_directory(target);
    writePlain(target / "inside", "kept");
  } else if (name == "socket") {
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(target.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, target.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  } else if (name == "link to a fifo") {
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0644), 0);
    fs::create_symlink("pipe", target);
  } else if (name == "link to a folder") {
    fs::create_directory(dir.path / "folder");
    fs::create_symlink("folder", target);
  }
  const std::set<std::string> before = entries(dir.path);
  std::string error;
  EXPECT_FALSE(kpx::output::writeWholeFile(target.string(), bytesOf("new contents"), error));
  EXPECT_EQ(error, c.reason);
  EXPECT_EQ(fs::symlink_status(target).type(), c.kind);
  EXPECT_EQ(entries(dir.path), before);
  if (name == "character device") {
    struct stat st {}, null {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_EQ(st.st_rdev, null.st_rdev);
  }
  if (name == "folder") {
    EXPECT_EQ(entries(target), std::set<std::string>{"inside"});
  }
  if (name == "link to a fifo") {
    EXPECT_EQ(fs::symlink_status(dir.path / "pipe").type(), fs::file_type::fifo);
  }
  if (name == "link to a folder") {
    EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
  }
  if (socketFd >= 0) ::close(socketFd);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputFileRefuses,
    ::testing::Values(RefusedCase{"fifo", "不是一般檔案（FIFO）", fs::file_type::fifo},
                      RefusedCase{"character device", "不是一般檔案（字元裝置）", fs::file_type::character},
                      RefusedCase{"folder", "不是一般檔案（資料夾）", fs::file_type::directory},
                      RefusedCase{"socket", "不是一般檔案（通訊端）", fs::file_type::socket},
                      RefusedCase{"link to a fifo", "不是一般檔案（FIFO）", fs::file_type::symlink},
                      RefusedCase{"link to a folder", "不是一般檔案（資料夾）", fs::file_type::symlink}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(OutputFile, PathsThatCannotBeReachedGiveTheSystemsReason) {
  TempDir dir;
  writePlain(dir.path / "file", "previous");
  std::string error;
  EXPECT_FALSE(kpx::output::writeWholeFile((dir.path / "missing" / "x.kpx").string(), bytesOf("x"), error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(kpx::output::writeWholeFile((dir.path / "file" / "x.kpx").string(), bytesOf("x"), error));
  EXPECT_EQ(error, "Not a directory");
  EXPECT_EQ(readAll(dir.path / "file"), bytesOf("previous"));
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"file"});
}

// Past the file-size limit the write fails with EFBIG instead of SIGXFSZ ending the program; the
// previous file keeps every byte and the temporary file goes.
TEST(OutputFile, AFileSizeLimitFailsTheWriteAndKeepsThePreviousFile) {
  TempDir dir;
  const fs::path path = dir.path / "sheet.pdf";
  const std::string previous(3000, 'p');
  writePlain(path, previous);
  const ChildResult child = inChild([&] {
    kpx::output::ignoreFileSizeSignal();
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
    std::string error;
    const bool written = kpx::output::writeWholeFile(path.string(), Bytes(10000, 'n'), error);
    return written ? std::string("written") : error;
  });
  ASSERT_TRUE(WIFEXITED(child.status)) << "ended by signal " << WTERMSIG(child.status);
  EXPECT_EQ(child.said, "File too large");
  EXPECT_EQ(readAll(path), bytesOf(previous));
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"sheet.pdf"});
}

// A folder the user may not write to: an ordinary user (a child that became "nobody") gets the
// folder's reason and nothing is made, the previous file included.
TEST(OutputFile, AFolderTheUserMayNotWriteToGivesItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempDir dir;
  // Reachable by everyone, writable only by its owner (root).
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  writePlain(dir.path / "kept.kpx", "previous");
  ::chmod((dir.path / "kept.kpx").c_str(), 0666);  // the file itself is writable: the folder is not
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  for (const char* name : {"kept.kpx", "new.kpx"}) {
    const ChildResult child = inChild([&] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return std::string("no nobody");
      std::string error;
      const bool written = kpx::output::writeWholeFile((dir.path / name).string(), bytesOf("new"), error);
      return written ? std::string("written") : error;
    });
    EXPECT_EQ(child.said, "Permission denied") << name;
  }
  EXPECT_EQ(readAll(dir.path / "kept.kpx"), bytesOf("previous"));
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"kept.kpx"});
}
