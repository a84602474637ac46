// Port discovery through libudev: every tty with a device behind it, and what udev knows of it;
// no tty is opened.
#include <libudev.h>

#include <algorithm>
#include <memory>

#include "serial/port_discovery.h"

namespace kpx::serial {

namespace {

std::string property(udev_device* device, const char* name) {
  const char* value = udev_device_get_property_value(device, name);
  return value ? value : "";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev's encoded names use "\x20" for a space; the plain ones may be missing.
std::string decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
        hexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The device's model or vendor (`key` is "ID_MODEL" or "ID_VENDOR"): the hardware database's name,
// else the escaped name the device gives, else its plain name with underscores as spaces.
std::string describedName(udev_device* device, const std::string& key) {
  if (auto db = property(device, (key + "_FROM_DATABASE").c_str()); !db.empty()) return db;
  if (auto enc = property(device, (key + "_ENC").c_str()); !enc.empty()) return decoded(enc);
  std::string name = property(device, key.c_str());
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

std::vector<PortInfo> discoverPorts() {
  std::vector<PortInfo> ports;
  std::unique_ptr<udev, decltype(&udev_unref)> context(udev_new(), &udev_unref);
  if (!context) return ports;
  std::unique_ptr<udev_enumerate, decltype(&udev_enumerate_unref)> enumerate(udev_enumerate_new(context.get()),
                                                                           &udev_enumerate_unref);
  if (!enumerate) return ports;
  udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
  udev_enumerate_scan_devices(enumerate.get());
  for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate.get()); entry;
       entry = udev_list_entry_get_next(entry)) {
    std::unique_ptr<udev_device, decltype(&udev_device_unref)> device(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)), &udev_device_unref);
    if (!device) continue;
    const char* node = udev_device_get_devnode(device.get());
    // Virtual terminals, consoles and pseudo-terminals have no device behind them.
    udev_device* parent = udev_device_get_parent(device.get());
    if (!node || !parent) continue;
    PortInfo port;
    port.devicePath = node;
    const char* driver = udev_device_get_driver(parent);
    port.driver = driver ? driver : property(device.get(), "ID_USB_DRIVER");
    // A built-in UART slot is listed whether or not a chip answers behind it; sysfs tells which
    // type the driver found, without opening the port (an open would pulse DTR and RTS on
    // whatever is attached).
    const char* sysname = udev_device_get_sysname(device.get());
    if (sysname && !uartPresent(sysname)) continue;
    port.vendor = describedName(device.get(), "ID_VENDOR");
    port.model = describedName(device.get(), "ID_MODEL");
    port.serialNumber = property(device.get(), "ID_SERIAL_SHORT");
    port.stableName = stableNameFor(port.devicePath);
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.devicePath < b.devicePath; });
  return ports;
}

}  // namespace kpx::serial
