// Drawing the UI trees: root canvases by sort order then scene order, each object's image, then
// its text, then its children (later siblings on top), clipped by scroll views, moved and tinted
// by animations. Nothing here allocates per frame once the caches are warm. On a GPU renderer the
// pictures and texts come from atlas pages and go out in batches (see DrawBatch).
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/backend/sdl/AnimationLook.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"

namespace askisi {
namespace {

// Whole atlas pages a session may keep before texts not drawn in the last frames are let go.
constexpr int kAtlasPageBudget = 6;
// Plain rectangles smaller than this (in pixels) are drawn in the batch, larger ones directly.
constexpr float kBatchedFillPixels = 64 * 64;

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t Rgb(Color c) {
  return (static_cast<uint32_t>(Byte(c.r)) << 16) | (static_cast<uint32_t>(Byte(c.g)) << 8) | Byte(c.b);
}

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// A picture at another size, filtered; large reductions go by halves so thin lines do not break up.
SDL_Surface* Resample(SDL_Surface* src, int w, int h) {
  SDL_Surface* at = src;
  while (at->w >= 2 * w && at->h >= 2 * h) {
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, at->w / 2, at->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!half || SDL_SoftStretchLinear(at, nullptr, half, nullptr) != 0) {
      if (half) SDL_FreeSurface(half);
      break;
    }
    if (at != src) SDL_FreeSurface(at);
    at = half;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out && SDL_SoftStretchLinear(at, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  if (at != src) SDL_FreeSurface(at);
  return out;
}

bool EnvIs(const char* value) {
  const char* env = std::getenv("ASKISI_DRAW");
  return env && std::strcmp(env, value) == 0;
}

// The path for a renderer: as asked, or by the environment's ASKISI_DRAW ("direct", "batched",
// "geometry" or "copies", for comparing them on one machine), or by the kind of renderer.
SdlRenderer::Path Chosen(SdlRenderer::Path asked, bool software) {
  if (asked != SdlRenderer::Path::automatic) return asked;
  if (EnvIs("direct")) return SdlRenderer::Path::direct;
  if (EnvIs("batched") || EnvIs("geometry") || EnvIs("copies")) return SdlRenderer::Path::batched;
  return software ? SdlRenderer::Path::direct : SdlRenderer::Path::batched;
}

DrawBatch::Submission Chosen(SdlRenderer::Submission asked, SDL_Renderer* target) {
  using S = SdlRenderer::Submission;
  S s = asked;
  if (s == S::automatic) s = EnvIs("geometry") ? S::geometry : EnvIs("copies") ? S::copies : S::automatic;
  if (s == S::automatic) {
    // Measured under Mesa's software GL: copies from one page beat one geometry call per run at
    // 16 to 10,000 buttons. Elsewhere (WebGL above all) every call costs, so runs go whole.
    SDL_RendererInfo info{};
    bool desktopGl =
        SDL_GetRendererInfo(target, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0;
    s = desktopGl ? S::copies : S::geometry;
  }
  return s == S::copies ? DrawBatch::Submission::copies : DrawBatch::Submission::geometry;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, std::vector<std::string> fontDirectories, Path path,
                         Submission submission)
    : target_(target),
      software_(IsSoftware(target)),
      atlas_(Chosen(path, software_) == Path::batched ? std::make_unique<TextureAtlas>(target) : nullptr),
      submission_(Chosen(submission, target)),
      texts_(target, std::move(fontDirectories), {}, atlas_.get()),
      pictures_(target, software_, atlas_.get()) {
  // Without a first page (logged by the atlas) pictures and texts get textures of their own and
  // rectangles are filled directly: slower, the same on screen.
  if (atlas_) atlas_->EnsurePage();
  roots_.reserve(8);
  clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, s] : scaled_)
    Release(s);
}

void SdlRenderer::Go(Engine& engine, bool lookOnly) {
  engine_ = &engine;
  lookOnly_ = lookOnly;
  engine.RunLayout();
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(target_, &outW, &outH);
  Vec2 screen = engine.screenSize;
  sx_ = screen.x > 0 ? outW / screen.x : 1;
  sy_ = screen.y > 0 ? outH / screen.y : 1;
  screenHeight_ = screen.y;
  look_ = 0xcbf29ce484222325ULL;
  waited_ = false;
  Mark(static_cast<uint64_t>(outW) << 32 | static_cast<uint32_t>(outH));
  Mark(Rgb(background));
  clips_.clear();
  if (!lookOnly_) {
    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(target_);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  }

  camera_ = Camera::Main();
  EventSystem* events = showSelection ? EventSystem::Current() : nullptr;
  selected_ = events ? events->Selected() : nullptr;
  caretLabel_ = nullptr;
  caretOn_ = TextInputField::CaretShown(engine.clock.unscaledTime);

  roots_.clear();
  if (SceneObject::TreeVersion() != drawnTree_) {
    drawn_.clear();
    drawnTree_ = SceneObject::TreeVersion();
  }
  drawnAt_ = 0;
  batch_.SetClip(nullptr);
  batches_ = 0;
  long long quads = batch_.Quads();
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    if (Canvas* c = o->GetComponent<Canvas>()) {
      roots_.push_back(c);
      return false;  // a canvas inside a canvas is drawn as part of its root's tree
    }
    return true;
  });
  std::stable_sort(roots_.begin(), roots_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (Canvas* c : roots_) {
    mode_ = c->renderMode;
    selectedSeen_ = false;
    DrawObject(c->Owner(), Transform{}, nullptr);
    // On top of its own canvas, so a dialog on a later canvas still covers it.
    if (selectedSeen_) DrawOutline(selectedRect_);
  }
  FlushBatch();
  if (!lookOnly_) {
    lastBatches_ = batches_;
    lastQuads_ = batch_.Quads() - quads;
  }
  texts_.Sweep(frame_);
  if (atlas_ && frame_ % 60 == 0 && atlas_->Pages() > kAtlasPageBudget) {
    // Labels changing faster than they age out: keep only what the last frames drew.
    texts_.Sweep(frame_ + 60, 61);
    atlas_->DropEmptyPages();
  }
  if (scaled_.size() >= 64 && frame_ % 60 == 0)
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      if (it->second.lastUsed + 120 < frame_) {
        Release(it->second);
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
  ++frame_;
  lastLook_ = look_;
  lastWaited_ = waited_ || texts_.TakeFamilyWaited();
  engine_ = nullptr;
}

void SdlRenderer::Mark(const SDL_FRect& r) {
  uint32_t v[4];
  static_assert(sizeof v == sizeof r);
  std::memcpy(v, &r, sizeof v);
  Mark(static_cast<uint64_t>(v[0]) << 32 | v[1]);
  Mark(static_cast<uint64_t>(v[2]) << 32 | v[3]);
}

void SdlRenderer::Mark(const SDL_Rect& r) {
  Mark(static_cast<uint64_t>(static_cast<uint32_t>(r.x)) << 32 | static_cast<uint32_t>(r.y));
  Mark(static_cast<uint64_t>(static_cast<uint32_t>(r.w)) << 32 | static_cast<uint32_t>(r.h));
}

const SdlRenderer::Drawn& SdlRenderer::DrawnOf(const SceneObject& o) {
  if (drawnAt_ < drawn_.size() && drawn_[drawnAt_].object == &o) return drawn_[drawnAt_++];
  // New here (the tree changed shape, or an object was shown or hidden before this one).
  Drawn d;
  d.object = &o;
  d.rect = o.GetUiRect();
  // The first component of each kind (As remembers per component what it is: no cast per frame).
  for (const auto& owned : o.Components()) {
    const Component* c = owned.get();
    if (!d.image && (d.image = c->As<Image>())) continue;
    if (!d.label && (d.label = c->As<TextLabel>())) continue;
    if (!d.scroll && (d.scroll = c->As<ScrollView>())) continue;
    if (!d.animator && (d.animator = c->As<Animator>())) continue;
    if (!d.legacy && (d.legacy = c->As<LegacyAnimation>())) continue;
    if (!d.field && (d.field = c->As<TextInputField>())) continue;
  }
  if (drawnAt_ == drawn_.size())
    drawn_.push_back(d);
  else
    drawn_[drawnAt_] = d;
  return drawn_[drawnAt_++];
}

SDL_FRect SdlRenderer::ScreenRect(const UiRect&, const Transform& t) const {
  // UiRect::WorldCorners' bottom-left and top-right, from the place.
  const Rect2& r = here_.rect;
  const Vec3 &w = here_.world, &s = here_.scale;
  Vec3 a{w.x + r.x * s.x, w.y + r.y * s.y, w.z};
  Vec3 b{w.x + (r.x + r.width) * s.x, w.y + (r.y + r.height) * s.y, w.z};
  if (mode_ != RenderMode::overlay && camera_) {
    a = camera_->WorldToScreenPoint(a);
    b = camera_->WorldToScreenPoint(b);
  }
  // Engine y grows upward from the bottom; output pixels grow downward from the top.
  float x0 = std::min(a.x, b.x) * sx_, x1 = std::max(a.x, b.x) * sx_;
  float y0 = (screenHeight_ - std::max(a.y, b.y)) * sy_, y1 = (screenHeight_ - std::min(a.y, b.y)) * sy_;
  return {t.k * x0 + t.tx, t.k * y0 + t.ty, t.k * (x1 - x0), t.k * (y1 - y0)};
}

float SdlRenderer::UnitPixels(const UiRect&) const {
  float s = std::fabs(here_.scale.y);
  if (mode_ != RenderMode::overlay && camera_) s /= camera_->UnitsPerPixel();
  return s * sy_;
}

float SdlRenderer::UnitPixelsX(const UiRect&) const {
  float s = std::fabs(here_.scale.x);
  if (mode_ != RenderMode::overlay && camera_) s /= camera_->UnitsPerPixel();
  return s * sx_;
}

void SdlRenderer::DrawObject(SceneObject& o, const Transform& t, const Place* parent) {
  if (!o.ActiveSelf()) return;
  const Drawn& drawn = DrawnOf(o);
  UiRect* rect = drawn.rect;
  // The same sums as Placement::WorldPosition, WorldScale and UiRect::LocalRect, top down.
  Place place;
  if (!parent) {
    place.world = o.GetPlacement().WorldPosition();
    place.scale = o.GetPlacement().WorldScale();
    if (rect) place.rect = rect->LocalRect();
  } else {
    const Placement& p = o.GetPlacement();
    const Vec3 local = rect ? rect->LocalPositionIn(parent->rect) : p.LocalPosition();
    place.world = parent->world + parent->scale.Scaled(local);
    place.scale = parent->scale.Scaled(p.localScale);
    if (rect) place.rect = rect->LocalRectIn(parent->rect);
  }
  here_ = place;
  const Image* image = drawn.image;
  const TextLabel* label = drawn.label;
  const ScrollView* scroll = drawn.scroll;
  const Animator* animator = drawn.animator;
  const LegacyAnimation* legacy = drawn.legacy;
  const TextInputField* field = drawn.field;

  Transform local = t;
  if (animator || legacy) {
    AnimationLook look = animator ? AnimationLook::Of(*animator) : AnimationLook{};
    if (legacy && legacy->playing) {
      AnimationLook clip = AnimationLook::Of(*legacy);
      look.scale *= clip.scale;
      look.offsetX += clip.offsetX;
      clip.TintWithin(look.tint, look.tintAmount);
    }
    if (!look.IsNone()) {
      if (rect) {
        // Scale about the object's own centre, so a pulsing button stays where it is.
        SDL_FRect r = ScreenRect(*rect, t);
        float cx = r.x + r.w / 2, cy = r.y + r.h / 2, s = look.scale;
        float shake = look.offsetX * UnitPixels(*rect) * t.k;
        local.k = t.k * s;
        local.tx = s * t.tx + (1 - s) * cx + shake;
        local.ty = s * t.ty + (1 - s) * cy;
      }
      look.TintWithin(local.tint, local.tintAmount);
    }
  }

  bool clipped = false;
  if (rect) {
    SDL_FRect r = ScreenRect(*rect, local);
    if (image) DrawImage(*image, *rect, r, local);
    if (field && field->focused) {
      caretLabel_ = field->textComponent.get();
      if (!caretLabel_) DrawCaretInEmptyField(*rect, r);
    }
    if (label) DrawLabel(*label, *rect, r, local);
    if (&o == selected_) {
      selectedSeen_ = true;
      selectedRect_ = r;
    }
    if (scroll) {
      if (!PushClip(r)) return;  // nothing of the content can show
      clipped = true;
    }
  }
  const auto& children = o.Children();
  for (size_t i = 0; i < children.size(); ++i)
    DrawObject(*children[i], local, &place);
  if (clipped) PopClip();
}

void SdlRenderer::DrawImage(const Image& image, const UiRect& rect, const SDL_FRect& r, const Transform& t) {
  if (!image.enabled) return;
  // A selectable's state (pressed, disabled, ...) tints the picture it shows on.
  Color c = AnimationLook::Tinted(Times(Times(image.color, image.materialColor), image.stateTint), t.tint,
                                  image.animationTint ? t.tintAmount : 0.0f);
  float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (c.a <= 0 || fill <= 0 || r.w <= 0 || r.h <= 0) return;
  SDL_FRect dst = r;
  const PictureCache::Entry* pic = nullptr;
  if (image.picture && !image.picture->file.empty()) pic = &pictures_.Get(image.picture->file);
  if (pic && pic->waiting) {
    waited_ = true;
    return;
  }
  if (pic && !pic->texture) {
    dst.w *= fill;
    DrawPlaceholder(dst);
    return;
  }
  if (!pic) {
    // No picture: a plain rectangle of the colour (panels, bars, blockers).
    dst.w *= fill;
    Fill(dst, c);
    return;
  }
  if (image.preserveAspect && pic->width > 0 && pic->height > 0) {
    float aspect = static_cast<float>(pic->width) / pic->height;
    if (dst.w / dst.h > aspect) {
      float w = dst.h * aspect;
      dst.x += (dst.w - w) / 2;
      dst.w = w;
    } else {
      float h = dst.w / aspect;
      dst.y += (dst.h - h) / 2;
      dst.h = h;
    }
  }
  if (image.slice.Any() && pic->width > 0 && pic->height > 0) {
    DrawSliced(image, *pic, rect, dst, t, fill, c);
    return;
  }
  if (software_ && t.k == 1 && pic->pixels) {
    // A software renderer scales and blends in one slow pass every frame; a copy at the drawn
    // size turns that into a plain blend. (A GPU scales for free, so it draws the original.)
    int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    if (w > 0 && h > 0 && w <= 4096 && h <= 4096 && (w != pic->width || h != pic->height))
      if (const AtlasRegion* scaled = ScaledPicture(image.picture->file, *pic, w, h)) {
        CopyComposed(*scaled, dst, w, h, fill, c);
        return;
      }
  }
  // From the page the batch is drawing from when the picture has a copy there.
  const AtlasRegion& region = atlas_ ? pictures_.On(*pic, BatchPage()) : pic->region;
  SDL_Rect src = region.src;
  if (fill < 1) {
    // The left part of the picture, not a squeezed whole one: the timer bar empties.
    dst.w *= fill;
    src.w = std::max(1, static_cast<int>(std::lround(pic->width * fill)));
  }
  Copy(region, src, dst, c);
}

void SdlRenderer::DrawSliced(const Image& image, const PictureCache::Entry& pic, const UiRect& rect,
                             const SDL_FRect& dst, const Transform& t, float fill, Color c) {
  // Kept inside the picture: the picture may have been changed since the slice was checked.
  NineSlice::Edges texels;
  auto fit = [](int32_t a, int32_t b, int size, float& outA, float& outB) {
    if (a + b > size) {
      a = static_cast<int32_t>(static_cast<int64_t>(a) * size / (static_cast<int64_t>(a) + b));
      b = size - a;
    }
    outA = static_cast<float>(a);
    outB = static_cast<float>(b);
  };
  fit(image.slice.left, image.slice.right, pic.width, texels.left, texels.right);
  fit(image.slice.top, image.slice.bottom, pic.height, texels.top, texels.bottom);
  // A picture pixel is a unit of the canvas, so corners grow and shrink with the screen.
  float ux = UnitPixelsX(rect) * t.k, uy = UnitPixels(rect) * t.k;
  NineSlice::Edges screen{texels.left * ux, texels.top * uy, texels.right * ux, texels.bottom * uy};
  // Composed once at the drawn size and then drawn as one copy: a software renderer then blends
  // instead of scaling nine parts every frame, and a batch gets one quad a button from the atlas
  // instead of nine. Not while an animation scales it (a new size every frame), nor on the atlas
  // when it is large (a panel would take a page's room for one quad less).
  int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  bool compose =
      t.k == 1 && pic.pixels && w > 0 && h > 0 &&
      (atlas_ ? w <= bakedSliceLimit && h <= bakedSliceLimit : software_ && w <= 4096 && h <= 4096);
  if (compose) {
    NineSlice::Edges whole{std::round(screen.left), std::round(screen.top), std::round(screen.right),
                           std::round(screen.bottom)};
    if (const AtlasRegion* composed = ScaledPicture(image.picture->file, pic, w, h, &texels, &whole)) {
      CopyComposed(*composed, dst, w, h, fill, c);
      return;
    }
  }
  const AtlasRegion& region = atlas_ ? pictures_.On(pic, BatchPage()) : pic.region;
  NineSlice::Part parts[9];
  int n = NineSlice::Parts(region.src, texels, screen, dst, dst.x + dst.w * fill, parts);
  for (int i = 0; i < n; ++i)
    Copy(region, parts[i].src, parts[i].dst, c);
}

int SdlRenderer::BatchPage() const {
  if (!atlas_ || batch_.Empty()) return 0;
  return atlas_->PageOf(batch_.Runs().back().texture);
}

void SdlRenderer::Copy(const AtlasRegion& region, const SDL_Rect& src, const SDL_FRect& dst, Color c) {
  SDL_Color col{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  Mark(reinterpret_cast<uintptr_t>(region.texture));
  Mark(src);
  Mark(dst);
  Mark(static_cast<uint64_t>(col.r) << 24 | col.g << 16 | col.b << 8 | col.a);
  if (atlas_) {
    batch_.Quad(region, src, dst, col);
    return;
  }
  if (lookOnly_) return;
  SDL_SetTextureColorMod(region.texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(region.texture, col.a);
  SDL_RenderCopyF(target_, region.texture, &src, &dst);
}

void SdlRenderer::Fill(const SDL_FRect& r, Color c) {
  // A small rectangle (a caret, a bar) comes from the white block of the page in use, tinted, and
  // does not end the batch. A large one (a panel, a background) is filled directly: untextured
  // (and unblended when opaque) it costs a rasteriser far less per pixel than a textured copy.
  if (atlas_ && r.w * r.h < kBatchedFillPixels) {  // marked by Copy
    int page = BatchPage();
    AtlasRegion white = atlas_->White(page >= 0 ? page : 0);
    if (white.texture) {
      Copy(white, white.src, r, c);
      return;
    }
  }
  FlushBatch();
  Mark(r);
  Mark(0x100000000ULL | (Rgb(c) << 8) | Byte(c.a));
  if (lookOnly_) return;
  SDL_SetRenderDrawColor(target_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  // An opaque fill (a full-screen background) needs no blending, which a software renderer
  // would otherwise do for every pixel.
  if (Byte(c.a) == 255) SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(target_, &r);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::FlushBatch() {
  if (batch_.Empty()) return;
  if (lookOnly_) {
    // Gathered all the same, so that pictures come from the same pages as in a drawn frame.
    batch_.Clear();
    return;
  }
  batches_ += static_cast<int>(batch_.Runs().size());
  batch_.Submit(target_, submission_);
  SDL_RenderSetClipRect(target_, clips_.empty() ? nullptr : &clips_.back());
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

const AtlasRegion* SdlRenderer::ScaledPicture(const std::string& file, const PictureCache::Entry& pic, int w,
                                              int h, const NineSlice::Edges* texels,
                                              const NineSlice::Edges* screen) {
  scaledKey_.assign(file);
  scaledKey_.push_back('\0');
  const int32_t size[] = {w, h};
  scaledKey_.append(reinterpret_cast<const char*>(size), sizeof size);
  bool sliced = texels && screen;
  if (sliced) {
    const int32_t borders[] = {static_cast<int32_t>(texels->left),  static_cast<int32_t>(texels->top),
                               static_cast<int32_t>(texels->right), static_cast<int32_t>(texels->bottom),
                               static_cast<int32_t>(screen->left),  static_cast<int32_t>(screen->top),
                               static_cast<int32_t>(screen->right), static_cast<int32_t>(screen->bottom)};
    scaledKey_.append(reinterpret_cast<const char*>(borders), sizeof borders);
  }
  auto it = scaled_.find(scaledKey_);
  if (it == scaled_.end()) {
    Scaled s;
    SDL_Surface* surface =
        sliced ? NineSlice::Compose(pic.pixels, *texels, *screen, w, h) : Resample(pic.pixels, w, h);
    if (surface) {
      if (atlas_) {
        s.region = atlas_->Add(surface);
        s.onAtlas = true;
      } else if (SDL_Texture* texture = SDL_CreateTextureFromSurface(target_, surface)) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        s.region = AtlasRegion{texture, {0, 0, w, h}, w, h, {}};
      }
      SDL_FreeSurface(surface);
    }
    if (!s.region.texture) return nullptr;
    it = scaled_.emplace(scaledKey_, s).first;
  }
  it->second.lastUsed = frame_;
  return &it->second.region;
}

void SdlRenderer::Release(Scaled& s) {
  if (s.onAtlas)
    atlas_->Remove(s.region);
  else if (s.region.texture)
    SDL_DestroyTexture(s.region.texture);
  s.region = {};
}

void SdlRenderer::CopyComposed(const AtlasRegion& region, const SDL_FRect& dst, int w, int h, float fill,
                               Color c) {
  // Whole pixels, as it was composed; a fill takes the left part of it.
  SDL_Rect part = region.src;
  part.w = std::max(1, static_cast<int>(std::lround(w * fill)));
  SDL_FRect at{std::round(dst.x), std::round(dst.y), static_cast<float>(part.w), static_cast<float>(h)};
  Copy(region, part, at, c);
}

void SdlRenderer::DrawLabel(const TextLabel& label, const UiRect& rect, const SDL_FRect& r,
                            const Transform& t) {
  if (!label.enabled) return;
  bool caret = caretLabel_ == &label;
  Color c = Times(label.color, label.stateTint);
  if (c.a <= 0 && !caret) return;
  if (label.text.empty() && !caret) return;
  float unit = UnitPixels(rect);
  int px = static_cast<int>(std::lround(label.fontSize * unit));
  if (px < 1) return;

  TextCache::Request req;
  // A rich text's tags as the appearance draws them (scaled sizes, readable colours).
  const std::string& text = label.DrawnText();
  req.text = &text;
  req.owner = &label;
  req.rich = label.richText;
  req.bold = label.bold;
  if (!label.font.empty()) req.family = texts_.Family(label.font, label.text);
  req.pixelSize = px;
  req.scale = unit;
  // The wrap width is the unanimated one, so a pulsing label keeps its texture.
  req.wrapWidth = label.wrap ? static_cast<int>(std::lround(r.w / t.k)) : 0;
  if (label.bestFit || (label.wholeWords && req.wrapWidth > 0)) {
    // Without bestFit only the width counts: the words kept whole, the lines as many as they are.
    int boxW = static_cast<int>(std::floor(r.w / t.k));
    int boxH = label.bestFit ? static_cast<int>(std::floor(r.h / t.k)) : 1 << 24;
    int minPx = static_cast<int>(std::lround(label.minFontSize * unit));
    req.keepWordsWhole = label.wholeWords;
    int fitted = texts_.FitPixelSize(req, boxW, boxH, minPx);
    if (fitted != px) {
      req.scale = unit * static_cast<float>(fitted) / static_cast<float>(px);
      req.pixelSize = px = fitted;
    }
  }
  int h = static_cast<int>(label.alignment) % 3, v = static_cast<int>(label.alignment) / 3;
  req.align = h;
  // Colour tags need the label's colour under them in the pixels; other texts are drawn white
  // and tinted, so a colour change or a fade costs no new texture.
  bool baked = label.richText && text.find("<color=") != std::string::npos;
  // An animation's tint colours the card under a text, not the text: tinting both toward one
  // colour would leave a word the same shade as its card (pale green on green) for the flash.
  Color mod = c;
  if (baked) {
    req.rgb = Rgb(c);
    mod = Color{1, 1, 1, c.a};
  }
  const TextCache::Entry* e = texts_.Get(req, frame_);
  if (!e) {
    DrawPlaceholder(r);
    return;
  }
  // The entry stands for the text's pixels: a new text is a new entry, while its place on a page
  // may be one a text let go of earlier had.
  Mark(reinterpret_cast<uintptr_t>(e));
  float tw = e->width * t.k, th = e->height * t.k;
  float x = r.x + (h == 0 ? 0 : h == 1 ? (r.w - tw) / 2 : r.w - tw);
  float y = r.y + (v == 0 ? 0 : v == 1 ? (r.h - th) / 2 : r.h - th);
  if (t.k == 1) {
    // Whole pixels keep unscaled glyphs sharp.
    x = std::round(x);
    y = std::round(y);
  }
  if (e->texture && c.a > 0) {
    const AtlasRegion& rg = e->region;
    SDL_FRect dst{x + rg.offsetX * t.k, y + rg.offsetY * t.k, rg.src.w * t.k, rg.src.h * t.k};
    Copy(rg, rg.src, dst, mod);
  }
  if (caret && caretOn_) {
    SDL_FRect bar{x + e->caretX * t.k, y + e->caretY * t.k, std::max(2.0f, px / 14.0f) * t.k,
                  e->caretHeight * t.k};
    Fill(bar, Color{mod.r, mod.g, mod.b, 1});
  }
}

void SdlRenderer::DrawCaretInEmptyField(const UiRect& rect, const SDL_FRect& r) {
  if (!caretOn_) return;
  float h = std::min(r.h * 0.7f, 40.0f * UnitPixels(rect));
  SDL_FRect bar{r.x + 8 * UnitPixels(rect), r.y + (r.h - h) / 2, 2, h};
  Fill(bar, Color{30 / 255.0f, 30 / 255.0f, 30 / 255.0f, 1});
}

void SdlRenderer::DrawPlaceholder(const SDL_FRect& r) {
  // Unmistakable for a designer, harmless for a player: a grey box with a cross.
  FlushBatch();
  Mark(0x200000000ULL);
  Mark(r);
  if (lookOnly_) return;
  SDL_SetRenderDrawColor(target_, 200, 200, 200, 160);
  SDL_RenderFillRectF(target_, &r);
  SDL_SetRenderDrawColor(target_, 200, 40, 120, 255);
  SDL_RenderDrawRectF(target_, &r);
  SDL_RenderDrawLineF(target_, r.x, r.y, r.x + r.w, r.y + r.h);
  SDL_RenderDrawLineF(target_, r.x, r.y + r.h, r.x + r.w, r.y);
}

void SdlRenderer::DrawOutline(const SDL_FRect& r) {
  // A warm ring with a dark edge reads on light and dark buttons alike, and is thick enough for a
  // child to follow across the screen from a desk: never under 5 pixels, on a phone too.
  FlushBatch();
  Mark(0x300000000ULL);
  Mark(r);
  if (lookOnly_) return;
  float gap = std::round(3 * sy_), ring = std::max(5.0f, std::round(6 * sy_));
  for (int i = 0; i <= static_cast<int>(ring); ++i) {
    float g = gap + i;
    SDL_FRect o{r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
    if (i < ring)
      SDL_SetRenderDrawColor(target_, 255, 190, 20, 235);
    else
      SDL_SetRenderDrawColor(target_, 40, 30, 10, 170);
    SDL_RenderDrawRectF(target_, &o);
  }
}

bool SdlRenderer::PushClip(const SDL_FRect& r) {
  SDL_Rect box{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
               static_cast<int>(std::ceil(r.x + r.w) - std::floor(r.x)),
               static_cast<int>(std::ceil(r.y + r.h) - std::floor(r.y))};
  if (!clips_.empty()) {
    SDL_Rect inner;
    if (!SDL_IntersectRect(&clips_.back(), &box, &inner)) return false;
    box = inner;
  }
  if (box.w <= 0 || box.h <= 0) return false;
  clips_.push_back(box);
  Mark(0x400000000ULL);
  Mark(box);
  if (atlas_)
    batch_.SetClip(&box);
  else if (!lookOnly_)
    SDL_RenderSetClipRect(target_, &box);
  return true;
}

void SdlRenderer::PopClip() {
  clips_.pop_back();
  Mark(0x500000000ULL);
  const SDL_Rect* clip = clips_.empty() ? nullptr : &clips_.back();
  if (atlas_)
    batch_.SetClip(clip);
  else if (!lookOnly_)
    SDL_RenderSetClipRect(target_, clip);
}

}  // namespace askisi
