// A stand-in for the keypad on a serial line: answers the load's frames, keeps the records it
// received, records everything else, and can misbehave on purpose for tests.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/key_table.h"
#include "frame_parser.h"
#include "serial/posix_port.h"

namespace kpx::sim {

inline constexpr std::size_t kStoredRecordSize = 110;  // frame bytes 6..115: record bytes 2..111
inline constexpr std::size_t kRecordSlots = 64;
inline constexpr std::string_view kSimulatedIdentity = "KSV R-7B52";

struct Faults {
  bool noAnswer = false;          // answers nothing at all
  bool wrongIdentity = false;     // answers the identity request with another model's identity
  int identityReplyLength = 22;   // 1..22 bytes of the device block
  int refuseRecord = -1;          // answer "NG" to this record ...
  int refuseTimes = 0;            // ... this many times (1 or 2)
  bool answerEarly = false;       // acknowledge at once, inside the editor's 30 ms pause
  bool answerLate = false;        // acknowledge after 1100 ms
  int dropAfterRecords = -1;      // leave the line after acknowledging this many records
  bool garbageBeforeIdentity = false;     // noise right after the identity request, before the block
  bool garbageBeforeAcknowledge = false;  // noise right after each record frame, before "OK"
};

inline constexpr int kDefaultAcknowledgeDelayMs = 100;
inline constexpr std::uint32_t kDefaultBaud = 19200;

struct SimulatorOptions {
  std::string identity{kSimulatedIdentity};
  // The line: its rate and frame format (codes as the editor's: parity 0 none, 1 odd, 2 even; stop
  // bits 0 one, 2 two). What is sent is paced at it, and a frame counts as received only once its
  // time on this line has passed since its first byte came, however fast the bytes arrived.
  std::uint32_t baud = kDefaultBaud;
  std::uint8_t dataBits = 8;
  std::uint8_t parity = serial::kParityNone;
  std::uint8_t stopBits = serial::kStopOne;
  bool pace = true;
  serial::LineSettings line() const { return {baud, dataBits, parity, stopBits, 0}; }
  // How long after a frame the answer starts. The editor takes an acknowledgement that starts more
  // than 30 ms after its frame and is complete within 1000 ms; 100 ms keeps well clear of both ends.
  std::chrono::milliseconds acknowledgeDelay{kDefaultAcknowledgeDelayMs};
  std::string recordsFile;  // written after every record 63 received, when not empty
  // Value steps: when above 0, bytes that form no frame are a value request, answered with this
  // many bytes that end in the value as two upper-case hex digit characters and a carriage return.
  // A 9-byte write-back ("W" at position 3) sets the value and is not answered.
  int valueReplyLength = 0;
  std::uint8_t value = 0x7F;
  Faults faults;
  // The equipment side of a test send: bytes that form no frame and end with `request` are answered
  // with `reply` after `delay`. An empty reply means the request is heard and not answered.
  struct Reply {
    std::vector<std::uint8_t> request;
    std::vector<std::uint8_t> reply;
    std::chrono::milliseconds delay{20};
  };
  std::vector<Reply> replies;
};

using StoredRecord = std::array<std::uint8_t, kStoredRecordSize>;

// Where record byte b lies in a stored record, which keeps record bytes 2..111.
constexpr std::size_t storedOffset(std::size_t recordByte) { return recordByte - rec::kDeviceFirst; }
// The TX cells the device sends from: cells 0..47.
inline constexpr std::size_t kTxCellCount = 48;

// A block the device sent to the editor and the bytes that came back before the next block.
struct ConsoleExchange {
  std::vector<std::uint8_t> sent;
  std::vector<std::uint8_t> answer;
};

class DeviceSimulator {
 public:
  // Takes ownership of `fd`, the device end of the line (a pseudo-terminal master or a tty).
  DeviceSimulator(int fd, SimulatorOptions options);
  ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  void start();  // runs on its own thread
  void stop();
  bool online() const { return online_.load(); }

  // What the device holds and saw.
  std::array<std::optional<StoredRecord>, kRecordSlots> records() const;
  int identityRequests() const;
  int recordWrites() const;
  std::vector<std::vector<std::uint8_t>> keyFrames() const;
  std::vector<std::uint8_t> otherBytes() const;
  // Value steps: the value held now and every write-back received.
  std::uint8_t value() const;
  std::vector<std::vector<std::uint8_t>> writeBacks() const;

  // The device side of the test console. Records can be put in place directly, as if loaded.
  void storeRecord(std::size_t index, const StoredRecord& record);
  // Sends `bytes` to the editor as one block: in one write, or paced at the line rate when `paced`.
  void sendBlock(std::vector<std::uint8_t> bytes, bool paced = false);
  // Sends the TX string of stored record `index` as one block: the cells from `firstCell` (0, or
  // where a second string starts) up to the first empty one, within cells 0..47. False when the
  // record is not held or the string is empty.
  bool sendEntryTx(std::size_t index, std::size_t firstCell = 0, bool paced = false);
  // Every block sent so far, each with what the editor answered to it.
  std::vector<ConsoleExchange> exchanges() const;

  // Writes the 64 records (64 x 110 bytes, FF where none arrived) to a file.
  bool writeRecords(const std::string& path) const;
  // The same, with the reason of a failure in `error`.
  bool writeRecords(const std::string& path, std::string& error) const;
  // The 22-byte device block answered to an identity request.
  std::array<std::uint8_t, 22> deviceBlock() const;

 private:
  struct Outgoing {
    std::chrono::steady_clock::time_point due;
    std::vector<std::uint8_t> bytes;
    bool dropAfter = false;
    bool pace = true;
  };
  void run();
  void handle(const Frame& frame, std::chrono::steady_clock::time_point now);
  // `burst`: the bytes go out in one write, unpaced.
  void queue(std::chrono::steady_clock::time_point due, std::vector<std::uint8_t> bytes, bool dropAfter = false,
             bool burst = false);
  void queueBlock(std::vector<std::uint8_t> bytes, bool paced);
  void sendPaced(const std::vector<std::uint8_t>& bytes, bool pace);
  void goOffline();
  void answerValueRequest(const std::vector<std::uint8_t>& bytes, std::chrono::steady_clock::time_point now);
  void answerRequest(const std::vector<std::uint8_t>& bytes, std::chrono::steady_clock::time_point now);

  int fd_;
  SimulatorOptions options_;
  FrameParser parser_;
  std::atomic<bool> running_{false};
  std::atomic<bool> online_{true};
  std::thread thread_;
  int wakeFd_ = -1;
  // The line thread's view of the incoming bytes: when the first byte not yet taken into a frame
  // arrived, and when the last frame taken was complete on the line.
  std::optional<std::chrono::steady_clock::time_point> firstPendingArrival_;
  std::chrono::steady_clock::time_point lineComplete_{};
  void receive(std::span<const std::uint8_t> bytes, std::chrono::steady_clock::time_point now);

  mutable std::mutex mutex_;
  std::array<std::optional<StoredRecord>, kRecordSlots> records_;
  std::array<int, kRecordSlots> refusals_{};
  int identityRequests_ = 0;
  int recordWrites_ = 0;
  int acknowledged_ = 0;
  std::vector<std::vector<std::uint8_t>> keyFrames_;
  std::vector<std::uint8_t> otherBytes_;
  std::uint8_t value_ = 0;
  std::vector<std::vector<std::uint8_t>> writeBacks_;
  std::vector<ConsoleExchange> exchanges_;
  std::vector<std::uint8_t> requestBytes_;  // other bytes since the last answered request
  std::vector<Outgoing> outgoing_;
};

}  // namespace kpx::sim
