// r7b52k-cli's exit codes, one per kind of outcome.
#pragma once

namespace kpx::cli {

enum Exit : int {
  kSuccess = 0,
  kUsage = 2,
  kBadFile = 3,
  kPortError = 4,
  kNoAnswer = 5,
  kWrongIdentity = 6,
  kRefused = 7,
};

}  // namespace kpx::cli
