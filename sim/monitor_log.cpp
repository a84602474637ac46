// Reading a monitor log line by line; every field is checked, nothing is trusted.
#include "monitor_log.h"

#include <cctype>
#include <optional>

namespace kpx::sim {
namespace {

constexpr std::size_t kMaxBlockBytes = 1u << 20;  // far above what the monitor writes (4096)

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<std::uint64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// "+12.345": milliseconds.
std::optional<std::uint64_t> spacing(std::string_view text) {
  if (text.size() < 3 || text[0] != '+') return std::nullopt;
  const auto dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot - 1 != 3) return std::nullopt;
  const auto seconds = digits(text.substr(1, dot - 1));
  const auto ms = digits(text.substr(dot + 1));
  if (!seconds || !ms) return std::nullopt;
  return *seconds * 1000 + *ms;
}

bool isClock(std::string_view t) {
  // HH:MM:SS.mmm
  if (t.size() != 12) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool separator = i == 2 || i == 5 || i == 8;
    if (separator ? t[i] != (i == 8 ? '.' : ':') : !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

std::optional<std::uint8_t> hexByte(std::string_view t) {
  if (t.size() != 2 || hexDigit(t[0]) < 0 || hexDigit(t[1]) < 0) return std::nullopt;
  return static_cast<std::uint8_t>(hexDigit(t[0]) * 16 + hexDigit(t[1]));
}

bool textLine(std::string_view line, LoggedBlock& block, std::uint64_t& spacingMs) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() < 4 || !isClock(w[0])) return false;
  const auto gap = spacing(w[1]);
  const auto length = digits(w[3]);
  if (!gap || !length || *length == 0 || *length > kMaxBlockBytes || w.size() < 4 + *length) return false;
  block.port = std::string(w[2]);
  block.bytes.clear();
  for (std::size_t i = 0; i < *length; ++i) {
    const auto b = hexByte(w[4 + i]);
    if (!b) return false;
    block.bytes.push_back(*b);
  }
  spacingMs = *gap;
  return true;
}

// The JSON string that follows `"key": ` in an object written on one line; escapes \" \\ \/ and
// \u00XX are read, others refuse the line.
std::optional<std::string> jsonStringField(std::string_view line, std::string_view key) {
  std::string pattern = "\"";
  pattern += key;
  pattern += "\":";
  auto at = line.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  at += pattern.size();
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = at + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= line.size()) return std::nullopt;
    const char e = line[i];
    if (e == '"' || e == '\\' || e == '/') {
      out += e;
    } else if (e == 'u' && i + 4 < line.size() && line.substr(i + 1, 2) == "00" && hexDigit(line[i + 3]) >= 0 &&
               hexDigit(line[i + 4]) >= 0) {
      out += static_cast<char>(hexDigit(line[i + 3]) * 16 + hexDigit(line[i + 4]));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> jsonNumberField(std::string_view line, std::string_view key) {
  std::string pattern = "\"";
  pattern += key;
  pattern += "\":";
  auto at = line.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  at += pattern.size();
  while (at < line.size() && line[at] == ' ') ++at;
  std::size_t end = at;
  while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
  return digits(line.substr(at, end - at));
}

bool jsonLine(std::string_view line, LoggedBlock& block, std::uint64_t& spacingMs) {
  const auto port = jsonStringField(line, "port");
  const auto bytes = jsonStringField(line, "bytes");
  const auto gap = jsonNumberField(line, "spacing_ms");
  if (!port || !bytes || !gap) return false;
  block.port = *port;
  block.bytes.clear();
  for (const std::string_view w : words(*bytes)) {
    const auto b = hexByte(w);
    if (!b || block.bytes.size() >= kMaxBlockBytes) return false;
    block.bytes.push_back(*b);
  }
  spacingMs = *gap;
  return !block.bytes.empty();
}

}  // namespace

bool readMonitorLog(std::string_view text, std::vector<LoggedBlock>& blocks, std::string& error) {
  blocks.clear();
  std::uint64_t at = 0;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (words(line).empty()) continue;
    LoggedBlock block;
    std::uint64_t gap = 0;
    const bool read = line.front() == '{' ? jsonLine(line, block, gap) : textLine(line, block, gap);
    if (!read) {
      error = "line " + std::to_string(number) + ": not a block of a monitor log";
      return false;
    }
    at = blocks.empty() ? 0 : at + gap;
    block.atMs = at;
    blocks.push_back(std::move(block));
  }
  return true;
}

std::vector<LoggedBlock> blocksOfPort(const std::vector<LoggedBlock>& blocks, const std::string& port) {
  std::vector<LoggedBlock> kept;
  for (const LoggedBlock& b : blocks)
    if (port.empty() || b.port == port) kept.push_back(b);
  return kept;
}

}  // namespace kpx::sim
