// SdlRenderer: draws the engine's scene (every root canvas and its UI tree) with an SDL renderer,
// a window's or a software one on a surface.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/DrawBatch.h"
#include "engine/backend/sdl/NineSlice.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/backend/sdl/TextureAtlas.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace askisi {

class Engine;
class Camera;
class Image;
class TextLabel;
class ScrollView;
class Animator;
class LegacyAnimation;
class TextInputField;
class UiRect;
class SceneObject;

class SdlRenderer {
 public:
  // How pictures and texts reach the target. Batched: from shared atlas pages, consecutive draws
  // from one page in one SDL_RenderGeometry call (what a GPU wants). Direct: every picture and
  // text a texture of its own, copied one by one (what a software renderer draws fastest, and
  // pixel for pixel what `askisi shot` has always made). Automatic: direct on a software renderer.
  enum class Path { automatic, batched, direct };
  // Batched, how runs go out (see DrawBatch); automatic: copies on SDL's desktop OpenGL renderer,
  // geometry on any other.
  enum class Submission { automatic, geometry, copies };

  // Draws into `target` (not owned). Fonts are looked for in `fontDirectories`, in order.
  SdlRenderer(SDL_Renderer* target, std::vector<std::string> fontDirectories, Path path = Path::automatic,
              Submission submission = Submission::automatic);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Lays the scene out and draws it over the background, filling the renderer's output (the
  // engine's screen is stretched to it when the sizes differ). The caller presents.
  void Draw(Engine& engine) { Go(engine, false); }
  // Goes through the frame as Draw would and leaves its digest in LastFrameLook(), drawing
  // nothing (the caches still fill as Draw's would): whether a frame is worth drawing.
  void Look(Engine& engine) { Go(engine, true); }

  Color background{0.12f, 0.14f, 0.18f, 1};
  // Batched: a sliced picture drawn at most this many pixels wide and high is composed once at
  // that size onto the atlas and drawn as one quad; a larger one as its nine parts (0: always).
  int bakedSliceLimit = 512;
  // Outline the event system's selection (the player turns it on while keys or a pad navigate).
  bool showSelection = false;

  TextCache& Texts() { return texts_; }
  PictureCache& Pictures() { return pictures_; }
  // Pictures kept at the size they are drawn (software renderers, and sliced pictures; see
  // DrawImage and DrawSliced).
  size_t ScaledPictures() const { return scaled_.size(); }
  bool Software() const { return software_; }
  bool Batched() const { return atlas_ != nullptr; }
  uint64_t FrameCount() const { return frame_; }
  // Geometry calls and quads of the last frame (batched only), and the atlas pages in use.
  int LastFrameBatches() const { return lastBatches_; }
  long long LastFrameQuads() const { return lastQuads_; }
  int AtlasPages() const { return atlas_ ? atlas_->Pages() : 0; }
  // A digest of everything the last Draw put on the target (every copy, fill, outline and clip
  // with its texture, places and colours, the output's size and the background): two frames with
  // the same digest look the same, so the player presents a frame only when it differs from the
  // one on screen.
  uint64_t LastFrameLook() const { return lastLook_; }
  // Whether the last Draw left out a picture, or drew a text in the default family, because its
  // file is still on its way (a browser's download): the frame will change when it comes, with
  // no other sign.
  bool LastFrameWaited() const { return lastWaited_; }

 private:
  // Where drawing goes for the subtree in hand: pixel = k·p + (tx, ty) on top of the canvas
  // mapping, and a tint from animations above.
  struct Transform {
    float k = 1, tx = 0, ty = 0;
    Color tint{1, 1, 1, 1};
    float tintAmount = 0;
  };

  // An object's world position and scale and its rectangle in its own space, made from its
  // parent's on the way down the tree, so that no object walks up to the root for them.
  struct Place {
    Vec3 world{}, scale{1, 1, 1};
    Rect2 rect{};
  };

