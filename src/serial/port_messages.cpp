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
#include "text/ui_text.h"

namespace kpx::serial {

namespace {

// "1200 8N1": a rate and a frame format as the user chose them.
std::string lineText(std::uint32_t rate, const std::array<char, 4>& format) {
  // The format is read up to its first NUL, so its four bytes must hold a terminator: three
  // characters such as "8N1" and then a zero. An all-zero format adds nothing after the space.
  return std::to_string(rate) + " " + std::string(format.data());
}

// Compares in whole numbers, as off / asked <= 3 % without a division. Asked 9600 and held 9800
// gives 200 * 100 = 20000 <= 28800, so it counts as taken; asked 7200 and held 9600 gives 240000 >
// 21600, so it does not. An asked rate of 0 matches only a held 0.
bool rateTaken(const SettingChange& c) {
  // 64 bits, because a 32-bit product would overflow once the difference passes about 42.9
  // million. The larger rate comes first in the subtraction below, since an unsigned difference
  // would wrap.
  const std::uint64_t a = c.askedRate, h = c.takenRate;
  const std::uint64_t off = a > h ? a - h : h - a;
  return off * 100 <= a * kRateTolerancePercent;
}

std::string settingsNotAppliedText(const ChannelMessage& message) {
  const SettingChange& c = message.error.change;
  if (settingsNotTaken(c)) {
    // Only what differs: "8N2, not 7E2", "9600, not 7200", "9600 8N2, not 7200 7E2".
    const bool rate = !rateTaken(c), format = c.takenFormat != c.askedFormat;
    // At least one of the two flags is true here, because settingsNotTaken() is exactly their
    // "or". So when the rate was taken, the format is what differs.
    auto part = [&](std::uint32_t r, const std::array<char, 4>& f) {
      if (rate && format) return lineText(r, f);
      return rate ? std::to_string(r) : std::string(f.data());
    };
    // The held setting fills %2 and the asked one %3; the order of the arguments must follow the
    // text.
    return text::arg(text::translate("PortMessages", "%1：虛擬終端機保留 %2，而非所要求的 %3；線路依另一端的設定運作。"),
                     {message.port, part(c.takenRate, c.takenFormat), part(c.askedRate, c.askedFormat)});
  }
  // Reached when the terminal holds what was asked, also with a rate that is off by no more than
  // the tolerance. Only the asked setting is named.
  return text::arg(text::translate("PortMessages", "連接埠 %1 是虛擬終端機，沒有實體線路：所選的 %2 不會套用到線路上。"),
                   {message.port, lineText(c.askedRate, c.askedFormat)});
}

}  // namespace

std::string channelMessageText(const ChannelMessage& message) {
  switch (message.kind) {
    case ChannelMessageKind::CannotOpen: return text::arg(text::translate("PortMessages", "Can't open %1!"), {message.port});
    case ChannelMessageKind::CannotCreateThread: return text::translate("PortMessages", "Can't Create Watch Thread!");
    case ChannelMessageKind::CannotCreateEvent: return text::translate("PortMessages", "Failed to create event for thread!");
    // The code is printed in decimal as unsigned, so errno 5 gives "<CE-5>".
    case ChannelMessageKind::CommError: return "<CE-" + std::to_string(static_cast<unsigned>(message.error.code)) + ">";
    case ChannelMessageKind::DeviceGone: return deviceGoneText(message.port);
    case ChannelMessageKind::SettingsNotApplied: return settingsNotAppliedText(message);
  }
  // No default case above, so a compiler can warn when a new kind has no text; a value outside the
  // enumeration gives an empty string.
  return {};
}

bool settingsNotTaken(const SettingChange& change) {
  return !rateTaken(change) || change.takenFormat != change.askedFormat;
}

std::optional<std::string> UntakenSettingsNotice::first(const ChannelMessage& message) {
  if (message.kind != ChannelMessageKind::SettingsNotApplied || !settingsNotTaken(message.error.change)) return std::nullopt;
  const SettingChange& c = message.error.change;
  std::string key = message.port;
  // The NULs keep the fields apart. Without them port "COM1" at "1200 8N1" and port "COM11" at
  // "200 8N1" would make the same key.
  key += '\0';
  key += lineText(c.askedRate, c.askedFormat) + '\0' + lineText(c.takenRate, c.takenFormat);
  {
    std::lock_guard lock(mutex_);
    // Looking up and adding are one step under the lock, so of two threads with the same key only
    // one gets the text. The text itself is built after the lock is released.
    if (!told_.insert(std::move(key)).second) return std::nullopt;
  }
  return channelMessageText(message);
}

static std::string owningGroup(const std::string& devicePath) {
  struct stat st {};
  if (::stat(devicePath.c_str(), &st) != 0) return {};
  // The entry belongs to the C library and later calls may overwrite it, so the name is copied at
  // once. A group without a name is given by its number.
  if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
  return std::to_string(st.st_gid);
}

HolderSearch busyPortHolders(const std::string& devicePath, std::chrono::milliseconds limit) {
  HolderSearch search = portHolders(devicePath, limit);
  // Looked up even when the search was cut off, since the lock file can name a holder that the
  // search did not reach. The limit applies to the search alone.
  if (const auto pid = lockFileHolder(devicePath, lockFolder())) {
    const bool listed = std::any_of(search.holders.begin(), search.holders.end(),
                                    [&](const PortHolder& h) { return h.pid == *pid; });
    if (!listed) {
      PortHolder holder;
      holder.pid = *pid;
      // If the process has ended meanwhile, the read fails and the command stays empty; the PID is
      // still reported.
      std::ifstream comm(std::string(kProcRoot) + "/" + std::to_string(*pid) + "/comm");
      std::getline(comm, holder.command);
      search.holders.insert(search.holders.begin(), std::move(holder));
    }
  }
  return search;
}

std::string failureReason(const PortError& error, const std::string& devicePath) {
  // Only Busy pays for the search, which may take up to its time limit.
  if (error.kind == PortErrorKind::Busy) return failureReason(error, devicePath, busyPortHolders(devicePath));
  return failureReason(error, devicePath, HolderSearch{});
}

// Never searches for holders itself, but still looks at the device's group for Permission and at
// the present ports for NotFound. No error gives an empty string.
std::string failureReason(const PortError& error, const std::string& devicePath, const HolderSearch& holders) {
  switch (error.kind) {
    case PortErrorKind::None: return {};
    case PortErrorKind::Permission: {
      std::string group = owningGroup(devicePath);
      // Membership of root would grant far more than the port, so the advice names dialout
      // instead, as it does when the device could not be examined.
      if (group.empty() || group == "root") group = "dialout";
      return text::arg(text::translate("PortMessages", "原因：沒有開啟 %1 的權限（裝置屬於群組 %2）。\n"
                                                       "處理：請執行 sudo usermod -aG %2 $USER 將使用者加入該群組，登出後再登入。"),
                       {devicePath, group});
    }
    case PortErrorKind::Busy: {
      std::string who;
      for (const PortHolder& holder : holders.holders) {
        if (!who.empty()) who += text::translate("PortMessages", "、");
        who += text::arg(text::translate("PortMessages", "%1（PID %2）"), {holder.command, std::to_string(holder.pid)});
      }
      // A port can be busy with no holder found; the text then names no program.
      if (who.empty())
        return text::arg(
            text::translate("PortMessages", "原因：%1 正由其他程式使用中。\n處理：請關閉使用此連接埠的程式後再試。"),
            {devicePath});
      return text::arg(text::translate("PortMessages", "原因：%1 正由其他程式使用中：%2。\n處理：請關閉該程式後再試。"),
                       {devicePath, who});
    }
    case PortErrorKind::NotFound: {
      std::string present;
      for (const PortInfo& port : discoverPorts()) {
        if (!present.empty()) present += text::translate("PortMessages", "、");
        present += port.devicePath;
      }
      if (present.empty())
        return text::arg(text::translate("PortMessages", "原因：找不到裝置 %1（未連接或已拔除）。\n"
                                                         "處理：請接上轉接器後再選擇連接埠；目前沒有偵測到任何連接埠。"),
                         {devicePath});
      return text::arg(text::translate("PortMessages", "原因：找不到裝置 %1（未連接或已拔除）。\n"
                                                       "處理：請接上轉接器，或改選目前的連接埠：%2。"),
                       {devicePath, present});
    }
    case PortErrorKind::NotATty:
      return text::arg(
          text::translate("PortMessages", "原因：%1 不是序列埠裝置。\n處理：請選擇序列埠裝置，例如 /dev/ttyUSB0。"),
          {devicePath});
    case PortErrorKind::UnsupportedSetting:
      return text::arg(text::translate("PortMessages", "原因：%1 不支援所選的傳輸設定。\n"
                                                       "處理：請改用其他鮑率、資料位元、同位檢查或停止位元。"),
                       {devicePath});
    case PortErrorKind::SettingSubstituted:
      return text::arg(text::translate("PortMessages", "原因：%1 的驅動程式沒有採用所選的設定：要求 %2，實際為 %3。\n"
                                                       "處理：請改用此轉接器支援的鮑率與資料格式，或換用其他轉接器。"),
                       {devicePath, lineText(error.change.askedRate, error.change.askedFormat),
                        lineText(error.change.takenRate, error.change.takenFormat)});
    case PortErrorKind::ThreadStart:
      return text::arg(text::translate("PortMessages", "原因：無法啟動接收執行緒（%1）。\n"
                                                       "處理：請關閉其他程式以釋放系統資源後再試。"),
                       {std::strerror(error.code)});
    case PortErrorKind::Io:
      // Leaves the switch for the general text below, which also serves a value outside the
      // enumeration, so every path returns a string.
      break;
  }
  return text::arg(text::translate("PortMessages", "原因：%1 輸入輸出錯誤（%2）。\n"
                                                   "處理：請檢查連接線與轉接器，重新插上後再選擇連接埠。"),
                   {devicePath, std::strerror(error.code)});
}

std::string deviceGoneText(const std::string& portName) {
  return text::arg(text::translate("PortMessages", "連接埠 %1 已中斷連線（轉接器已拔除或裝置已關閉），連接埠已關閉。\n"
                                                   "請重新接上後，在「設定」的 COM 選單中再次選擇連接埠。"),
                   {portName});
}

}  // namespace kpx::serial
