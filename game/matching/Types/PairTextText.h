// PairTextText: two texts that belong together (a capital and a small letter, a word and its
// opposite); both buttons of the pair show one of them.
#pragma once
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace Zorbel::Types {

struct PairTextText {
  std::string firstText;
  std::string secondText;

  static void Describe(askisi::RecordDescriber<PairTextText>& d) {
    d.Name("Zorbel.Types.PairTextText")
        .Field("firstText", &PairTextText::firstText)
        .Field("secondText", &PairTextText::secondText);
  }
};

}  // namespace Zorbel::Types
