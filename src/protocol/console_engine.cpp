// The test console's watch over the line: sampling, growth, blocks by arrival, match and answer.
#include "protocol/console_engine.h"

#include <algorithm>
#include <array>
#include <span>

#include "protocol/console_match.h"

namespace kpx::protocol {
namespace {

std::size_t receivedBy(const serial::ByteChannel& channel, std::uint64_t timeMs) {
  return static_cast<std::size_t>(std::max<std::int32_t>(channel.receivedBy(timeMs), 0));
}

}  // namespace

ConsoleEngine::ConsoleEngine(serial::ByteChannel& channel, const KeyTable& table) : channel_(channel), table_(table) {}

void ConsoleEngine::start(std::uint64_t nowMs) {
  answerEnd_.reset();
  shows_.clear();
  sampled_ = 0;
  due_ = nowMs;
  step_ = Step::Sample;
}

std::vector<ConsoleShow> ConsoleEngine::takeShows() {
  std::vector<ConsoleShow> shows;
  shows.swap(shows_);
  return shows;
}

bool ConsoleEngine::answerPending(std::uint64_t nowMs) const {
  return answerEnd_ && static_cast<std::int64_t>(nowMs - *answerEnd_) <= static_cast<std::int64_t>(kAnswerWindowMs);
}

std::optional<std::uint64_t> ConsoleEngine::advance(std::uint64_t nowMs) {
  for (;;) {
    // The watch goes on once the answer has left the line; its window starts there.
    if (step_ != Step::Idle && answer_.pending()) {
      if (const std::optional<std::uint64_t> again = answer_.lookAgainAt(channel_)) return *again;
      answerEnd_ = answer_.endMs();
    }
    switch (step_) {
      case Step::Idle:
        return std::nullopt;

      case Step::Sample:
        if (nowMs < due_) return due_;
        sampled_ = receivedBy(channel_, due_);
        due_ += kSettlePauseMs;
        step_ = Step::Settle;
        continue;

      case Step::Settle: {
        if (nowMs < due_) return due_;
        channel_.flush();
        const std::size_t count = receivedBy(channel_, due_);
        step_ = Step::Sample;  // the next turn samples at once
        if (count > sampled_) {
          // A block that had begun at the sample and is still growing is followed in longer steps
          // and shown on the way; one that began during the pause is sampled again at once.
          if (sampled_ > 0) {
            step_ = Step::Grow;
            due_ += kGrowthPauseMs;
          }
          continue;
        }
        if (sampled_ > 0) handleBlock(sampled_, nowMs);
        continue;
      }

      case Step::Grow:
        if (nowMs < due_) return due_;
        sampled_ = receivedBy(channel_, due_);
        if (sampled_ > 0) showGrowing(sampled_);
        due_ += kSettlePauseMs;
        step_ = Step::Settle;
        continue;
    }
  }
}

void ConsoleEngine::showGrowing(std::size_t length) {
  std::array<std::uint8_t, kShowWorkArea> area{};
  const std::size_t count = channel_.copyReceived(std::span(area).first(std::min(length, area.size())));
  if (count == 0) return;
  ConsoleShow show;
  show.growing = true;
  show.block.assign(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(count));
  show.blockLength = length;
  show.blockText = consoleBytesText(show.block, asciiMode_);
  shows_.push_back(std::move(show));
}

void ConsoleEngine::handleBlock(std::size_t length, std::uint64_t nowMs) {
  // The block ends before the first pause in arrival longer than the gap: bytes that came well
  // after it are the next block, whenever this look happens.
  std::size_t blockLength = length;
  std::optional<std::uint64_t> previous = channel_.arrivalTime(0);
  const std::optional<std::uint64_t> firstArrival = previous;
  for (std::size_t i = 1; previous && i < length; ++i) {
    const std::optional<std::uint64_t> at = channel_.arrivalTime(i);
    if (at && *at - *previous > static_cast<std::uint64_t>(kBlockGapMs)) {
      blockLength = i;
      break;
    }
    previous = at;
  }

  std::array<std::uint8_t, kMatchWorkArea> area{};
  const std::size_t count = channel_.copyReceived(std::span(area).first(std::min(blockLength, area.size())));
  // Exactly the bytes of this block go, under the channel's lock: what arrived after them stays.
  channel_.dropReceived(blockLength);
  if (count == 0) return;
  const std::span<const std::uint8_t> block(area.data(), count);

  // The answer window goes by when the block arrived, not by when it is looked at: a block that
  // came within a second of the answer's end (or before it, seen late) is the second string.
  const std::uint64_t arrived = firstArrival.value_or(nowMs);
  const bool pending = answerEnd_ && static_cast<std::int64_t>(arrived - *answerEnd_) <=
                                         static_cast<std::int64_t>(kAnswerWindowMs);
  if (!pending) answerEnd_.reset();

  const BlockMatch match = matchBlock(table_, block, pending);
  ConsoleShow show;
  show.withinAnswerWindow = pending;
  show.block.assign(block.begin(), block.end());
  show.blockLength = blockLength;
  show.blockText = consoleBytesText(block, asciiMode_);
  show.entry = match.entry;
  if (!pending && !match.answer.empty()) {
    answer_.queue(channel_, match.answer, nowMs);
    answerEnd_ = answer_.endMs();
    show.answer = match.answer;
    show.answerText = consoleBytesText(match.answer, asciiMode_);
  }
  shows_.push_back(std::move(show));
}

}  // namespace kpx::protocol
