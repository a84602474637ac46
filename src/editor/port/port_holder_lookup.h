// The programs that hold a busy port, looked for on a thread of its own and handed back on the
// window's thread: a slow or hung /proc entry never holds up the window.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "serial/port_discovery.h"

namespace kpx {

class PortHolderLookup final : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const serial::HolderSearch&)>;

  explicit PortHolderLookup(QObject* parent = nullptr);
  ~PortHolderLookup() override;

  // Starts the search for `devicePath`'s holders; `done` runs later on this object's thread with
  // what was found, unless this object is gone by then. The worker touches no widget.
  void find(const std::string& devicePath, Done done);

 private:
  struct Link;
  std::shared_ptr<Link> link_;
};

}  // namespace kpx
