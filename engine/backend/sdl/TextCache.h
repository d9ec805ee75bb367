// TextCache: the fonts (DejaVu Sans by size and style) and laid-out texts as textures, keyed by
// everything that changes their pixels, so an unchanged label is never rendered twice.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/sdl/TextureAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace askisi {

class Hyphenator;

class TextCache {
 public:
  // A text to lay out. Runs without their own colour take `rgb`; the renderer passes white and
  // tints the texture when it can, so a colour change alone costs no new texture.
  struct Request {
    const std::string* text = nullptr;
    bool rich = false;
    bool bold = false;
    int pixelSize = 32;  // the label's font size in pixels
    float scale = 1;     // pixels per label unit, for <size=N> runs
    int wrapWidth = 0;   // pixels; 0: lines break only at newlines
    int align = 0;       // lines inside the block: 0 left, 1 centre, 2 right
    int family = 0;      // a font family from Family(); 0: the default (DejaVu Sans)
    uint32_t rgb = 0xFFFFFF;
    // For FitPixelSize: first the largest size at which every word fits whole (a text of one
    // line a small margin from the box's sides); breaking words only when none from pixelSize
    // down to the smallest does.
    bool keepWordsWhole = false;
    // Who asks (a label), if anyone: a caller whose request has not changed since its last one, in
    // a frame drawn in the same order, gets the same entry without a key being built and looked up.
    const void* owner = nullptr;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;  // nullptr for a text with nothing to draw (spaces)
    AtlasRegion region;              // where its pixels are in `texture`
    int width = 0, height = 0;
    // Where a caret after the last character goes, in the texture's pixels (top of the line).
    float caretX = 0, caretY = 0, caretHeight = 0;
    uint64_t lastUsed = 0;
  };

  // `hyphenationFiles`: where the Greek patterns may be (empty: Debian's places). With an atlas
  // (not owned) texts are drawn onto its pages, else each into a texture of its own.
  TextCache(SDL_Renderer* renderer, std::vector<std::string> fontDirectories,
            std::vector<std::string> hyphenationFiles = {}, TextureAtlas* atlas = nullptr);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The laid-out text, rendered on first use; nullptr when there is no font at all.
  const Entry* Get(const Request& request, uint64_t frame);
  // A text laid out but not rendered: its size in pixels and its lines as drawn (hyphens included).
  struct Layout {
    int width = 0, height = 0;
    std::vector<std::string> lines;
  };
  Layout Measure(const Request& request);
  // The largest pixel size from request.pixelSize down to minPixels at which the text fits a box
  // (wrapping to its width when the request wraps); minPixels when even that does not fit. With
  // keepWordsWhole, sizes at which no word is broken come first (see Request).
  // Remembered, so a label that does not change costs one lookup a frame.
  int FitPixelSize(const Request& request, int boxWidth, int boxHeight, int minPixels);
  // False when no regular font file was found (logged once, on the first call).
  bool HasFont();
  // A font at a pixel size; falls back to the regular face with a synthetic style. nullptr: no font.
  TTF_Font* Font(int pixelSize, bool bold, bool italic, int family = 0);
  // The family to draw `text` in for a label's font name: 0 (the default family) for an empty
  // name, for a family in no font folder (one warning each) and for a text with a letter the
  // family lacks, which is then drawn whole in the default family rather than in a mix of two.
  int Family(const std::string& name, const std::string& text);
  // Whether a text was given the default family since the last call because its own family's
  // files were still on their way (the page's player then looks again soon, with no event).
  bool TakeFamilyWaited() { return std::exchange(familyWaited_, false); }
  // The distance between lines of the regular face at a size (for a caret in an empty field).
  int LineHeight(int pixelSize);
  const std::string& RegularFontPath();

  // Drops texts not drawn for a while, so a changing label (a timer) does not fill memory.
  // `maxAge`: frames without a draw after which a text goes.
  void Sweep(uint64_t frame, uint64_t maxAge = 120);
  // Drops every text (they are rendered again when next asked for).
  void Clear();
  size_t Size() const { return entries_.size(); }
  // How many texts have been laid out and rendered since the cache was made.
  int64_t Renders() const { return renders_; }

 private:
  void ResolveFonts();
  Entry Render(const Request& request);
  // The layout with words never broken: a word wider than the wrap width runs past it.
  Layout MeasureWhole(const Request& request);
  void Release(Entry& entry);
  const Hyphenator& Hyphens();

  SDL_Renderer* renderer_;
  TextureAtlas* atlas_;
  std::vector<std::string> directories_;
  bool resolved_ = false;
  std::string regular_, bold_, italic_, boldItalic_;
  // The other families asked for, in order (family k is families_[k - 1]), found or not.
  struct FamilyFaces {
    std::string name, regular, bold, italic, boldItalic;
    std::unordered_map<std::string, bool> covers;  // text -> every letter has a glyph
    bool whole = false;                            // its files are all there (the page fetches them)
  };
  std::vector<FamilyFaces> families_;
  bool familyWaited_ = false;
  std::unordered_map<uint32_t, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, int> fits_;
  std::unique_ptr<Hyphenator> hyphenator_;
  std::vector<std::string> hyphenationFiles_;
  std::string key_;  // reused for lookups so a cached text costs no allocation
  // The last requests by their turn in a frame (the k-th owner to ask in a frame finds the k-th
  // line): a scene drawn in the same order every frame finds each label's line where it left it,
  // with no lookup. An owner out of turn (a label came or went) has its line replaced. Emptied
  // whenever entries are dropped.
  struct LastRequest {
    const void* owner = nullptr;
    std::string text;
    int32_t fields[6] = {};
    Entry* entry = nullptr;
  };
  std::vector<LastRequest> lastByTurn_;
  size_t turn_ = 0;
  uint64_t turnFrame_ = ~uint64_t{0};
  int64_t renders_ = 0;
};

}  // namespace askisi
