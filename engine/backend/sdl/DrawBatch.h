// DrawBatch: a frame's textured quads in painter's order, gathered into runs that share a texture,
// a blend mode and a clip rectangle; each run goes out as one SDL_RenderGeometry call, or as one
// copy per quad with the run's state set once. Any change of the three ends a run, so the picture
// on screen is the same as drawing quad by quad.
#pragma once
#include <vector>

#include <SDL.h>

namespace askisi {

struct AtlasRegion;

class DrawBatch {
 public:
  struct Run {
    SDL_Texture* texture = nullptr;  // nullptr: untextured (vertex colours only)
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{};
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices count from the run's first vertex
  };

  // How runs reach the renderer. Geometry: one call per run (fewest calls; what WebGL wants).
  // Copies: a rectangle copy per quad from the run's texture, with its colour as the copy's colour
  // (SDL's desktop OpenGL renderer draws those with a constant colour, which Mesa's software
  // rasteriser fills on its fast path for rectangles, unlike per-vertex colours).
  enum class Submission { geometry, copies };

  DrawBatch();

  // The clip for what follows (nullptr: none); a different one from the current ends the run.
  void SetClip(const SDL_Rect* clip);
  // `src` of a texture of texW × texH texels onto `dst`, multiplied by `colour`.
  void Quad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& src, int texW, int texH,
            const SDL_FRect& dst, SDL_Color colour);
  void Quad(const AtlasRegion& region, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color colour);

  // Draws every run in order and empties the batch; leaves the renderer's clip as the last run's.
  void Submit(SDL_Renderer* renderer, Submission how = Submission::geometry);
  void Clear();
  bool Empty() const { return runs_.empty(); }
  const std::vector<Run>& Runs() const { return runs_; }
  const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
  // Quads added since the batch was made (for figures).
  long long Quads() const { return quads_; }

 private:
  Run& RunFor(SDL_Texture* texture, SDL_BlendMode blend);

  std::vector<SDL_Vertex> vertices_;
  std::vector<SDL_Rect> sources_;  // each quad's source rectangle, for copies
  std::vector<int> indices_;
  std::vector<Run> runs_;
  bool clipped_ = false;
  SDL_Rect clip_{};
  long long quads_ = 0;
};

}  // namespace askisi
