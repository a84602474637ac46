// The line monitor's cut into blocks, their order across ports and their match with the entries.
#include "protocol/line_monitor.h"

#include <algorithm>

#include "serial/wire_time.h"

namespace kpx::protocol {

LineMonitor::LineMonitor(const KeyTable* table) : table_(table) {}

std::size_t LineMonitor::addPort(std::string name, const serial::LineSettings& settings) {
  Port port;
  port.name = std::move(name);
  port.settings = settings;
  ports_.push_back(std::move(port));
  return ports_.size() - 1;
}

void LineMonitor::setGapMs(int gapMs) { gapMs_ = std::clamp(gapMs, kMonitorMinGapMs, kMonitorMaxGapMs); }

std::uint64_t LineMonitor::effectiveGapMs(std::size_t port) const {
  const std::uint64_t floor = serial::wireTimeMs(kMonitorFloorCharacters, ports_[port].settings);
  return std::max(static_cast<std::uint64_t>(gapMs_), floor);
}

void LineMonitor::start(std::uint64_t steadyMs, std::int64_t wallMs) {
  steadyBase_ = steadyMs;
  wallBase_ = wallMs;
  for (Port& p : ports_) {
    p.bytes.clear();
    p.continued = false;
    p.firstMs = p.lastMs = 0;
  }
  closed_.clear();
  out_.clear();
  previousFirstMs_.reset();
  released_ = 0;
}

void LineMonitor::receive(std::size_t port, std::span<const std::uint8_t> bytes, std::span<const std::uint64_t> arrivals) {
  if (port >= ports_.size()) return;
  Port& p = ports_[port];
  const std::uint64_t gap = effectiveGapMs(port);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A byte without a stamp is taken as arrived with the one before it.
    std::uint64_t at = i < arrivals.size() ? arrivals[i] : (i > 0 && i - 1 < arrivals.size() ? arrivals[i - 1] : p.lastMs);
    const bool idle = at > p.lastMs && at - p.lastMs > gap;
    if (!p.bytes.empty() && idle) close(port);
    if (p.bytes.empty()) {
      // After a block cut at the cap, the next byte continues it unless the line fell silent.
      if (p.continued && idle) p.continued = false;
      p.firstMs = std::max(at, p.lastMs);
    }
    at = std::max(at, p.lastMs);
    p.bytes.push_back(bytes[i]);
    p.lastMs = at;
    if (p.bytes.size() == kMonitorBlockCap) {
      close(port);
      p.continued = true;
    }
  }
}

void LineMonitor::close(std::size_t port) {
  Port& p = ports_[port];
  if (p.bytes.empty()) return;
  MonitorBlock block;
  block.port = port;
  block.bytes = std::move(p.bytes);
  p.bytes.clear();
  block.firstArrivalMs = p.firstMs;
  block.wallMs = wallBase_ + static_cast<std::int64_t>(p.firstMs) - static_cast<std::int64_t>(steadyBase_);
  block.continued = p.continued;
  p.continued = false;
  if (table_ != nullptr) block.match = matchEntry(*table_, block.bytes);
  // In order of first arrival, then of port.
  const auto later = std::upper_bound(closed_.begin(), closed_.end(), block, [](const MonitorBlock& a, const MonitorBlock& b) {
    return a.firstArrivalMs != b.firstArrivalMs ? a.firstArrivalMs < b.firstArrivalMs : a.port < b.port;
  });
  closed_.insert(later, std::move(block));
}

void LineMonitor::release(bool all) {
  std::size_t count = 0;
  for (; count < closed_.size(); ++count) {
    const MonitorBlock& b = closed_[count];
    bool heldBack = false;
    for (std::size_t i = 0; !all && i < ports_.size(); ++i) {
      const Port& p = ports_[i];
      if (p.bytes.empty()) continue;
      if (p.firstMs < b.firstArrivalMs || (p.firstMs == b.firstArrivalMs && i < b.port)) heldBack = true;
    }
    if (heldBack) break;
  }
  for (std::size_t i = 0; i < count; ++i) {
    MonitorBlock& b = closed_[i];
    b.spacingMs = previousFirstMs_ && b.firstArrivalMs > *previousFirstMs_ ? b.firstArrivalMs - *previousFirstMs_ : 0;
    previousFirstMs_ = b.firstArrivalMs;
    ++released_;
    out_.push_back(std::move(b));
  }
  closed_.erase(closed_.begin(), closed_.begin() + static_cast<std::ptrdiff_t>(count));
}

std::optional<std::uint64_t> LineMonitor::advance(std::uint64_t nowMs) {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    const Port& p = ports_[i];
    if (!p.bytes.empty() && nowMs > p.lastMs && nowMs - p.lastMs > effectiveGapMs(i)) close(i);
  }
  release(false);
  std::optional<std::uint64_t> due;
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    const Port& p = ports_[i];
    if (p.bytes.empty()) continue;
    const std::uint64_t at = p.lastMs + effectiveGapMs(i) + 1;
    due = due ? std::min(*due, at) : at;
  }
  return due;
}

void LineMonitor::finish() {
  for (std::size_t i = 0; i < ports_.size(); ++i) close(i);
  release(true);
}

std::vector<MonitorBlock> LineMonitor::takeBlocks() {
  std::vector<MonitorBlock> blocks;
  blocks.swap(out_);
  return blocks;
}

std::optional<MonitorMatch> LineMonitor::matchEntry(const KeyTable& table, std::span<const std::uint8_t> block) {
  for (const BlockField field : {BlockField::Tx, BlockField::Rx1, BlockField::Rx2}) {
    const int record = firstMatchingRecord(table, block, field, false, kEntryCount);
    if (record >= 0) return MonitorMatch{static_cast<std::size_t>(record), field};
  }
  return std::nullopt;
}

const char* blockFieldName(BlockField field) {
  switch (field) {
    case BlockField::Tx: return "TX";
    case BlockField::Rx1: return "RX1";
    case BlockField::Rx2: return "RX2";
  }
  return "";
}

const char* blockFieldKey(BlockField field) {
  switch (field) {
    case BlockField::Tx: return "tx";
    case BlockField::Rx1: return "rx1";
    case BlockField::Rx2: return "rx2";
  }
  return "";
}

}  // namespace kpx::protocol
