// Port names and reasons: labels, stable names through a by-id folder, remembering, the error
// kinds and reason texts for real failing opens, UARTs from sysfs and holders from /proc.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pty_pair.h"
#include "text/json_text.h"
#include "serial/port_discovery.h"
#include "serial/port_messages.h"
#include "serial/posix_port.h"

namespace fs = std::filesystem;
using kpx::serial::PortErrorKind;
using kpx::serial::PortInfo;

namespace {

// A folder of its own that stands in for /dev/serial/by-id.
struct TempFolder {
  fs::path path;
  TempFolder() {
    char pattern[] = "/tmp/kpx-by-id-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(PortLabel, ShortNameWithWhatTheDeviceIs) {
  struct Case {
    PortInfo port;
    const char* label;
  };
  const Case cases[] = {
      {{"/dev/ttyUSB0", "", "FTDI", "FT232R USB UART", "A50285BI", "ftdi_sio"}, "ttyUSB0 \u2014 FT232R USB UART (A50285BI)"},
      {{"/dev/ttyACM1", "", "Arduino", "", "", "cdc_acm"}, "ttyACM1 \u2014 Arduino"},
      {{"/dev/ttyUSB3", "", "", "", "0001", "cp210x"}, "ttyUSB3 \u2014 0001"},
      {{"/dev/ttyS0", "", "", "", "", "serial8250"}, "ttyS0"},
  };
  for (const Case& c : cases) EXPECT_EQ(kpx::serial::portLabel(c.port), c.label) << c.port.devicePath;
}

// Control characters escaped, everything else (UTF-8 included) passed through as it is.
TEST(JsonString, EscapesControlCharactersOnly) {
  EXPECT_EQ(kpx::serial::jsonString("a\r\t\x01\x1f b"), "\"a\\r\\t\\u0001\\u001f b\"");
  EXPECT_EQ(kpx::serial::jsonString("\xe9\x8d\xb5 \x7f"), "\"\xe9\x8d\xb5 \x7f\"");
  EXPECT_EQ(kpx::serial::jsonString(""), "\"\"");
}

// Text for a terminal: C0 controls, DEL and C1 controls as \xNN; UTF-8, the backslash and the rest
// as they are.
TEST(PrintableText, EscapesControlCharactersForATerminal) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain \xe6\x8a\x95\xe5\xbd\xb1", "plain \xe6\x8a\x95\xe5\xbd\xb1"},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
      {"\x1f \x20", "\\x1f  "},
      {"\x7e\x7f", "~\\x7f"},
      {"\xc2\x80|\xc2\x9b|\xc2\x9f|\xc2\xa0", "\\x80|\\x9b|\\x9f|\xc2\xa0"},  // U+0080, U+009B, U+009F; U+00A0 stays
      {"back\\slash \\x1b", "back\\slash \\x1b"},
  };
  for (const auto& c : cases) EXPECT_EQ(kpx::serial::printableText(c.in), c.out) << c.in;
  EXPECT_EQ(kpx::serial::printableText(std::string_view("a\0b", 3)), "a\\x00b");
}

TEST(PortLabel, JsonListsEveryFieldEscaped) {
  const std::vector<PortInfo> ports{{"/dev/ttyUSB0", "/dev/serial/by-id/usb-X", "FT\"DI", "M\\1", "S\n", "ftdi_sio"},
                                    {"/dev/ttyS0", "", "", "", "", ""}};
  EXPECT_EQ(kpx::serial::portsJson(ports),
            "[\n  {\"format\": \"r7b52k-ports\", \"format_version\": 1, \"device\": \"/dev/ttyUSB0\", \"name\": \"ttyUSB0\", "
            "\"stable_name\": \"/dev/serial/by-id/usb-X\", "
            "\"vendor\": \"FT\\\"DI\", \"model\": \"M\\\\1\", \"serial\": \"S\\n\", \"driver\": \"ftdi_sio\", "
            "\"label\": \"ttyUSB0 \u2014 M\\\\1 (S\\n)\"},\n"
            "  {\"format\": \"r7b52k-ports\", \"format_version\": 1, \"device\": \"/dev/ttyS0\", \"name\": \"ttyS0\", "
            "\"stable_name\": null, \"vendor\": null, \"model\": null, \"serial\": null, \"driver\": null, "
            "\"label\": \"ttyS0\"}\n]\n");
  EXPECT_EQ(kpx::serial::portsJson({}), "[]\n");
}

