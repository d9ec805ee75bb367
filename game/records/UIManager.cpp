// UIManager: the shared wrong-answer counter and its label.
#include "game/records/UIManager.h"

#include <stdexcept>

#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"

// Keeps one count shared by all instances, so a newly started UIManager shows the number reached
// so far, and redraws the label after each increase.
int32_t UIManager::counter = 0;

void UIManager::OnStart() {
  ShowCount();
}

void UIManager::IncreaseCounter() {
  // At 99 the count still rises to 100; the button is disabled only by the next call, which leaves
  // the count alone.
  if (counter > 99) {
    if (!btn_counterComponent) throw std::runtime_error("UIManager.btn_counterComponent is not set");
    btn_counterComponent->interactable = false;
    return;
  }
  counter += 1;
  ShowCount();
}

void UIManager::SaveData() {
  askisi::PreferenceStore::Current().SetString("test", "test");
}

void UIManager::ShowCount() {
  // When IncreaseCounter calls this, the count has already gone up, so a missing label throws
  // without undoing it.
  if (!txt_counter) throw std::runtime_error("UIManager.txt_counter is not set");
  txt_counter->text = askisi::FormatInt(counter);
}

void UIManager::Describe(askisi::TypeDescriber<UIManager>& d) {
  d.Field("txt_counter", &UIManager::txt_counter)
      .Field("btn_counterComponent", &UIManager::btn_counterComponent)
      .Operation("IncreaseCounter", &UIManager::IncreaseCounter)
      .Operation("SaveData", &UIManager::SaveData);
}
