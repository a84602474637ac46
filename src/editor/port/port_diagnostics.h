// The port's failures in the editor's words: one message box with the channel's text, the
// editor's own line, then the reason and what to do.
#pragma once

#include <QString>
#include <string>

#include "serial/port_discovery.h"
#include "serial/port_error.h"

namespace kpx {

// "Can't open COM2 (/dev/ttyS1)!", "無法開啟 COM 連接埠", a blank line, "原因：...", "處理：...".
// Settings the port refuses get no "Can't open" line: the channel raises no message of its own there.
// Looks nothing up: a busy port's holders come from a PortHolderLookup, through the overload below.
QString openFailureText(const std::string& shownName, const std::string& devicePath, const serial::PortError& error);
// The same with the holders a search on another thread found, which a busy port's reason names.
QString openFailureText(const std::string& shownName, const std::string& devicePath, const serial::PortError& error,
                        const serial::HolderSearch& holders);

// The one notice that the device left the line while the port was open.
QString deviceGoneNotice(const std::string& shownName);

}  // namespace kpx