// The adapter is found by its by-id name, and found again after it came back as another tty.
TEST(StableName, ResolvedThroughTheFolderAndFoundAgainUnderAnotherNode) {
  kpx::test::PtyPair first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  TempFolder byId;
  const std::string name = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  fs::create_symlink(first.slavePath(), byId / name);
  fs::create_symlink(second.slavePath(), byId / "usb-Other_Adapter_0001-if00-port0");

  EXPECT_EQ(kpx::serial::stableNameFor(first.slavePath(), byId.path), byId / name);
  EXPECT_EQ(kpx::serial::rememberedName(first.slavePath(), byId.path), byId / name);
  EXPECT_EQ(kpx::serial::resolvePortName(name, byId.path), byId / name);
  EXPECT_EQ(kpx::serial::resolvePortName(byId / name, byId.path), byId / name);
  EXPECT_EQ(kpx::serial::resolvePortName(first.slavePath(), byId.path), first.slavePath());

  // Unplugged: the link is gone, the name resolves to nothing.
  fs::remove(byId / name);
  EXPECT_EQ(kpx::serial::resolvePortName(name, byId.path), std::nullopt);
  // Plugged back in, now behind the other node: the remembered name leads to it.
  kpx::test::PtyPair third;
  ASSERT_TRUE(third.ok());
  fs::create_symlink(third.slavePath(), byId / name);
  const auto again = kpx::serial::resolvePortName(name, byId.path);
  ASSERT_TRUE(again);
  EXPECT_EQ(fs::canonical(*again), fs::canonical(third.slavePath()));
  kpx::serial::PosixPort port;
  EXPECT_TRUE(port.open(*again));

  // A device without a stable name is remembered by its path.
  kpx::test::PtyPair plain;
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(kpx::serial::stableNameFor(plain.slavePath(), byId.path), "");
  EXPECT_EQ(kpx::serial::rememberedName(plain.slavePath(), byId.path), plain.slavePath());
}

TEST(StableName, ComNamesFollowTheirEnvironmentVariable) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TempFolder byId;
  ::setenv("KPX_COM4", pty.slavePath().c_str(), 1);
  EXPECT_EQ(kpx::serial::resolvePortName("COM4", byId.path), pty.slavePath());
  ::setenv("KPX_COM4", (byId / "absent").c_str(), 1);
  EXPECT_EQ(kpx::serial::resolvePortName("COM4", byId.path), std::nullopt);
  ::unsetenv("KPX_COM4");
  EXPECT_EQ(kpx::serial::resolvePortName("COM9x", byId.path), std::nullopt);
  EXPECT_EQ(kpx::serial::resolvePortName("", byId.path), std::nullopt);
}

TEST(PortErrors, ErrnoToKind) {
  const std::pair<int, PortErrorKind> table[] = {
      {0, PortErrorKind::None},          {ENOENT, PortErrorKind::NotFound},  {ENODEV, PortErrorKind::NotFound},
      {ENXIO, PortErrorKind::NotFound},  {EACCES, PortErrorKind::Permission}, {EPERM, PortErrorKind::Permission},
      {ENOTTY, PortErrorKind::NotATty},  {EBUSY, PortErrorKind::Busy},       {EINVAL, PortErrorKind::UnsupportedSetting},
      {EIO, PortErrorKind::Io},          {EAGAIN, PortErrorKind::ThreadStart},
  };
  for (auto [code, kind] : table) {
    EXPECT_EQ(kpx::serial::errorKindFromErrno(code), kind) << code;
    EXPECT_EQ(kpx::serial::errorFromErrno(code).code, code);
  }
}

