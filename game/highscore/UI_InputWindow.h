// UI_InputWindow: a reusable modal prompt (a title, one filtered and limited input field, OK and
// Cancel). Callers reach the most recently created window through the shared Show_Static forms;
// Return or keypad Enter act as OK and Escape as Cancel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"

class UI_InputWindow : public askisi::Component {
 public:
  using Callback = std::function<void()>;
  using TextCallback = std::function<void(const std::string&)>;
  using IntCallback = std::function<void(int32_t)>;

  // The window the shared operations use: the one created last (empty once it is destroyed).
  static askisi::Ref<UI_InputWindow> instance;

  askisi::Ref<askisi::ClickButton> okBtn;
  askisi::Ref<askisi::ClickButton> cancelBtn;
  askisi::Ref<askisi::TextLabel> titleText;
  askisi::Ref<askisi::TextInputField> inputField;

  // Registers the window, finds its children and hides it.
  void OnCreate() override;
  // Key handling while the window is shown.
  void OnUpdate() override;

  // Opens the prompt on `instance`; onOk receives the entered text. Without a window: an error is
  // logged and nothing happens.
  static void Show_Static(const std::string& titleString, const std::string& inputString,
                          const std::string& validCharacters, int32_t characterLimit, Callback onCancel,
                          TextCallback onOk);
  // Integer prompt: digits and '-', at most 20 characters; onOk receives the parsed value, or
  // defaultInt when the text is not a 32-bit integer.
  static void Show_Static(const std::string& titleString, int32_t defaultInt, Callback onCancel,
                          IntCallback onOk);

  static void Describe(askisi::TypeDescriber<UI_InputWindow>& d);

 private:
  void Show(const std::string& titleString, const std::string& inputString,
            const std::string& validCharacters, int32_t characterLimit, Callback onCancel, TextCallback onOk);
  void Hide();
  static char32_t ValidateChar(const std::string& validCharacters, char32_t addedChar);
  static void Invoke(const askisi::Ref<askisi::ClickButton>& button);
};
