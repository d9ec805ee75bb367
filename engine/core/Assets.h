// Content assets that designer settings refer to: pictures and sound clips. The backends load
// pixels and samples lazily from `path`; the engine itself only needs names and sizes.
#pragma once
#include <memory>
#include <string>

namespace askisi {

struct Picture {
  std::string name;  // the file name without extension unless the scene gives one
  std::string path;  // relative to the content folder, as written in the scene file
  std::string file;  // absolute path on disk ("" when the picture was made in code)
  int width = 0, height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

struct SoundClip {
  std::string name;
  std::string path;
  std::string file;
  float length = 0;  // seconds, when known
};
using SoundClipRef = std::shared_ptr<const SoundClip>;

}  // namespace askisi
