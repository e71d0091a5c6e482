#include "effects/AutoTypeText.h"

#include <cstddef>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace {

// Length in bytes of the UTF-8 character that starts at `at`: its continuation bytes stay with it, so the
// label never shows half a character.
std::size_t character_length(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
  return end - at;
}

}  // namespace

void AutoTypeText::on_first_frame() {
  auto label = object().get_component<engine::Text>();
  word = label->text();
  label->set_text("");
  start_sequence("TypeText");
}

engine::Sequence AutoTypeText::TypeText() {
  auto label = object().get_component<engine::Text>();
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = character_length(word, at);
    co_await engine::WaitSeconds{0.1};
    label->set_text(label->text() + word.substr(at, length));
    at += length;
  }
}

const engine::MethodTable& AutoTypeText::methods() const {
  static const auto table = engine::MethodTable::of<AutoTypeText>({{"TypeText", &AutoTypeText::TypeText}});
  return table;
}
