// The rules of the test transmission: bytes from the TX cells, the key frames, the repeat table
// and the value step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kpx::protocol {

inline constexpr int kTestCellCount = 48;
inline constexpr std::array<std::uint8_t, 7> kKeyPressHead{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE};
inline constexpr std::array<std::uint8_t, 9> kKeyReleaseFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
inline constexpr std::uint8_t kFrameEnd = 0xFF;
inline constexpr std::size_t kValueStepFrameSize = 9;
inline constexpr std::uint8_t kWriteMark = 'W';

// Fixed waits of the test transmission, in milliseconds.
inline constexpr int kKeyFrameWaitMs = 30;
inline constexpr int kSingleSendWaitMs = 100;
inline constexpr int kValueStepReplyWaitMs = 50;
inline constexpr int kWriteBackWaitMs = 10;

// 48 cells, 32 with CheckBox3 ticked, 16 with CheckBox2 ticked and CheckBox3 not.
int testCellLimit(bool checkBox2, bool checkBox3);

// The bytes of the TX cells 0..limit-1 up to the first empty cell; texts are code page 950 bytes.
// ASCII mode: the first byte of each text. Hex mode: 16 x first digit + second digit; a character
// that is not a hex digit adds nothing.
std::vector<std::uint8_t> testBytes(std::span<const std::string> cells, int limit, bool asciiMode);

// Eight bytes in hex mode beginning with the key-press head: sent with FF added.
bool isKeyPress(std::span<const std::uint8_t> bytes, bool asciiMode);

// What a press does for a send-mode list index: one send at once, a repeat every so many ms, or nothing.
struct RepeatPlan {
  bool sendNow = false;
  int periodMs = 0;  // > 0: repeat from a timer
};
RepeatPlan repeatPlan(int sendModeItem);

// Baud rate of the test baud list's item; nullopt when nothing is chosen.
std::optional<std::uint32_t> baudOfItem(int item);

// The value step: the value in the reply's third and second bytes from the end, moved by `step`
// and clamped to 0..255, and the nine bytes written back. Nothing when the reply has fewer than 9 bytes.
struct ValueStep {
  int value = 0;
  bool clamped = false;
  std::array<std::uint8_t, kValueStepFrameSize> frame{};
};
std::optional<ValueStep> valueStep(std::span<const std::uint8_t> reply, bool up, int step);

// Bytes as the result field shows them: two upper-case hex digits each, no separator.
std::string hexText(std::span<const std::uint8_t> bytes);

}  // namespace kpx::protocol
