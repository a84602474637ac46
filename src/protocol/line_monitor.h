// The line monitor: received bytes of one or two ports cut into blocks where the line fell silent,
// each block stamped, named by its port and matched with the project's entries. It only listens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/key_table.h"
#include "protocol/console_match.h"
#include "serial/posix_port.h"

namespace kpx::protocol {

inline constexpr int kMonitorDefaultGapMs = kBlockGapMs;  // the console's own cut
inline constexpr int kMonitorMinGapMs = 1;
inline constexpr int kMonitorMaxGapMs = 10000;
inline constexpr std::size_t kMonitorBlockCap = 4096;
inline constexpr std::size_t kMonitorMaxPorts = 2;
// The floor of the gap in characters: shorter pauses happen between the bytes of one burst.
inline constexpr std::size_t kMonitorFloorCharacters = 2;

// The entry a block equals: its record index 0..62 and the field.
struct MonitorMatch {
  std::size_t record = 0;
  BlockField field = BlockField::Tx;
  bool operator==(const MonitorMatch&) const = default;
};

struct MonitorBlock {
  std::size_t port = 0;              // index of the port as added
  std::vector<std::uint8_t> bytes;   // 1..4096 bytes
  std::uint64_t firstArrivalMs = 0;  // steady clock, as the arrival stamps
  std::int64_t wallMs = 0;           // wall clock of the first byte, ms since 1970
  std::uint64_t spacingMs = 0;       // since the previous block's first byte (any port); 0 for the first
  bool continued = false;            // the rest of a block that reached the cap
  std::optional<MonitorMatch> match;
};

// Blocks come out in the order of their first bytes' arrival, across ports; a port's finished
// block waits while another port's open block began earlier. Blocks are numbered from 0 in the
// order they come out, so a table model can append them as they come (takeBlocks).
class LineMonitor {
 public:
  // The table is matched as stored; nullptr: no project, no matches. It must outlive the monitor.
  explicit LineMonitor(const KeyTable* table = nullptr);

  // A port with its line settings (the gap's floor comes from its rate); returns its index.
  std::size_t addPort(std::string name, const serial::LineSettings& settings);
  std::size_t portCount() const { return ports_.size(); }
  const std::string& portName(std::size_t port) const { return ports_[port].name; }

  // The idle time that ends a block, clamped to 1..10000 ms; each port's effective gap is never
  // less than two characters at its rate.
  void setGapMs(int gapMs);
  int gapMs() const { return gapMs_; }
  std::uint64_t effectiveGapMs(std::size_t port) const;

  // Starts a run: `steadyMs` and `wallMs` are the same instant on the steady and the wall clock,
  // from which each block's wall time is reckoned.
  void start(std::uint64_t steadyMs, std::int64_t wallMs);

  // Bytes received on `port`, each with its arrival (steady ms, not decreasing). Stamps may lie
  // after the time last handed to advance().
  void receive(std::size_t port, std::span<const std::uint8_t> bytes, std::span<const std::uint64_t> arrivals);

  // Closes the blocks whose line has been idle longer than the gap at `nowMs` and releases those
  // that no earlier open block holds back. Returns when a block may close next, nothing while no
  // block is open.
  std::optional<std::uint64_t> advance(std::uint64_t nowMs);

  // Closes every open block as it stands (the end of a run) and releases everything.
  void finish();

  // The blocks released since the last call, in order.
  std::vector<MonitorBlock> takeBlocks();
  // How many blocks were released in this run.
  std::uint64_t releasedCount() const { return released_; }

  // The entry a block equals by the console's rule, TX first, then RX1, then RX2; entries only
  // (records 0..62), never the device settings.
  static std::optional<MonitorMatch> matchEntry(const KeyTable& table, std::span<const std::uint8_t> block);

 private:
  struct Port {
    std::string name;
    serial::LineSettings settings;
    std::vector<std::uint8_t> bytes;  // the open block
    std::uint64_t firstMs = 0;
    std::uint64_t lastMs = 0;
    bool continued = false;          // the open block continues a capped one
  };
  void close(std::size_t port);
  void release(bool all);

  const KeyTable* table_;
  std::vector<Port> ports_;
  int gapMs_ = kMonitorDefaultGapMs;
  std::uint64_t steadyBase_ = 0;
  std::int64_t wallBase_ = 0;
  std::vector<MonitorBlock> closed_;  // finished, not yet released, in order of first arrival
  std::vector<MonitorBlock> out_;
  std::optional<std::uint64_t> previousFirstMs_;
  std::uint64_t released_ = 0;
};

// A field's name in a log: "TX", "RX1", "RX2"; and in JSON: "tx", "rx1", "rx2".
const char* blockFieldName(BlockField field);
const char* blockFieldKey(BlockField field);

}  // namespace kpx::protocol
