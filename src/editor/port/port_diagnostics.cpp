// Texts of the port's failures for the editor's message boxes, from the shared reason texts.
#include "editor/port/port_diagnostics.h"

#include <QCoreApplication>

#include "serial/port_messages.h"

namespace kpx {

QString openFailureText(const std::string& shownName, const std::string& devicePath, const serial::PortError& error) {
  return openFailureText(shownName, devicePath, error, serial::HolderSearch{});
}

QString openFailureText(const std::string& shownName, const std::string& devicePath, const serial::PortError& error,
                        const serial::HolderSearch& holders) {
  QString text;
  // Settings the port refused or replaced are told by the reason alone, not as a failed open.
  if (error.kind != serial::PortErrorKind::UnsupportedSetting && error.kind != serial::PortErrorKind::SettingSubstituted)
    text = QString::fromStdString(
               serial::channelMessageText({serial::ChannelMessageKind::CannotOpen, error, shownName})) +
           QLatin1Char('\n');
  text += QCoreApplication::translate("PortDiagnostics", "無法開啟 COM 連接埠");
  const std::string reason = serial::failureReason(error, devicePath, holders);
  if (!reason.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(reason);
  return text;
}

QString deviceGoneNotice(const std::string& shownName) {
  return QString::fromStdString(serial::deviceGoneText(shownName));
}

}  // namespace kpx