  void Go(Engine& engine, bool lookOnly);
  // `parent`: the parent's place (nullptr for a root canvas, whose place is asked for).
  void DrawObject(SceneObject& o, const Transform& t, const Place* parent);
  // Adds to the frame's digest.
  void Mark(uint64_t v) {
    look_ = (look_ ^ v) * 0x100000001b3ULL;
    look_ ^= look_ >> 29;
  }
  void Mark(const SDL_FRect& r);
  void Mark(const SDL_Rect& r);
  // The drawing primitives, batched or direct.
  void Copy(const AtlasRegion& region, const SDL_Rect& src, const SDL_FRect& dst, Color c);
  void Fill(const SDL_FRect& r, Color c);
  // Sends what is batched before drawing directly (outlines, placeholders) or at the frame's end.
  void FlushBatch();
  int BatchPage() const;
  void DrawImage(const Image& image, const UiRect& rect, const SDL_FRect& r, const Transform& t);
  // A sliced picture's parts (see NineSlice), from the batch's page when it has a copy there.
  void DrawSliced(const Image& image, const PictureCache::Entry& pic, const UiRect& rect,
                  const SDL_FRect& dst, const Transform& t, float fill, Color c);
  // The picture resampled to w × h, or with a slice composed at that size: on the atlas when
  // batched, else a texture of its own. Kept while drawn; nullptr when it cannot be made.
  const AtlasRegion* ScaledPicture(const std::string& file, const PictureCache::Entry& pic, int w, int h,
                                   const NineSlice::Edges* texels = nullptr,
                                   const NineSlice::Edges* screen = nullptr);
  // A picture made at w × h (see ScaledPicture) at the place of `dst`, its left part for a fill.
  void CopyComposed(const AtlasRegion& region, const SDL_FRect& dst, int w, int h, float fill, Color c);
  void DrawLabel(const TextLabel& label, const UiRect& rect, const SDL_FRect& r, const Transform& t);
  void DrawCaretInEmptyField(const UiRect& rect, const SDL_FRect& r);
  void DrawPlaceholder(const SDL_FRect& r);
  void DrawOutline(const SDL_FRect& r);
  // The rectangle of the object being drawn (its place: here_) in output pixels (top-left
  // origin), through the canvas mapping and `t`.
  SDL_FRect ScreenRect(const UiRect& rect, const Transform& t) const;
  // Output pixels per unit of the rectangle's own space, before animation scaling (vertically;
  // UnitPixelsX across).
  float UnitPixels(const UiRect& rect) const;
  float UnitPixelsX(const UiRect& rect) const;
  bool PushClip(const SDL_FRect& r);
  void PopClip();

  struct Scaled {
    AtlasRegion region;
    bool onAtlas = false;
    uint64_t lastUsed = 0;
  };
  void Release(Scaled& s);

  SDL_Renderer* target_;
  bool software_;
  std::unique_ptr<TextureAtlas> atlas_;  // before the caches, which free their regions into it
  DrawBatch batch_;
  DrawBatch::Submission submission_ = DrawBatch::Submission::geometry;
  int batches_ = 0, lastBatches_ = 0;
  long long lastQuads_ = 0;
  TextCache texts_;
  PictureCache pictures_;
  std::unordered_map<std::string, Scaled> scaled_;
  std::string scaledKey_;
  uint64_t frame_ = 0;
  uint64_t look_ = 0, lastLook_ = 0;
  bool waited_ = false, lastWaited_ = false;
  bool lookOnly_ = false;  // Look: the digest only, nothing reaches the target

  // State of the frame being drawn.
  Engine* engine_ = nullptr;
  RenderMode mode_ = RenderMode::overlay;
  Camera* camera_ = nullptr;
  float sx_ = 1, sy_ = 1, screenHeight_ = 720;
  Place here_;  // the object being drawn
  // The components DrawObject draws from, per object in drawing order, found once while the tree
  // keeps its shape (components come and go only with a change of it): a frame then reads them
  // from one list instead of asking every component of every object what it is.
  struct Drawn {
    const SceneObject* object = nullptr;
    UiRect* rect = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const ScrollView* scroll = nullptr;
    const Animator* animator = nullptr;
    const LegacyAnimation* legacy = nullptr;
    const TextInputField* field = nullptr;
  };
  const Drawn& DrawnOf(const SceneObject& o);
  std::vector<Drawn> drawn_;
  size_t drawnAt_ = 0;
  uint64_t drawnTree_ = ~uint64_t{0};
  SceneObject* selected_ = nullptr;
  bool selectedSeen_ = false;
  SDL_FRect selectedRect_{};
  const TextLabel* caretLabel_ = nullptr;
  bool caretOn_ = false;
  std::vector<Canvas*> roots_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace askisi