// What opening real things gives, and the reason each reads as.
TEST(PortErrors, OpeningRealFilesGivesEachKindAndItsReason) {
  TempFolder folder;
  const std::string regular = folder / "project.kpx";
  std::ofstream(regular) << "not a tty";
  const std::string missing = folder / "ttyUSB9";
  kpx::test::PtyPair held;
  ASSERT_TRUE(held.ok());
  kpx::serial::PosixPort holder;  // claims the tty, as the editor or the command line does
  ASSERT_TRUE(holder.open(held.slavePath()));

  struct Case {
    std::string path;
    PortErrorKind kind;
    int code;
    std::vector<std::string> reasonParts;
  };
  const Case cases[] = {
      {missing, PortErrorKind::NotFound, ENOENT, {"原因：找不到裝置 " + missing, "處理："}},
      {regular, PortErrorKind::NotATty, ENOTTY, {"原因：" + regular + " 不是序列埠裝置", "處理："}},
      {"/dev/null", PortErrorKind::NotATty, ENOTTY, {"不是序列埠裝置"}},
      // The holder is this test program, named as /proc shows it.
      {held.slavePath(), PortErrorKind::Busy, EBUSY, {"正由其他程式使用中", "PID " + std::to_string(::getpid())}},
  };
  for (const Case& c : cases) {
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.error.kind, c.kind) << c.path;
    EXPECT_EQ(opened.error.code, c.code) << c.path;
    const std::string reason = kpx::serial::failureReason(opened.error, c.path);
    for (const std::string& part : c.reasonParts) EXPECT_TRUE(contains(reason, part)) << reason;
  }
  holder.close();
  kpx::serial::PosixPort port;
  EXPECT_TRUE(port.open(held.slavePath())) << "released, the tty opens again";
}

