// Runs of quads for SDL_RenderGeometry: four vertices and six indices a quad.
#include "engine/backend/sdl/DrawBatch.h"

#include <algorithm>

#include "engine/backend/sdl/TextureAtlas.h"

namespace askisi {
namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

DrawBatch::DrawBatch() {
  // Room for 1024 quads: 4 × 1024 vertices, 6 × 1024 indices. This is no limit, as the vectors
  // still grow.
  vertices_.reserve(4096);
  sources_.reserve(1024);
  indices_.reserve(6144);
  runs_.reserve(64);
}

// The clip and the quad count stay as they are, so a clip set before Submit also holds for quads
// added after it.
void DrawBatch::Clear() {
  vertices_.clear();
  sources_.clear();
  indices_.clear();
  runs_.clear();
}

void DrawBatch::SetClip(const SDL_Rect* clip) {
  clipped_ = clip != nullptr;
  clip_ = clip ? *clip : SDL_Rect{};
}

// Only the last run can be extended: joining an earlier one would draw the quad beneath what came
// between. Textures A, B, A therefore make three runs. The reference is good only until the next
// run is pushed.
DrawBatch::Run& DrawBatch::RunFor(SDL_Texture* texture, SDL_BlendMode blend) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    if (last.texture == texture && last.blend == blend && last.clipped == clipped_ &&
        (!clipped_ || SameRect(last.clip, clip_)))
      return last;
  }
  Run r;
  r.texture = texture;
  r.blend = blend;
  r.clipped = clipped_;
  r.clip = clip_;
  r.firstVertex = static_cast<int>(vertices_.size());
  r.firstIndex = static_cast<int>(indices_.size());
  runs_.push_back(r);
  return runs_.back();
}

void DrawBatch::Quad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& src, int texW, int texH,
                     const SDL_FRect& dst, SDL_Color colour) {
  if (dst.w <= 0 || dst.h <= 0) return;
  Run& run = RunFor(texture, blend);
  // A quad without a texture may pass size 0; its texture coordinates then become 0 instead of
  // dividing by zero.
  float iw = texW > 0 ? 1.0f / static_cast<float>(texW) : 0,
        ih = texH > 0 ? 1.0f / static_cast<float>(texH) : 0;
  float u0 = src.x * iw, v0 = src.y * ih, u1 = (src.x + src.w) * iw, v1 = (src.y + src.h) * ih;
  // Indices count from the run's own first vertex, because Submit passes a pointer to that vertex.
  // The second quad of a run has base 4 and gets 4, 5, 6, 4, 6, 7.
  int base = run.vertexCount;
  vertices_.push_back({{dst.x, dst.y}, colour, {u0, v0}});
  vertices_.push_back({{dst.x + dst.w, dst.y}, colour, {u1, v0}});
  vertices_.push_back({{dst.x + dst.w, dst.y + dst.h}, colour, {u1, v1}});
  vertices_.push_back({{dst.x, dst.y + dst.h}, colour, {u0, v1}});
  const int quad[] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quad, quad + 6);
  // One source per quad, in step with its four vertices: Submit finds it by dividing the vertex
  // index by 4.
  sources_.push_back(src);
  run.vertexCount += 4;
  run.indexCount += 6;
  ++quads_;
}

void DrawBatch::Quad(const AtlasRegion& region, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color colour) {
  Quad(region.texture, SDL_BLENDMODE_BLEND, src, region.textureW, region.textureH, dst, colour);
}

void DrawBatch::Submit(SDL_Renderer* renderer, Submission how) {
  // applied is false at first so that the first run sets its clip whatever the renderer had
  // before.
  bool applied = false, clipped = false;
  SDL_Rect clip{};
  for (const Run& run : runs_) {
    if (!applied || run.clipped != clipped || (clipped && !SameRect(run.clip, clip))) {
      SDL_RenderSetClipRect(renderer, run.clipped ? &run.clip : nullptr);
      applied = true;
      clipped = run.clipped;
      clip = run.clip;
    }
    if (run.texture) {
      SDL_SetTextureBlendMode(run.texture, run.blend);
    } else {
      // Geometry without a texture blends by the renderer's draw mode.
      SDL_SetRenderDrawBlendMode(renderer, run.blend);
    }
    if (how == Submission::copies && run.texture) {
      for (int v = run.firstVertex; v < run.firstVertex + run.vertexCount; v += 4) {
        // Vertices v and v + 2 are opposite corners, enough to rebuild the rectangle; the quad's
        // four vertices share one colour. For v = 8 the source is sources_[2].
        const SDL_Vertex& a = vertices_[v];
        const SDL_Vertex& b = vertices_[v + 2];
        SDL_FRect dst{a.position.x, a.position.y, b.position.x - a.position.x, b.position.y - a.position.y};
        SDL_SetTextureColorMod(run.texture, a.color.r, a.color.g, a.color.b);
        SDL_SetTextureAlphaMod(run.texture, a.color.a);
        SDL_RenderCopyF(renderer, run.texture, &sources_[static_cast<size_t>(v / 4)], &dst);
      }
      // Back to untinted, as geometry and later copies expect.
      SDL_SetTextureColorMod(run.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(run.texture, 255);
      continue;
    }
    SDL_RenderGeometry(renderer, run.texture, vertices_.data() + run.firstVertex, run.vertexCount,
                       indices_.data() + run.firstIndex, run.indexCount);
  }
  Clear();
}

}  // namespace askisi
