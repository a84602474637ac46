// The simulated keypad: a thread that reads the line, parses frames and sends timed answers.
#include "device_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "document/output_file.h"
#include "protocol/frames.h"
#include "serial/wire_time.h"

namespace kpx::sim {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
constexpr auto kLateAnswer = 1100ms;
constexpr auto kFrameGiveUp = 200ms;
const std::vector<std::uint8_t> kRefusal{'N', 'G'};
const std::vector<std::uint8_t> kNoise{0x13, 0x37, 0x00, 0xFF, 0x4F};

// 64 x 110 bytes, FF where no record arrived.
bool writeRecordFile(const std::string& path, const std::array<std::optional<StoredRecord>, kRecordSlots>& records,
                     std::string& error) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kRecordSlots * StoredRecord{}.size());
  for (const auto& r : records) {
    StoredRecord record;
    record.fill(0xFF);
    if (r) record = *r;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return output::writeWholeFile(path, bytes, error);
}
}  // namespace

DeviceSimulator::DeviceSimulator(int fd, SimulatorOptions options) : fd_(fd), options_(std::move(options)) {
  if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  value_ = options_.value;
}

DeviceSimulator::~DeviceSimulator() {
  stop();
  if (fd_ >= 0) ::close(fd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void DeviceSimulator::start() {
  if (running_.exchange(true)) return;
  thread_ = std::thread(&DeviceSimulator::run, this);
}

void DeviceSimulator::stop() {
  running_ = false;
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
}

std::array<std::uint8_t, 22> DeviceSimulator::deviceBlock() const {
  std::array<std::uint8_t, 22> block{0x3F, 0x58, 0x01, 0x02, 0x00, 0xFF, 0x0A};
  const std::string identity = options_.faults.wrongIdentity ? std::string("KSV T-M640") : options_.identity;
  for (std::size_t i = 0; i < 10; ++i) block[7 + i] = i < identity.size() ? static_cast<std::uint8_t>(identity[i]) : ' ';
  block[17] = 0xFF;
  block[18] = 'K';
  block[19] = 'S';
  block[20] = 'V';
  block[21] = '!';
  return block;
}

void DeviceSimulator::queue(Clock::time_point due, std::vector<std::uint8_t> bytes, bool dropAfter, bool burst) {
  outgoing_.push_back({due, std::move(bytes), dropAfter, options_.pace && !burst});
  std::stable_sort(outgoing_.begin(), outgoing_.end(), [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
}

void DeviceSimulator::handle(const Frame& frame, Clock::time_point now) {
  const Faults& f = options_.faults;
  std::lock_guard lock(mutex_);
  switch (frame.kind) {
    case FrameKind::IdentityRequest: {
      ++identityRequests_;
      acknowledged_ = 0;
      if (f.noAnswer) return;
      const auto block = deviceBlock();
      const auto length = static_cast<std::size_t>(std::clamp(f.identityReplyLength, 1, 22));
      if (f.garbageBeforeIdentity) queue(now, kNoise, false, true);
      queue(now + options_.acknowledgeDelay, std::vector<std::uint8_t>(block.begin(), block.begin() + length));
      return;
    }
    case FrameKind::RecordWrite: {
      ++recordWrites_;
      const std::size_t index = frame.bytes[protocol::kFrameIndex];
      if (index >= kRecordSlots || f.noAnswer) return;
      if (static_cast<int>(index) == f.refuseRecord && refusals_[index] < f.refuseTimes) {
        ++refusals_[index];
        queue(now + options_.acknowledgeDelay, kRefusal);
        return;
      }
      StoredRecord stored;
      std::copy(frame.bytes.begin() + protocol::kFrameIndex, frame.bytes.end(), stored.begin());
      records_[index] = stored;
      ++acknowledged_;
      if (index + 1 == kRecordSlots && !options_.recordsFile.empty()) {
        // A failure here shows again, and is reported, at the write when the simulator ends.
        std::string error;
        writeRecordFile(options_.recordsFile, records_, error);
      }
      const auto delay = f.answerEarly ? 0ms : f.answerLate ? kLateAnswer : options_.acknowledgeDelay;
      // The noise goes out as one burst right after the frame, all of it inside the editor's
      // 30 ms pause: paced byte by byte on a busy machine its tail could run past the pause and
      // rightly be taken for the start of the answer.
      if (f.garbageBeforeAcknowledge) queue(now, kNoise, false, true);
      const bool drop = f.dropAfterRecords >= 0 && acknowledged_ >= f.dropAfterRecords;
      queue(now + delay, {'O', 'K'}, drop);
      return;
    }
    case FrameKind::KeyPress:
    case FrameKind::KeyRelease:
      keyFrames_.push_back(frame.bytes);
      return;
    case FrameKind::LoadOther:
    case FrameKind::Other:
      otherBytes_.insert(otherBytes_.end(), frame.bytes.begin(), frame.bytes.end());
      if (options_.valueReplyLength > 0) answerValueRequest(frame.bytes, now);
      if (!options_.replies.empty()) answerRequest(frame.bytes, now);
      // After a block of its own, what the editor sends is its answer to that block.
      if (!exchanges_.empty())
        exchanges_.back().answer.insert(exchanges_.back().answer.end(), frame.bytes.begin(), frame.bytes.end());
      return;
  }
}

void DeviceSimulator::answerValueRequest(const std::vector<std::uint8_t>& bytes,
                                         std::chrono::steady_clock::time_point now) {
  constexpr std::size_t kWriteBackSize = 9;
  constexpr std::size_t kMarkAt = 3, kHighAt = 6, kLowAt = 7;
  const auto digit = [](std::uint8_t c) { return c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= '0' && c <= '9' ? c - '0' : 0; };
  if (bytes.size() == kWriteBackSize && bytes[kMarkAt] == 'W') {
    writeBacks_.push_back(bytes);
    value_ = static_cast<std::uint8_t>(16 * digit(bytes[kHighAt]) + digit(bytes[kLowAt]));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto length = static_cast<std::size_t>(options_.valueReplyLength);
  std::vector<std::uint8_t> reply(length, '0');
  for (std::size_t i = 0; i < length; ++i) reply[i] = static_cast<std::uint8_t>('a' + i % 26);
  if (length >= 1) reply[length - 1] = '\r';
  if (length >= 2) reply[length - 2] = static_cast<std::uint8_t>(kHex[value_ & 0x0F]);
  if (length >= 3) reply[length - 3] = static_cast<std::uint8_t>(kHex[value_ >> 4]);
  queue(now + 5ms, std::move(reply));
}

void DeviceSimulator::answerRequest(const std::vector<std::uint8_t>& bytes, Clock::time_point now) {
  constexpr std::size_t kRequestMemory = 256;  // enough for any TX string; older bytes are forgotten
  requestBytes_.insert(requestBytes_.end(), bytes.begin(), bytes.end());
  if (requestBytes_.size() > kRequestMemory)
    requestBytes_.erase(requestBytes_.begin(), requestBytes_.end() - static_cast<std::ptrdiff_t>(kRequestMemory));
  for (const auto& rule : options_.replies) {
    const auto& want = rule.request;
    if (want.empty() || requestBytes_.size() < want.size() ||
        !std::equal(want.begin(), want.end(), requestBytes_.end() - static_cast<std::ptrdiff_t>(want.size())))
      continue;
    requestBytes_.clear();
    if (!rule.reply.empty()) queue(now + rule.delay, rule.reply);
    return;
  }
}

std::uint8_t DeviceSimulator::value() const {
  std::lock_guard lock(mutex_);
  return value_;
}

std::vector<std::vector<std::uint8_t>> DeviceSimulator::writeBacks() const {
  std::lock_guard lock(mutex_);
  return writeBacks_;
}

void DeviceSimulator::sendPaced(const std::vector<std::uint8_t>& bytes, bool pace) {
  // Byte i leaves when the i bytes before it have had their time on the line, counted from the
  // first: no drift from one sleep per byte.
  const serial::LineSettings line = options_.line();
  pace = pace && line.baud != 0;
  const auto start = Clock::now();
  for (std::size_t i = 0; i < bytes.size() && online_;) {
    if (pace) std::this_thread::sleep_until(start + std::chrono::microseconds(serial::wireTimeUs(i, line)));
    const ssize_t n = ::write(fd_, bytes.data() + i, pace ? 1 : bytes.size() - i);
    if (n > 0) {
      i += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 50);
    } else {
      return;
    }
  }
}

void DeviceSimulator::receive(std::span<const std::uint8_t> bytes, Clock::time_point now) {
  const serial::LineSettings line = options_.line();
  if (!firstPendingArrival_) firstPendingArrival_ = now;
  // A frame is complete once its bytes have had their time on the line from its first byte's
  // arrival (and not before the frame ahead of it was); over a pseudo-terminal a whole frame
  // arrives at once, and the answer still waits for the time a cable would have taken.
  for (const Frame& frame : parser_.feed(bytes)) {
    const auto start = std::max(*firstPendingArrival_, lineComplete_);
    lineComplete_ = start + std::chrono::microseconds(serial::wireTimeUs(frame.bytes.size(), line));
    handle(frame, std::max(lineComplete_, now));
    // What follows in the same read started on the line when this frame ended.
    firstPendingArrival_ = lineComplete_;
  }
  if (parser_.pending() == 0) {
    firstPendingArrival_.reset();
  } else if (parser_.pending() <= bytes.size()) {
    // The bytes still waiting for the rest of their frame all came with this read.
    firstPendingArrival_ = std::max(now, lineComplete_);
  }
}

void DeviceSimulator::goOffline() {
  online_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DeviceSimulator::run() {
  std::array<std::uint8_t, 512> chunk{};
  auto lastByte = Clock::now();
  while (running_ && online_) {
    auto now = Clock::now();
    // The wait is kept to the microsecond, so an answer goes out when it is due and not up to a
    // millisecond later: what the simulator allows is the line's own time.
    std::chrono::microseconds timeout{20000};
    {
      std::lock_guard lock(mutex_);
      if (!outgoing_.empty())
        timeout = std::clamp(std::chrono::ceil<std::chrono::microseconds>(outgoing_.front().due - now),
                             std::chrono::microseconds{0}, std::chrono::microseconds{20000});
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const timespec wait{0, static_cast<long>(timeout.count()) * 1000};
    const int r = ::ppoll(fds, 2, &wait, nullptr);
    if (r < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }
    now = Clock::now();
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
      if (n > 0) {
        lastByte = now;
        receive(std::span(chunk.data(), static_cast<std::size_t>(n)), now);
      }
    } else if (parser_.pending() > 0 && now - lastByte > kFrameGiveUp) {
      for (const Frame& frame : parser_.expire()) handle(frame, now);
      firstPendingArrival_.reset();
    }
    // Send what is due, outside the lock so readers of the records are never held up.
    for (;;) {
      Outgoing next;
      {
        std::lock_guard lock(mutex_);
        if (outgoing_.empty() || outgoing_.front().due > Clock::now()) break;
        next = std::move(outgoing_.front());
        outgoing_.erase(outgoing_.begin());
      }
      sendPaced(next.bytes, next.pace);
      if (next.dropAfter) {
        goOffline();
        break;
      }
    }
  }
}

std::array<std::optional<StoredRecord>, kRecordSlots> DeviceSimulator::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int DeviceSimulator::identityRequests() const {
  std::lock_guard lock(mutex_);
  return identityRequests_;
}

int DeviceSimulator::recordWrites() const {
  std::lock_guard lock(mutex_);
  return recordWrites_;
}

std::vector<std::vector<std::uint8_t>> DeviceSimulator::keyFrames() const {
  std::lock_guard lock(mutex_);
  return keyFrames_;
}

std::vector<std::uint8_t> DeviceSimulator::otherBytes() const {
  std::lock_guard lock(mutex_);
  return otherBytes_;
}

void DeviceSimulator::storeRecord(std::size_t index, const StoredRecord& record) {
  if (index >= kRecordSlots) return;
  std::lock_guard lock(mutex_);
  records_[index] = record;
}

void DeviceSimulator::queueBlock(std::vector<std::uint8_t> bytes, bool paced) {
  {
    std::lock_guard lock(mutex_);
    exchanges_.push_back({bytes, {}});
    outgoing_.push_back({Clock::now(), std::move(bytes), false, paced});
    std::stable_sort(outgoing_.begin(), outgoing_.end(), [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
  }
  // Wake the line thread so the block goes out now, not at its next poll.
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
  }
}

void DeviceSimulator::sendBlock(std::vector<std::uint8_t> bytes, bool paced) {
  if (!bytes.empty()) queueBlock(std::move(bytes), paced);
}

bool DeviceSimulator::sendEntryTx(std::size_t index, std::size_t firstCell, bool paced) {
  std::vector<std::uint8_t> tx;
  {
    std::lock_guard lock(mutex_);
    if (index >= kRecordSlots || !records_[index]) return false;
    const StoredRecord& record = *records_[index];
    for (std::size_t k = firstCell; k < kTxCellCount; ++k) {
      const std::uint8_t b = record[storedOffset(cell::byteOffset(static_cast<int>(k)))];
      if (b == kEmptyByte) break;
      tx.push_back(b);
    }
  }
  if (tx.empty()) return false;
  queueBlock(std::move(tx), paced);
  return true;
}

std::vector<ConsoleExchange> DeviceSimulator::exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

bool DeviceSimulator::writeRecords(const std::string& path) const {
  std::string error;
  return writeRecords(path, error);
}

bool DeviceSimulator::writeRecords(const std::string& path, std::string& error) const {
  return writeRecordFile(path, records(), error);
}

}  // namespace kpx::sim