TEST(PortErrors, NoPermissionNamesTheGroupAndTheCommand) {
  TempFolder folder;
  const std::string device = folder / "ttyUSB0";
  std::ofstream(device) << "";
  ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
  // The reason names the group that owns the device, and falls back to dialout for root's group.
  // Root can give the file any group; another user keeps its own, so both runs see a real name.
  const group* dialout = ::getgrnam("dialout");
  if (::geteuid() == 0 && dialout) {
    ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
  }
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  const group* owner = ::getgrgid(st.st_gid);
  ASSERT_NE(owner, nullptr);
  const std::string expected = std::string(owner->gr_name) == "root" ? "dialout" : owner->gr_name;
  std::string reason = kpx::serial::failureReason({PortErrorKind::Permission, EACCES}, device);
  EXPECT_TRUE(contains(reason, "原因：沒有開啟 " + device + " 的權限（裝置屬於群組 " + expected + "）")) << reason;
  EXPECT_TRUE(contains(reason, "sudo usermod -aG " + expected + " $USER")) << reason;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(device.c_str(), 0, 0), 0);
    reason = kpx::serial::failureReason({PortErrorKind::Permission, EACCES}, device);
    EXPECT_TRUE(contains(reason, "（裝置屬於群組 dialout）")) << reason;
  }

  // The open of a serial device without permission bits is refused with EACCES. Root opens it
  // all the same, so as root the open runs in a child that became an ordinary user.
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const std::string tty = pty.slavePath();
  ASSERT_EQ(::chmod(tty.c_str(), 0000), 0);
  auto openAsIs = [&] {
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(tty);
    return opened ? 0 : (opened.error.kind == PortErrorKind::Permission ? opened.error.code : -1);
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(openAsIs(), EACCES);
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
      ::_exit(100);
    ::_exit(openAsIs() == EACCES ? 0 : 101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100: could not become nobody, 101: the open was not refused with EACCES";
}

TEST(ChannelMessages, TheChannelsOwnTexts) {
  using kpx::serial::ChannelMessageKind;
  EXPECT_EQ(kpx::serial::channelMessageText({ChannelMessageKind::CannotOpen, {PortErrorKind::NotFound, ENOENT}, "COM5 (/dev/ttyS4)"}),
            "Can't open COM5 (/dev/ttyS4)!");
  EXPECT_EQ(kpx::serial::channelMessageText({ChannelMessageKind::CommError, {PortErrorKind::Io, EIO}, "COM1"}), "<CE-5>");
  EXPECT_EQ(kpx::serial::channelMessageText({ChannelMessageKind::CannotCreateThread, {PortErrorKind::ThreadStart, EAGAIN}, "COM1"}),
            "Can't Create Watch Thread!");
}

namespace {

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace

// UART slots are judged from what sysfs says of them; no tty of the tree exists, so nothing could
// have been opened to find out.
TEST(SysfsPorts, UartsWithARealTypeListedEmptySlotsLeftOut) {
  TempFolder sys;
  const fs::path tty = sys.path / "class" / "tty";
  const fs::path drivers = sys.path / "bus" / "platform" / "drivers";
  fs::create_directories(drivers / "serial8250");
  fs::create_directories(drivers / "ftdi_sio");
  struct Slot {
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;
    const char* driver;  // nullptr: no device behind the tty
  };
  const Slot slots[] = {
      {"ttyKPX0", {{"type", "4\n"}, {"port", "0x3F8\n"}}, "serial8250"},         // a 16550A
      {"ttyKPX1", {{"type", "0\n"}, {"port", "0x2F8\n"}}, "serial8250"},         // the driver found no chip
      {"ttyKPX2", {{"port", "0x0\n"}, {"iomem_base", "0x0\n"}}, "serial8250"},   // no type, no address
      {"ttyKPX3", {{"port", "0x2E8\n"}}, "serial8250"},                          // no type, an I/O port
      {"ttyKPXUSB0", {}, "ftdi_sio"},                                             // no UART slot
      {"tty7", {}, nullptr},                                                      // a virtual terminal
      {"ptmx", {}, nullptr},
  };
  for (const Slot& slot : slots) {
    fs::create_directories(tty / slot.name);
    for (const auto& [name, value] : slot.attributes) writeText(tty / slot.name / name, value);
    if (slot.driver) {
      fs::create_directories(tty / slot.name / "device");
      fs::create_directory_symlink(drivers / slot.driver, tty / slot.name / "device" / "driver");
    }
  }
  const std::pair<const char*, bool> present[] = {
      {"ttyKPX0", true}, {"ttyKPX1", false}, {"ttyKPX2", false}, {"ttyKPX3", true},
      {"ttyKPXUSB0", true}, {"ttyKPX9", true},  // sysfs knows nothing of it: an open will tell
  };
  for (const auto& [name, expected] : present) EXPECT_EQ(kpx::serial::uartPresent(name, sys.path), expected) << name;

  const std::vector<PortInfo> ports = kpx::serial::sysfsPorts(sys.path);
  ASSERT_EQ(ports.size(), 3u);
  const std::pair<const char*, const char*> listed[] = {
      {"/dev/ttyKPX0", "serial8250"}, {"/dev/ttyKPX3", "serial8250"}, {"/dev/ttyKPXUSB0", "ftdi_sio"}};
  for (std::size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i].devicePath, listed[i].first);
    EXPECT_EQ(ports[i].driver, listed[i].second);
  }
  EXPECT_TRUE(kpx::serial::sysfsPorts((sys / "absent")).empty());
}

