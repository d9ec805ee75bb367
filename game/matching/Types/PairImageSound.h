// PairImageSound: a picture and the sound that goes with it (usually its spoken word).
#pragma once
#include "engine/core/Assets.h"
#include "engine/reflect/FieldTraits.h"

namespace Zorbel::Types {

struct PairImageSound {
  askisi::PictureRef image;
  askisi::SoundClipRef sound;

  static void Describe(askisi::RecordDescriber<PairImageSound>& d) {
    d.Name("Zorbel.Types.PairImageSound")
        .Field("image", &PairImageSound::image)
        .Field("sound", &PairImageSound::sound);
  }
};

}  // namespace Zorbel::Types
