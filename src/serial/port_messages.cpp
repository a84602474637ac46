// Words for the serial layer's errors, shared by the editor and the command line.
#include "serial/port_messages.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "serial/port_claim.h"
#include "serial/port_discovery.h"

namespace kpx::serial {

namespace {

// "1200 8N1": a rate and a frame format as the user chose them.
std::string lineText(std::uint32_t rate, const std::array<char, 4>& format) {
  // The format is read up to its zero byte, so the fourth element must stay 0: '8', 'N', '1', 0
  // gives "8N1". An all-zero format adds nothing after the space.
  return std::to_string(rate) + " " + std::string(format.data());
}

std::string settingsNotAppliedText(const ChannelMessage& message) {
  const SettingChange& c = message.error.change;
  std::string text = "連接埠 " + message.port + " 是虛擬終端機，沒有實體線路：所選的 " +
                     lineText(c.askedRate, c.askedFormat) + " 不會套用到線路上";
  // The bracket appears only when the terminal holds something else: asked 9600 8N1 and held 38400
  // 8N1 adds "38400 8N1", while equal pairs add nothing.
  if (c.takenRate != c.askedRate || c.takenFormat != c.askedFormat)
    text += "（終端機保留 " + lineText(c.takenRate, c.takenFormat) + "）";
  return text + "。";
}

}  // namespace

std::string channelMessageText(const ChannelMessage& message) {
  switch (message.kind) {
    case ChannelMessageKind::CannotOpen: return "Can't open " + message.port + "!";
    case ChannelMessageKind::CannotCreateThread: return "Can't Create Watch Thread!";
    case ChannelMessageKind::CannotCreateEvent: return "Failed to create event for thread!";
    case ChannelMessageKind::CommError: return "<CE-" + std::to_string(static_cast<unsigned>(message.error.code)) + ">";
    case ChannelMessageKind::DeviceGone: return deviceGoneText(message.port);
    case ChannelMessageKind::SettingsNotApplied: return settingsNotAppliedText(message);
  }
  return {};
}

static std::string owningGroup(const std::string& devicePath) {
  struct stat st {};
  // stat follows symbolic links, so a link to a device yields the device's own group. An empty
  // result tells failureReason that the group is unknown.
  if (::stat(devicePath.c_str(), &st) != 0) return {};
  if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
  // A group id with no entry in the group database is given as its number.
  return std::to_string(st.st_gid);
}

HolderSearch busyPortHolders(const std::string& devicePath, std::chrono::milliseconds limit) {
  HolderSearch search = portHolders(devicePath, limit);
  if (const auto pid = lockFileHolder(devicePath, lockFolder())) {
    const bool listed = std::any_of(search.holders.begin(), search.holders.end(),
                                    [&](const PortHolder& h) { return h.pid == *pid; });
    // Compared by PID so that no process is named twice: with 412 in the lock file, a search
    // result of 412 stays as it is, and 977 becomes 412, 977.
    if (!listed) {
      PortHolder holder;
      holder.pid = *pid;
      // The process may end before its comm file is read. The command then stays empty and the
      // holder is still listed by its PID.
      std::ifstream comm(std::string(kProcRoot) + "/" + std::to_string(*pid) + "/comm");
      std::getline(comm, holder.command);
      search.holders.insert(search.holders.begin(), std::move(holder));
    }
  }
  // Whatever else portHolders set, such as cutOff, is passed on unchanged.
  return search;
}

// Only Busy pays for the holder search, which runs on the calling thread. The other kinds ignore
// the holders, so an empty HolderSearch does for them.
std::string failureReason(const PortError& error, const std::string& devicePath) {
  if (error.kind == PortErrorKind::Busy) return failureReason(error, devicePath, busyPortHolders(devicePath));
  return failureReason(error, devicePath, HolderSearch{});
}

std::string failureReason(const PortError& error, const std::string& devicePath, const HolderSearch& holders) {
  switch (error.kind) {
    case PortErrorKind::None: return {};
    case PortErrorKind::Permission: {
      std::string group = owningGroup(devicePath);
      // The advice below puts the user into this group, so root is never suggested; dialout stands
      // in for it and for a group that could not be read.
      if (group.empty() || group == "root") group = "dialout";
      return "原因：沒有開啟 " + devicePath + " 的權限（裝置屬於群組 " + group + "）。\n" +
             "處理：請執行 sudo usermod -aG " + group + " $USER 將使用者加入該群組，登出後再登入。";
    }
    case PortErrorKind::Busy: {
      std::string who;
      for (const PortHolder& holder : holders.holders) {
        if (!who.empty()) who += "、";
        who += holder.command + "（PID " + std::to_string(holder.pid) + "）";
      }
      // With no holder found the port is still reported as in use, only without a name: the kind
      // alone decides that, not the search.
      if (who.empty()) return "原因：" + devicePath + " 正由其他程式使用中。\n處理：請關閉使用此連接埠的程式後再試。";
      return "原因：" + devicePath + " 正由其他程式使用中：" + who + "。\n處理：請關閉該程式後再試。";
    }
    case PortErrorKind::NotFound: {
      std::string present;
      // The ports are looked up at the moment of the message, so the list shows what is plugged in
      // now; discoverPorts returns them sorted by path.
      for (const PortInfo& port : discoverPorts()) {
        if (!present.empty()) present += "、";
        present += port.devicePath;
      }
      return "原因：找不到裝置 " + devicePath + "（未連接或已拔除）。\n" +
             (present.empty() ? std::string("處理：請接上轉接器後再選擇連接埠；目前沒有偵測到任何連接埠。")
                              : "處理：請接上轉接器，或改選目前的連接埠：" + present + "。");
    }
    case PortErrorKind::NotATty:
      return "原因：" + devicePath + " 不是序列埠裝置。\n處理：請選擇序列埠裝置，例如 /dev/ttyUSB0。";
    case PortErrorKind::UnsupportedSetting:
      return "原因：" + devicePath + " 不支援所選的傳輸設定。\n處理：請改用其他鮑率、資料位元、同位檢查或停止位元。";
    case PortErrorKind::SettingSubstituted:
      return "原因：" + devicePath + " 的驅動程式沒有採用所選的設定：要求 " +
             lineText(error.change.askedRate, error.change.askedFormat) + "，實際為 " +
             lineText(error.change.takenRate, error.change.takenFormat) + "。\n" +
             "處理：請改用此轉接器支援的鮑率與資料格式，或換用其他轉接器。";
    case PortErrorKind::ThreadStart:
      return "原因：無法啟動接收執行緒（" + std::string(std::strerror(error.code)) + "）。\n" +
             "處理：請關閉其他程式以釋放系統資源後再試。";
    case PortErrorKind::Io:
      // Leaves the switch for the shared text below, which also serves a value outside the
      // enumerators. There the errno's own words are the only detail.
      break;
  }
  return "原因：" + devicePath + " 輸入輸出錯誤（" + std::string(std::strerror(error.code)) + "）。\n" +
         "處理：請檢查連接線與轉接器，重新插上後再選擇連接埠。";
}

std::string deviceGoneText(const std::string& portName) {
  return "連接埠 " + portName + " 已中斷連線（轉接器已拔除或裝置已關閉），連接埠已關閉。\n" +
         "請重新接上後，在「設定」的 COM 選單中再次選擇連接埠。";
}

}  // namespace kpx::serial
