// PairImageImage: two pictures that belong together (a colour splash and a fruit of that colour).
#pragma once
#include "engine/core/Assets.h"
#include "engine/reflect/FieldTraits.h"

namespace Zorbel::Types {

struct PairImageImage {
  askisi::PictureRef firstImage;
  askisi::PictureRef secondImage;

  static void Describe(askisi::RecordDescriber<PairImageImage>& d) {
    d.Name("Zorbel.Types.PairImageImage")
        .Field("firstImage", &PairImageImage::firstImage)
        .Field("secondImage", &PairImageImage::secondImage);
  }
};

}  // namespace Zorbel::Types