// Holders from a /proc tree of the test's own: the process at the far end of the pseudo-terminal
// (its master, tty-index the slave's number) is the device side, unless it holds the flock.
TEST(PortHolders, FromAProcTreeWithTheFarEndLeftOutAndATimeLimit) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const std::string device = fs::canonical(pty.slavePath()).string();
  const std::string index = device.substr(std::string("/dev/pts/").size());
  const std::string otherIndex = std::to_string(std::stoi(index) + 1000);
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  char lockedFile[64];
  std::snprintf(lockedFile, sizeof lockedFile, "%02x:%02x:%lu", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));

  TempFolder proc;
  struct Fd {
    const char* number;
    std::string target;
    std::string ttyIndex;  // for a pty master
  };
  struct Process {
    const char* pid;
    const char* command;
    std::vector<Fd> fds;
  };
  const Process processes[] = {
      {"100", "r7b52k-editor", {{"0", "/dev/null", ""}, {"7", device, ""}}},
      {"200", "r7b52k-sim", {{"4", "/dev/ptmx", index}, {"5", device, ""}}},        // the far end
      {"250", "old-sim", {{"4", "/dev/pts/ptmx", index}, {"5", device, ""}}},       // the same, other name
      {"300", "other-sim", {{"4", "/dev/ptmx", otherIndex}, {"5", device, ""}}},    // another line's far end
      {"400", "bash", {{"0", "/dev/pts/999999", ""}}},
      {"500", "far-end-only", {{"3", "/dev/ptmx", index}}},
      {"600", "claimant", {{"3", "/dev/ptmx", index}, {"4", device, ""}}},         // holds the flock too
  };
  for (const Process& p : processes) {
    writeText(proc.path / p.pid / "comm", std::string(p.command) + "\n");
    fs::create_directories(proc.path / p.pid / "fd");
    for (const Fd& fd : p.fds) {
      fs::create_symlink(fd.target, proc.path / p.pid / "fd" / fd.number);
      writeText(proc.path / p.pid / "fdinfo" / fd.number,
                "pos:\t0\nflags:\t0100002\nmnt_id:\t25\n" + (fd.ttyIndex.empty() ? "" : "tty-index:\t" + fd.ttyIndex + "\n"));
    }
  }
  fs::create_directories(proc.path / "sys" / "fd");  // not a process
  fs::create_directory_symlink(proc.path / "100", proc.path / "self");
  writeText(proc.path / "locks", std::string("1: POSIX  ADVISORY  WRITE 300 ") + lockedFile + " 0 EOF\n" +
                                     "2: FLOCK  ADVISORY  WRITE 600 " + lockedFile + " 0 EOF\n" +
                                     "2: -> FLOCK  ADVISORY  WRITE 200 " + lockedFile + " 0 EOF\n" +
                                     "3: FLOCK  ADVISORY  WRITE 250 00:00:1 0 EOF\n");

  const kpx::serial::HolderSearch found = kpx::serial::portHolders(pty.slavePath(), std::chrono::seconds(60), proc.path);
  EXPECT_FALSE(found.cutOff);
  std::vector<std::pair<int, std::string>> holders;
  for (const auto& h : found.holders) holders.emplace_back(h.pid, h.command);
  EXPECT_EQ(holders, (std::vector<std::pair<int, std::string>>{{100, "r7b52k-editor"}, {300, "other-sim"}, {600, "claimant"}}));

  // No time at all: cut off before the first process, nothing found.
  const kpx::serial::HolderSearch hurried = kpx::serial::portHolders(pty.slavePath(), std::chrono::milliseconds(0), proc.path);
  EXPECT_TRUE(hurried.cutOff);
  EXPECT_TRUE(hurried.holders.empty());
  // A tree that cannot be read is no holder and no time-out.
  const kpx::serial::HolderSearch none = kpx::serial::portHolders(pty.slavePath(), std::chrono::seconds(60), proc / "absent");
  EXPECT_FALSE(none.cutOff);
  EXPECT_TRUE(none.holders.empty());
}
