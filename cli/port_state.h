// The terminal settings a serial device had before a command took it, put back when it is done.
#pragma once

#include <termios.h>

#include <string>

namespace kpx::cli {

class SavedPortState {
 public:
  explicit SavedPortState(std::string devicePath);
  ~SavedPortState() { restore(); }
  SavedPortState(const SavedPortState&) = delete;
  SavedPortState& operator=(const SavedPortState&) = delete;
  // Puts the saved settings back (once); harmless when nothing could be saved.
  void restore();

 private:
  std::string path_;
  termios saved_{};
  bool valid_ = false;
};

}  // namespace kpx::cli
