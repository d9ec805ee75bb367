// TextInputField: an editable one-line text. Typed characters pass the per-character validation
// hook (which returns the character, or U+0000 to refuse it) and the character limit (0: none).
#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace askisi {

class TextLabel;

class TextInputField : public Selectable {
 public:
  std::string text;
  int32_t characterLimit = 0;  // in characters (a Greek letter is one)
  bool focused = false;
  Ref<TextLabel> textComponent;  // shows the text; the field writes it
  Ref<SceneObject> placeholder;  // shown while the text is empty
  EventList onValueChanged;
  EventList onEndEdit;
  // (text so far, index where the character goes, character) -> the character or U+0000.
  std::function<char32_t(const std::string&, int, char32_t)> onValidateInput;

  void ActivateInputField();    // focus: typing goes here
  void DeactivateInputField();  // ends editing, runs onEndEdit
  // Appends typed UTF-8 text character by character, through the hook and the limit.
  void AppendText(const std::string& utf8);
  // Removes the last character (a whole UTF-8 sequence).
  void Backspace();
  // Sets the text from code (no validation, no limit), as a field's text property does.
  void SetText(const std::string& t);

  void OnUpdate() override;
  // While focused, until the caret next blinks.
  double QuietFor() const override;
  // Whether a focused field's caret shows at that many real seconds of play: the usual blink, on
  // a little longer than off.
  static bool CaretShown(double unscaledTime);
  // Hiding a field drops its focus without onEndEdit.
  void OnDisable() override;
  void OnSubmit() override { ActivateInputField(); }
  static void Describe(TypeDescriber<TextInputField>& d);

 private:
  // Shows the text in textComponent and the placeholder while it is empty.
  void Refresh();
};

}  // namespace askisi
