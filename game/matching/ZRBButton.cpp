// ZRBButton's registration (the class is one flag and nothing else).
#include "game/matching/ZRBButton.h"

void ZRBButton::Describe(askisi::TypeDescriber<ZRBButton>& d) {
  d.Field("isActive", &ZRBButton::isActive);
}
