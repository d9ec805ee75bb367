// Image: registration (an image is plain data; the renderer draws it).
#include "engine/ui/Image.h"

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

void Image::Describe(TypeDescriber<Image>& d) {
  d.Base<Graphic>()
      .Field("picture", &Image::picture)
      .Field("fillAmount", &Image::fillAmount)
      .Field("materialColor", &Image::materialColor)
      .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace askisi
