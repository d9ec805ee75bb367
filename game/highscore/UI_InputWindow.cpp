// UI_InputWindow: showing a prompt, the character filter, the OK/Cancel callbacks and the keys.
#include "game/highscore/UI_InputWindow.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"

// Runs a modal text prompt on one shared window. The static forms forward to the window created
// last, whose Show fills the title and the field and puts fresh closures on the two buttons. A
// click or a key press runs one of those closures, which hides the window and then calls the
// caller's callback. The integer form is the text form with a digit filter in front and a parsing
// step behind.
askisi::Ref<UI_InputWindow> UI_InputWindow::instance;

namespace {
// A missing child gives an empty reference instead of an error, so OnCreate completes; Show
// reports the gap later through Required.
template <class C>
askisi::Ref<C> ChildComponent(askisi::Placement& window, const char* child) {
  askisi::Placement* p = window.FindChild(child);
  return p ? p->Owner().GetComponent<C>() : nullptr;
}

// Decimal digits with an optional leading minus sign, within the 32-bit range; nothing else.
std::optional<int32_t> ParseDigits(const std::string& text) {
  // The length without a leading minus: "-12" gives 2, so the loop starts at index 1, while "-"
  // and "" give 0 and are refused.
  size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits == 0) return std::nullopt;
  for (size_t i = text.size() - digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  // The loop checks only the shape. A text such as "99999999999" gets this far, and the range is
  // left to ParseInt.
  return askisi::ParseInt(text);
}

template <class T>
T& Required(const askisi::Ref<T>& ref, const char* what) {
  if (!ref) throw std::runtime_error(std::string("UI_InputWindow has no ") + what);
  return *ref;
}
}  // namespace

void UI_InputWindow::OnCreate() {
  instance = this;
  okBtn = ChildComponent<askisi::ClickButton>(GetPlacement(), "okBtn");
  cancelBtn = ChildComponent<askisi::ClickButton>(GetPlacement(), "cancelBtn");
  titleText = ChildComponent<askisi::TextLabel>(GetPlacement(), "titleText");
  inputField = ChildComponent<askisi::TextInputField>(GetPlacement(), "inputField");
  Hide();
}

void UI_InputWindow::Show(const std::string& titleString, const std::string& inputString,
                          const std::string& validCharacters, int32_t characterLimit, Callback onCancel,
                          TextCallback onOk) {
  Owner().SetActive(true);
  Owner().SetAsLastSibling();
  Required(titleText, "titleText").text = titleString;
  askisi::TextInputField& field = Required(inputField, "inputField");
  field.characterLimit = characterLimit;
  // The character set is captured by value because the field keeps this filter after Show has
  // returned.
  field.onValidateInput = [validCharacters](const std::string&, int, char32_t addedChar) {
    return ValidateChar(validCharacters, addedChar);
  };
  field.SetText(inputString);
  field.ActivateInputField();  // also makes it the event system's selection

  // The window is hidden before a callback runs, so the callback may open the next prompt; that
  // replaces these callbacks while one of them is running, so each works on its own copies.
  askisi::Ref<UI_InputWindow> self(this);
  Required(okBtn, "okBtn").callback = [self, onOk] {
    // The reference is empty once the window is destroyed, and the click then does nothing.
    if (!self) return;
    TextCallback ok = onOk;
    // Read before the callback runs, since a next prompt opened there puts its own text in the
    // field.
    std::string text = self->inputField ? self->inputField->text : std::string();
    self->Hide();
    if (ok) ok(text);
  };
  Required(cancelBtn, "cancelBtn").callback = [self, onCancel] {
    if (!self) return;
    Callback cancel = onCancel;
    self->Hide();
    if (cancel) cancel();
  };
}

void UI_InputWindow::Hide() {
  Owner().SetActive(false);
}

// Compares whole code points, not bytes, so a Greek letter counts as one character; case matters.
// The zero character stands for a refused one.
char32_t UI_InputWindow::ValidateChar(const std::string& validCharacters, char32_t addedChar) {
  for (char32_t c : askisi::DecodeUtf8(validCharacters))
    if (c == addedChar) return addedChar;
  return U'\0';
}

void UI_InputWindow::Invoke(const askisi::Ref<askisi::ClickButton>& button) {
  if (!button) return;
  // A copy: the callback may install the next prompt's callback on this very button.
  std::function<void()> callback = button->callback;
  if (callback) callback();
}

void UI_InputWindow::OnUpdate() {
  const askisi::Input& input = askisi::Engine::Current().input;
  // The keys run the buttons' own callbacks, so a key press and a click take the same path.
  if (input.GetKeyDown(askisi::Key::Return) || input.GetKeyDown(askisi::Key::KeypadEnter)) Invoke(okBtn);
  if (input.GetKeyDown(askisi::Key::Escape)) Invoke(cancelBtn);
}

void UI_InputWindow::Show_Static(const std::string& titleString, const std::string& inputString,
                                 const std::string& validCharacters, int32_t characterLimit,
                                 Callback onCancel, TextCallback onOk) {
  if (!instance) {
    askisi::Log::Error("UI_InputWindow.Show_Static: there is no input window in the scene; the prompt \"" +
                       titleString + "\" is not shown.");
    return;
  }
  instance->Show(titleString, inputString, validCharacters, characterLimit, std::move(onCancel),
                 std::move(onOk));
}

void UI_InputWindow::Show_Static(const std::string& titleString, int32_t defaultInt, Callback onCancel,
                                 IntCallback onOk) {
  // The filter checks single characters, not their order: "12-3" can be typed, ParseDigits refuses
  // it, and onOk receives defaultInt.
  Show_Static(titleString, askisi::FormatInt(defaultInt), "0123456789-", 20, std::move(onCancel),
              [defaultInt, onOk](const std::string& text) {
                const std::optional<int32_t> value = ParseDigits(text);
                if (onOk) onOk(value ? *value : defaultInt);
              });
}

void UI_InputWindow::Describe(askisi::TypeDescriber<UI_InputWindow>& d) {
  d.Field("okBtn", &UI_InputWindow::okBtn)
      .Field("cancelBtn", &UI_InputWindow::cancelBtn)
      .Field("titleText", &UI_InputWindow::titleText)
      .Field("inputField", &UI_InputWindow::inputField);
}
