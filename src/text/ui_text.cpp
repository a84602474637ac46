// Texts for people from the Qt-free core: the translator hook and the %n arguments.
#include "text/ui_text.h"

#include <atomic>

namespace kpx::text {

namespace {
// The release store in setTranslator pairs with the acquire loads, so a thread that sees the
// pointer also sees what was written before it was installed.
std::atomic<Translator> installed{nullptr};
}

std::string translate(const char* context, const char* source) {
  const Translator translator = installed.load(std::memory_order_acquire);
  // A null source gives an empty string and never reaches the translator. Without a translator, %n
  // stays in the text here; only the overload with a count replaces it.
  if (translator == nullptr || source == nullptr) return source ? std::string(source) : std::string();
  return translator(context, source, nullptr, -1);
}

std::string translate(const char* context, const char* source, const char* disambiguation, int count) {
  if (source == nullptr) return std::string();
  const Translator translator = installed.load(std::memory_order_acquire);
  // The translator gets the source with %n still in it and has to put the number in itself.
  if (translator != nullptr) return translator(context, source, disambiguation, count);
  // The designed text has one form: only the number goes in.
  const std::string_view text(source);
  const std::string number = std::to_string(count);
  std::string out;
  out.reserve(text.size() + number.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += number;
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string translateN(const char* context, const char* source, int count) {
  return translate(context, source, nullptr, count);
}

void setTranslator(Translator translator) { installed.store(translator, std::memory_order_release); }

std::string arg(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string out;
  out.reserve(pattern.size() + 16 * arguments.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Only one digit is read, so "%12" is argument 1 followed by "2".
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
      // With two arguments "%3" gives index 2, which fails this test: the '%' is copied below and
      // the '3' on the next turn, so the marker stays whole.
      if (index < arguments.size()) {
        out.append(*(arguments.begin() + index));
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace kpx::text
