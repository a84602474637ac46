// What the dialogs of the editor need of the main window: the document, the serial port, the user
// prompts and the few values the window's controls hold for the whole device.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kpx {

class UserPrompts;
namespace serial {
class SerialChannel;
}  // namespace serial
namespace session {
class Project;
class EditSession;
}  // namespace session

class EditorHost {
 public:
  // The project (changed only through its commands) and the edit session (selection, display mode).
  virtual session::Project& project() = 0;
  virtual session::EditSession& session() = 0;
  virtual UserPrompts& prompts() = 0;

  // The serial port of the window. Opening reports its failures to the user itself.
  virtual serial::SerialChannel& channel() = 0;
  virtual void openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) = 0;
  virtual void closePort() = 0;
  // True after the user chose "Close" in the port menu: nothing reopens the port then.
  virtual bool portClosedByUser() const = 0;
  // The one message that says the port is closed and how to open it.
  virtual void tellPortClosed() = 0;
  virtual bool sendBytes(std::span<const std::uint8_t> bytes) = 0;

  // Writes `text` into data cell k of the window (the keyboard picker's key): it joins the draft.
  virtual void setCellText(int k, const QString& text) = 0;
  // The text of the test baud list's chosen item; empty when none is chosen.
  virtual QString testBaudText() const = 0;

 protected:
  ~EditorHost() = default;
};

}  // namespace kpx
