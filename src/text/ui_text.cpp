// Texts for people from the Qt-free core: the translator hook and the %n arguments.
#include "text/ui_text.h"

#include <atomic>

namespace kpx::text {

namespace {
std::atomic<Translator> installed{nullptr};
}

std::string translate(const char* context, const char* source) {
  const Translator translator = installed.load(std::memory_order_acquire);
  if (translator == nullptr || source == nullptr) return source ? std::string(source) : std::string();
  return translator(context, source);
}

void setTranslator(Translator translator) { installed.store(translator, std::memory_order_release); }

std::string arg(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string out;
  out.reserve(pattern.size() + 16 * arguments.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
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
