// TextInputField: editing a one-line text character by character (UTF-8 aware).
#include "engine/ui/TextInputField.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"

namespace askisi {

void TextInputField::ActivateInputField() {
  // One field takes the typing at a time.
  for (Selectable* s : std::vector<Selectable*>(All()))
    if (auto* other = dynamic_cast<TextInputField*>(s); other && other != this && other->focused)
      other->DeactivateInputField();
  focused = true;
  if (EventSystem* es = EventSystem::Current()) es->SetSelected(OwnerPtr());
}

void TextInputField::DeactivateInputField() {
  if (!focused) return;
  focused = false;
  onEndEdit.Invoke();
}

void TextInputField::AppendText(const std::string& utf8) {
  // Counted and shown once per call; each character then adds only itself, so typing a long
  // text costs in proportion to its length.
  size_t count = CountUtf8Chars(text);
  Refresh();
  for (char32_t c : DecodeUtf8(utf8)) {
    // Control characters come from keys (Return, Backspace, Tab) that have their own meaning.
    if (c < 0x20 || c == 0x7F) continue;
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (onValidateInput) c = onValidateInput(text, static_cast<int>(count), c);
    if (c == 0) continue;
    std::string added = EncodeUtf8(c);
    text += added;
    ++count;
    TextLabel* label = textComponent.get();
    // The label showed the text before this character (unless a listener changed either).
    if (label && label->text.size() + added.size() == text.size())
      label->text += added;
    else
      Refresh();
    if (SceneObject* p = placeholder.get()) p->SetActive(false);
    onValueChanged.Invoke();
  }
}

void TextInputField::Backspace() {
  if (text.empty()) return;
  size_t end = text.size();
  // Step back over continuation bytes (10xxxxxx) to the sequence's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
    --end;
  text.erase(end > 0 ? end - 1 : 0);
  Refresh();
  onValueChanged.Invoke();
}

void TextInputField::SetText(const std::string& t) {
  if (t == text) return;
  text = t;
  Refresh();
  onValueChanged.Invoke();
}

namespace {
constexpr double kBlinkPeriod = 1.0, kBlinkOn = 0.6;
}

bool TextInputField::CaretShown(double unscaledTime) {
  return std::fmod(unscaledTime, kBlinkPeriod) < kBlinkOn;
}

double TextInputField::QuietFor() const {
  if (!focused) return kQuiet;
  const double now = Engine::Current().clock.unscaledTime;
  const double into = std::fmod(now, kBlinkPeriod);
  // Just past the edge, so the frame then drawn is on the new side of it.
  return (into < kBlinkOn ? kBlinkOn - into : kBlinkPeriod - into) + 1e-3;
}

void TextInputField::Refresh() {
  if (TextLabel* label = textComponent.get()) label->text = text;
  if (SceneObject* p = placeholder.get()) p->SetActive(text.empty());
}

// Scripts and scene code may write `text` directly; the display follows it every frame.
void TextInputField::OnUpdate() {
  Refresh();
}

// A hidden field (its window closed, its scene ending) was left, not finished: no onEndEdit.
void TextInputField::OnDisable() {
  focused = false;
}

void TextInputField::Describe(TypeDescriber<TextInputField>& d) {
  d.Base<Selectable>()
      .Field("text", &TextInputField::text)
      .Field("characterLimit", &TextInputField::characterLimit)
      .Field("focused", &TextInputField::focused)
      .Field("textComponent", &TextInputField::textComponent)
      .Field("placeholder", &TextInputField::placeholder)
      .Field("onValueChanged", &TextInputField::onValueChanged)
      .Field("onEndEdit", &TextInputField::onEndEdit)
      .Operation("ActivateInputField", &TextInputField::ActivateInputField)
      .Operation("DeactivateInputField", &TextInputField::DeactivateInputField)
      .Operation("SetText", &TextInputField::SetText);
}

}  // namespace askisi
