// UIManager: the wrong-answer counter of this run of the application (0 to 100), shown in a label;
// the counting button is made non-interactable once the count is at its limit.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

class UIManager : public askisi::Component {
 public:
  askisi::Ref<askisi::TextLabel> txt_counter;
  askisi::Ref<askisi::Button> btn_counterComponent;

  // Wrong answers so far in this run; never reset, never stored. Read by the results log writers.
  static int32_t counter;

  // Shows the current count.
  void OnStart() override;
  // Counts one wrong answer, up to 100; a call at the limit disables the button instead.
  void IncreaseCounter();
  // Writes the preference "test".
  void SaveData();

  static void Describe(askisi::TypeDescriber<UIManager>& d);

 private:
  void ShowCount();
};
