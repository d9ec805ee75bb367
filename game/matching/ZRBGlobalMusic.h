// ZRBGlobalMusic: keeps one background-music object playing across scene changes; a music object
// that arrives while another one exists removes itself.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBGlobalMusic : public askisi::Component {
 public:
  std::string musicTag = "Music";
  float instanceTime = 0.0f;

  void OnCreate() override;
  void OnStart() override;
  static void Describe(askisi::TypeDescriber<ZRBGlobalMusic>& d);
};

}  // namespace Zorbel
