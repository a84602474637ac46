// The monitor log's lines, shared by the command line and the editor's monitor window.
#include "protocol/monitor_log_format.h"

#include <string_view>

#include <cstdio>
#include <ctime>

#include "document/cell_rules.h"
#include "text/json_text.h"
#include "text/ui_text.h"

namespace kpx::protocol {
namespace {

// The texts of a log line keep the command line's translation context, so both programs show the
// same words.
constexpr const char* kContext = "CliMonitor";

std::tm localTime(std::int64_t wallMs, int& ms) {
  const std::time_t seconds = static_cast<std::time_t>(wallMs >= 0 ? wallMs / 1000 : (wallMs - 999) / 1000);
  ms = static_cast<int>(wallMs - static_cast<std::int64_t>(seconds) * 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

// A CSV field, quoted when it holds a separator, a quote or a line end. Bytes from the line that
// begin as a formula would (=, +, -, @) are kept as text by a leading apostrophe, so a spreadsheet
// that opens the file shows them instead of running them.
std::string csvField(std::string value) {
  if (!value.empty() && std::string_view("=+-@").find(value.front()) != std::string_view::npos) value.insert(0, 1, '\'');
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string monitorPortLabel(const std::string& name) {
  std::string label = name;
  if (label.rfind("/dev/", 0) == 0) label = label.substr(5);
  if (const auto slash = label.find_last_of('/'); label.rfind("serial/", 0) == 0 && slash != std::string::npos)
    label = label.substr(slash + 1);
  if (label.empty()) label = name;
  for (char& c : label)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) c = '_';
  return serial::printableText(label);
}

std::string monitorClockText(std::int64_t wallMs) {
  int ms = 0;
  const std::tm t = localTime(wallMs, ms);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec, ms);
  return text;
}

std::string monitorIsoTime(std::int64_t wallMs) {
  int ms = 0;
  const std::tm t = localTime(wallMs, ms);
  const long offset = t.tm_gmtoff / 60;
  const long hours = (offset < 0 ? -offset : offset) / 60, minutes = (offset < 0 ? -offset : offset) % 60;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms, offset < 0 ? '-' : '+', hours, minutes);
  return text;
}

std::string monitorSpacingText(std::uint64_t ms) {
  std::string text = "+";
  text += std::to_string(ms / 1000);
  text += '.';
  const std::uint64_t rest = ms % 1000;
  text += rest < 10 ? "00" : rest < 100 ? "0" : "";
  text += std::to_string(rest);
  return text;
}

std::string monitorAsciiText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const std::uint8_t b : bytes) text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
  return text;
}

std::string monitorMatchText(const std::optional<MonitorMatch>& match) {
  if (!match) return {};
  return text::arg(text::translate(kContext, QT_TRANSLATE_NOOP("CliMonitor", "按鍵 %1 %2")), {std::to_string(match->record + 1), blockFieldName(match->field)});
}

std::string monitorBlockLine(const MonitorBlock& b, const std::string& port) {
  std::string line = monitorClockText(b.wallMs);
  for (const std::string& field : {monitorSpacingText(b.spacingMs), port, std::to_string(b.bytes.size()), cells::hexBytes(b.bytes)}) {
    line += ' ';
    line += field;
  }
  line += " |";
  line += monitorAsciiText(b.bytes);
  line += '|';
  if (b.continued) {
    line += ' ';
    line += text::translate(kContext, QT_TRANSLATE_NOOP("CliMonitor", "(續)"));
  }
  if (b.match) {
    line += " = ";
    line += monitorMatchText(b.match);
  }
  line += '\n';
  return line;
}

std::string monitorBlockJson(const MonitorBlock& b, const std::string& port) {
  std::string json = "{";
  json += serial::jsonFormatFields(kMonitorFormatName, kMonitorFormatVersion);
  json += ", \"time\": \"";
  json += monitorIsoTime(b.wallMs);
  json += "\", \"port\": ";
  json += serial::jsonString(port);
  json += ", \"length\": ";
  json += std::to_string(b.bytes.size());
  json += ", \"bytes\": \"";
  json += cells::hexBytes(b.bytes);
  json += "\", \"spacing_ms\": ";
  json += std::to_string(b.spacingMs);
  json += ", \"continued\": ";
  json += b.continued ? "true" : "false";
  json += ", \"match\": ";
  if (b.match) {
    json += "{\"entry\": ";
    json += std::to_string(b.match->record + 1);
    json += ", \"field\": \"";
    json += blockFieldKey(b.match->field);
    json += "\"}";
  } else {
    json += "null";
  }
  json += "}\n";
  return json;
}

std::string monitorCsvHeader() { return "time,spacing_ms,port,length,bytes,text,continued,entry,field\r\n"; }

std::string monitorBlockCsv(const MonitorBlock& b, const std::string& port) {
  return csvField(monitorIsoTime(b.wallMs)) + "," + std::to_string(b.spacingMs) + "," + csvField(port) + "," +
         std::to_string(b.bytes.size()) + "," + cells::hexBytes(b.bytes) + "," + csvField(monitorAsciiText(b.bytes)) + "," +
         (b.continued ? "1" : "0") + "," + (b.match ? std::to_string(b.match->record + 1) : std::string()) + "," +
         (b.match ? blockFieldKey(b.match->field) : "") + "\r\n";
}

}  // namespace kpx::protocol
