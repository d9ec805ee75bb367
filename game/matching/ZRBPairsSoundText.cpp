// ZRBPairsSoundText's registration: the list is a setting only.
#include "game/matching/ZRBPairsSoundText.h"

namespace Zorbel {

void ZRBPairsSoundText::Describe(askisi::TypeDescriber<ZRBPairsSoundText>& d) {
  d.Field("pairs", &ZRBPairsSoundText::pairs);
}

}  // namespace Zorbel
