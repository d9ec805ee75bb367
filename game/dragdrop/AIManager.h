// AIManager: scripted moves. Code moves an object onto a panel as if a user had dragged it there:
// lifted, glided with the smooth move, and dropped with the full drop rules.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

class DragDropManager;

class AIManager : public askisi::Component {
 public:
  // The speed of every scripted move (0.1 to 2 in the designer).
  float MovementSpeed = 1;

  void OnCreate() override;
  // Moves each object with that Id onto the panel with Id PanelId; an object in a smooth move or
  // held by the user at that moment is left alone.
  static void AIDragDrop(std::string ObjectId, std::string PanelId);

  static void Describe(askisi::TypeDescriber<AIManager>& d);

 private:
  static askisi::Ref<DragDropManager> DDM;
};
