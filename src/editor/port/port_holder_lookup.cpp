// A detached worker per search: it may outlive the window when an entry of /proc hangs, so it
// reaches back only through a link that the lookup cuts when it goes.
#include "editor/port/port_holder_lookup.h"

#include <QMetaObject>
#include <mutex>
#include <thread>

#include "serial/port_messages.h"

namespace kpx {

struct PortHolderLookup::Link {
  std::mutex mutex;
  PortHolderLookup* owner = nullptr;
};

PortHolderLookup::PortHolderLookup(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) {
  link_->owner = this;
}

PortHolderLookup::~PortHolderLookup() {
  const std::lock_guard<std::mutex> lock(link_->mutex);
  link_->owner = nullptr;
}

void PortHolderLookup::find(const std::string& devicePath, Done done) {
  std::thread worker([link = link_, devicePath, done = std::move(done)]() mutable {
    serial::HolderSearch search = serial::busyPortHolders(devicePath);
    // Held while posting: the owner cannot be destroyed in between. A posted call whose owner is
    // destroyed before it runs is dropped by Qt.
    const std::lock_guard<std::mutex> lock(link->mutex);
    if (!link->owner) return;
    QMetaObject::invokeMethod(
        link->owner, [done = std::move(done), search = std::move(search)] { done(search); }, Qt::QueuedConnection);
  });
  worker.detach();
}

}  // namespace kpx
