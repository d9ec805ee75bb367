// SdlRenderer: draws the engine's scene (every root canvas and its UI tree) with an SDL renderer,
// a window's or a software one on a surface.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace askisi {

class Engine;
class Camera;
class Image;
class TextLabel;
class TextInputField;
class UiRect;
class SceneObject;

class SdlRenderer {
 public:
  // Draws into `target` (not owned). Fonts are looked for in `fontDirectories`, in order.
  SdlRenderer(SDL_Renderer* target, std::vector<std::string> fontDirectories);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Lays the scene out and draws it over the background, filling the renderer's output (the
  // engine's screen is stretched to it when the sizes differ). The caller presents.
  void Draw(Engine& engine);

  Color background{0.12f, 0.14f, 0.18f, 1};
  // Outline the event system's selection (the player turns it on while keys or a pad navigate).
  bool showSelection = false;

  TextCache& Texts() { return texts_; }
  PictureCache& Pictures() { return pictures_; }
  // Pictures kept at the size they are drawn (software renderers only; see DrawImage).
  size_t ScaledPictures() const { return scaled_.size(); }
  bool Software() const { return software_; }
  uint64_t FrameCount() const { return frame_; }

 private:
  // Where drawing goes for the subtree in hand: pixel = k·p + (tx, ty) on top of the canvas
  // mapping, and a tint from animations above.
  struct Transform {
    float k = 1, tx = 0, ty = 0;
    Color tint{1, 1, 1, 1};
    float tintAmount = 0;
  };

  void DrawObject(SceneObject& o, const Transform& t);
  void DrawImage(const Image& image, const SDL_FRect& r, const Transform& t);
  SDL_Texture* ScaledPicture(const std::string& file, const PictureCache::Entry& pic, int w, int h);
  void DrawLabel(const TextLabel& label, const UiRect& rect, const SDL_FRect& r, const Transform& t);
  void DrawCaretInEmptyField(const UiRect& rect, const SDL_FRect& r);
  void DrawPlaceholder(const SDL_FRect& r);
  void DrawOutline(const SDL_FRect& r);
  // The rectangle in output pixels (top-left origin), through the canvas mapping and `t`.
  SDL_FRect ScreenRect(const UiRect& rect, const Transform& t) const;
  // Output pixels per unit of the rectangle's own space, before animation scaling.
  float UnitPixels(const UiRect& rect) const;
  bool PushClip(const SDL_FRect& r);
  void PopClip();

  struct Scaled {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };

  SDL_Renderer* target_;
  bool software_;
  TextCache texts_;
  PictureCache pictures_;
  std::unordered_map<std::string, Scaled> scaled_;
  std::string scaledKey_;
  uint64_t frame_ = 0;

  // State of the frame being drawn.
  Engine* engine_ = nullptr;
  RenderMode mode_ = RenderMode::overlay;
  Camera* camera_ = nullptr;
  float sx_ = 1, sy_ = 1, screenHeight_ = 720;
  SceneObject* selected_ = nullptr;
  bool selectedSeen_ = false;
  SDL_FRect selectedRect_{};
  const TextLabel* caretLabel_ = nullptr;
  bool caretOn_ = false;
  std::vector<Canvas*> roots_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace askisi
