// r7b52k-cli: load a project into the device without the editor window, or print it as JSON.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "document/cell_rules.h"
#include "document/editor_state.h"
#include "document/project_file.h"
#include "project_json.h"
#include "protocol/load_engine.h"
#include "serial/serial_channel.h"

namespace {

// Exit codes, one per kind of outcome.
enum Exit : int {
  kSuccess = 0,
  kUsage = 2,
  kBadFile = 3,
  kPortError = 4,
  kNoAnswer = 5,
  kWrongIdentity = 6,
  kRefused = 7,
};

int usage(std::FILE* out = stderr) {
  std::fprintf(out,
               "usage: r7b52k-cli load FILE.kpx --port DEVICE\n"
               "       r7b52k-cli dump FILE.kpx\n"
               "       r7b52k-cli --help | --version\n"
               "Exit codes: 0 loaded, 2 usage, 3 unreadable or rejected file, 4 port error,\n"
               "            5 no answer, 6 wrong identity, 7 refused by the device\n");
  return kUsage;
}

// Reads and checks a project file the way the editor's open does.
bool readProject(const std::string& path, kpx::KeyTable& table, kpx::project::Decoded& decoded) {
  std::vector<std::uint8_t> bytes;
  if (kpx::project::readFileHead(path, bytes) != kpx::project::ReadStatus::Ok) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  decoded = kpx::project::decode(bytes, table);
  if (!kpx::project::accepted(decoded, kpx::buildModelTag())) {
    std::fprintf(stderr, "%s: 版本錯誤，請檢查檔案版本。 (not a project file of this model)\n", path.c_str());
    return false;
  }
  return true;
}

std::uint8_t low8(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

int load(const std::string& path, const std::string& device) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;

  kpx::serial::SerialChannel channel;
  std::string portMessage;
  channel.setMessageSink([&](const kpx::serial::ChannelMessage& m) { portMessage = m.text; });
  if (!channel.open(device, device, kpx::serial::LineSettings{19200, 8, 0, 0, 0})) {
    std::fprintf(stderr, "%s\n", portMessage.empty() ? ("Can't open " + device + "!").c_str() : portMessage.c_str());
    return kPortError;
  }

  const kpx::protocol::WriteValues values{low8(decoded.block.onValue1), low8(decoded.block.offValue),
                                          low8(decoded.block.onValue2), decoded.advancedFlag == 1};
  kpx::protocol::LoadEngine engine(channel, table, std::string(kpx::kDeviceIdentity), values);
  // The channel stamps received bytes on the steady clock in milliseconds; the engine runs on it too.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point origin{};
  auto now = [] { return kpx::serial::monotonicMs(); };
  std::printf("硬體設備連線中...\n");
  std::fflush(stdout);
  engine.start(now());
  int shown = -1;
  const bool interactive = ::isatty(STDOUT_FILENO) != 0;
  while (auto due = engine.advance(now())) {
    if (engine.phase() == kpx::protocol::LoadPhase::Download && engine.currentRecord() != shown) {
      shown = engine.currentRecord();
      // On a terminal one line counts up; into a file or pipe every eighth record gets a line.
      if (interactive)
        std::printf("\r載入中... record %d of 64", shown + 1);
      else if (shown % 8 == 0)
        std::printf("載入中... record %d of 64\n", shown + 1);
      std::fflush(stdout);
    }
    std::this_thread::sleep_until(origin + std::chrono::milliseconds(*due));
  }
  if (shown >= 0 && interactive) std::printf("\n");
  channel.close();
  switch (engine.outcome()) {
    case kpx::protocol::LoadOutcome::Success:
      std::printf("載入成功\n");
      return kSuccess;
    case kpx::protocol::LoadOutcome::WrongIdentity:
      std::printf("版本錯誤!!\n");
      return kWrongIdentity;
    case kpx::protocol::LoadOutcome::Refused:
      std::printf("載入失敗!! (record %d refused twice)\n", engine.currentRecord() + 1);
      return kRefused;
    default:
      std::printf("介面設備無回應 (no answer%s)\n",
                  shown >= 0 ? (" to record " + std::to_string(shown + 1)).c_str() : " to the identity request");
      return kNoAnswer;
  }
}

int dump(const std::string& path) {
  kpx::KeyTable table;
  kpx::project::Decoded decoded;
  if (!readProject(path, table, decoded)) return kBadFile;
  std::fputs(kpx::cli::projectJson(table, decoded).c_str(), stdout);
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return kSuccess;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
    std::printf("r7b52k-cli %s\n", KPX_VERSION);
    return kSuccess;
  }
  if (argc >= 3 && std::strcmp(argv[1], "dump") == 0 && argc == 3) return dump(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "load") == 0 && std::strcmp(argv[3], "--port") == 0) return load(argv[2], argv[4]);
  return usage();
}
