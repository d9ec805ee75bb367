// Laying out plain and rich text with SDL_ttf: runs split into words, words wrapped at spaces (a
// word wider than the line breaks at a Greek syllable, with a hyphen, or else between characters),
// each line's runs drawn on its baseline; and the largest size at which a text fits a box.
#include "engine/backend/sdl/TextCache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/sdl/Hyphenator.h"
#include "engine/backend/sdl/WebFetchedFiles.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/ui/TextLabel.h"

namespace askisi {
namespace {

constexpr int kMinPixels = 4, kMaxPixels = 400;

std::string FindFile(const std::vector<std::string>& dirs, const char* name) {
  std::error_code ec;
  for (const auto& d : dirs) {
    std::string p = d + "/" + name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), 255};
}

// Non-premultiplied "source over destination", for glyph runs that may overlap (italic overhang).
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    const Uint32* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      Uint32 sp = s[x];
      Uint32 sa = sp >> 24;
      if (sa == 0) continue;
      Uint32 dp = d[tx];
      Uint32 da = dp >> 24;
      if (sa == 255 || da == 0) {
        d[tx] = sp;
        continue;
      }
      // out = src·sa + dst·da·(1-sa), over the output alpha.
      Uint32 oa = sa + da * (255 - sa) / 255;
      auto ch = [&](int shift) {
        Uint32 sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
        return ((sc * sa + dc * da * (255 - sa) / 255) / oa) << shift;
      };
      d[tx] = (oa << 24) | ch(16) | ch(8) | ch(0);
    }
  }
}

size_t NextCharEnd(const std::string& s, size_t at) {
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
    ++at;
  return at;
}

constexpr const char* kHyphen = "-";

// A text's way from runs to a picture, one stage a function:
//   SplitIntoPieces  words, spaces and newlines of every run, each measured
//   BreakLines       greedy lines at spaces; a word wider than a whole line breaks at a syllable
//                    (Greek, with a hyphen drawn) or, in another script, between characters
//   BuildSegments    each line's pieces of one run joined into one string (kerning kept),
//                    measured, and rendered when a picture is wanted; line heights
//   Compose          the segments on one transparent picture, each line on its baseline
class Typesetter {
 public:
  struct Piece {
    int run = 0;
    size_t begin = 0, end = 0;  // bytes of the run's text (a hyphen: where it was cut, empty)
    int width = 0;
    enum Kind { Word, Space, Newline, Hyphen } kind = Word;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, height = 0;
  };
  struct Segment {
    int run = 0;
    SDL_Surface* surface = nullptr;  // nullptr for spaces only, or when only measuring
    int width = 0;
  };

  Typesetter(TextCache& cache, const Hyphenator& hyphenator, const TextCache::Request& r,
             bool breakWords = true)
      : hyphenator_(hyphenator), r_(r), breakWords_(breakWords) {
    if (r.rich) {
      runs_ = RichText::Parse(*r.text);
    } else {
      runs_.emplace_back();
      runs_.back().text = *r.text;
    }
    Color base{((r.rgb >> 16) & 0xFF) / 255.0f, ((r.rgb >> 8) & 0xFF) / 255.0f, (r.rgb & 0xFF) / 255.0f, 1};
    fonts_.resize(runs_.size());
    colours_.resize(runs_.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
      const auto& run = runs_[i];
      int px = run.size > 0 ? static_cast<int>(run.size * r.scale + 0.5f) : r.pixelSize;
      fonts_[i] = cache.Font(px, r.bold || run.bold, run.italic, r.family);
      colours_[i] = ToSdl(run.hasColor ? run.color : base);
    }
    baseFont_ = cache.Font(r.pixelSize, r.bold, false, r.family);
  }
  ~Typesetter() {
    for (auto& line : segments_)
      for (Segment& seg : line)
        if (seg.surface) SDL_FreeSurface(seg.surface);
  }
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  bool HasFont() const { return baseFont_ != nullptr; }

  void SplitIntoPieces() {
    pieces_.clear();
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
      const std::string& s = runs_[i].text;
      size_t at = 0;
      while (at < s.size()) {
        Piece p;
        p.run = i;
        p.begin = at;
        if (s[at] == '\n') {
          p.kind = Piece::Newline;
          at += 1;
        } else if (s[at] == ' ') {
          p.kind = Piece::Space;
          while (at < s.size() && s[at] == ' ')
            ++at;
        } else {
          while (at < s.size() && s[at] != ' ' && s[at] != '\n')
            ++at;
        }
        p.end = at;
        if (p.kind != Piece::Newline) p.width = Measure(i, p.begin, p.end);
        pieces_.push_back(p);
      }
    }
  }

  void BreakLines() {
    lines_.assign(1, Line{});
    std::vector<Piece> pendingSpaces;
    int pendingWidth = 0;
    auto newLine = [&] {
      lines_.emplace_back();
      pendingSpaces.clear();
      pendingWidth = 0;
    };
    const int wrap = r_.wrapWidth;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const Piece& p = pieces_[i];
      if (p.kind == Piece::Newline) {
        newLine();
        continue;
      }
      if (p.kind == Piece::Space) {
        pendingSpaces.push_back(p);
        pendingWidth += p.width;
        continue;
      }
      // A word may span runs ("Κα<b>λη</b>μέρα"): break only where a space is.
      size_t j = i;
      int clusterWidth = 0;
      while (j < pieces_.size() && pieces_[j].kind == Piece::Word)
        clusterWidth += pieces_[j++].width;
      bool fits = wrap <= 0 || lines_.back().width + pendingWidth + clusterWidth <= wrap;
      // A word wider than a whole line is broken anyway: its first part may share this line.
      bool brokenAnyway = breakWords_ && wrap > 0 && j == i + 1 && clusterWidth > wrap;
      if (!fits && !brokenAnyway && !lines_.back().pieces.empty()) newLine();
      for (auto& s : pendingSpaces)
        Place(s);
      pendingSpaces.clear();
      pendingWidth = 0;
      for (size_t k = i; k < j; ++k)
        PlaceWord(pieces_[k], newLine);
      i = j - 1;
    }
    // Trailing spaces stay (a caret after typed spaces moves on).
    for (auto& s : pendingSpaces)
      Place(s);
  }

  // Line widths are those of their joined segments, so nothing is cut at the edge.
  void BuildSegments(bool render) {
    segments_.assign(lines_.size(), {});
    width_ = 1;
    height_ = 0;
    std::string scratch;
    for (size_t l = 0; l < lines_.size(); ++l) {
      Line& line = lines_[l];
      line.width = 0;
      for (size_t i = 0; i < line.pieces.size();) {
        size_t j = i;
        int run = line.pieces[i].run;
        scratch.clear();
        // Pieces of a run are contiguous in its text unless a line break fell between them.
        while (j < line.pieces.size() && line.pieces[j].run == run &&
               (j == i || line.pieces[j].begin == line.pieces[j - 1].end)) {
          const Piece& p = line.pieces[j];
          if (p.kind == Piece::Hyphen)
            scratch += kHyphen;
          else
            scratch.append(runs_[run].text, p.begin, p.end - p.begin);
          ++j;
        }
        Segment seg;
        seg.run = run;
        TTF_Font* f = fonts_[run];
        if (render && f && scratch.find_first_not_of(' ') != std::string::npos) {
          if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, scratch.c_str(), colours_[run])) {
            seg.surface = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? rendered
                              : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            if (seg.surface != rendered) SDL_FreeSurface(rendered);
          }
        }
        if (seg.surface) {
          seg.width = seg.surface->w;
        } else if (f) {
          int h = 0;
          TTF_SizeUTF8(f, scratch.c_str(), &seg.width, &h);
        }
        line.width += seg.width;
        segments_[l].push_back(seg);
        i = j;
      }
      // Line metrics from the largest font on the line.
      int ascent = TTF_FontAscent(baseFont_), descent = -TTF_FontDescent(baseFont_);
      int skip = TTF_FontLineSkip(baseFont_);
      if (!line.pieces.empty()) ascent = descent = skip = 0;
      for (auto& p : line.pieces) {
        TTF_Font* f = fonts_[p.run];
        if (!f) continue;
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
      }
      line.ascent = ascent;
      line.height = std::max(skip, ascent + descent);
      width_ = std::max(width_, line.width);
      height_ += line.height;
    }
    height_ = std::max(height_, 1);
  }

  TextCache::Entry Compose(SDL_Renderer* renderer, TextureAtlas* atlas) {
    TextCache::Entry out;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
      Log::Error(std::string("Cannot make a text surface: ") + SDL_GetError());
      return out;
    }
    SDL_FillRect(target, nullptr, 0);
    SDL_LockSurface(target);
    bool drewSomething = false;
    int top = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
      int x = LineX(lines_[l]);
      for (Segment& seg : segments_[l]) {
        if (seg.surface) {
          SDL_LockSurface(seg.surface);
          BlendOver(seg.surface, target, x, top + lines_[l].ascent - TTF_FontAscent(fonts_[seg.run]));
          SDL_UnlockSurface(seg.surface);
          drewSomething = true;
        }
        x += seg.width;
      }
      top += lines_[l].height;
    }
    SDL_UnlockSurface(target);

    const Line& last = lines_.back();
    out.width = width_;
    out.height = height_;
    out.caretX = static_cast<float>(LineX(last) + last.width);
    out.caretY = static_cast<float>(height_ - last.height);
    out.caretHeight = static_cast<float>(last.height);
    if (drewSomething && atlas) {
      // At its own size a text's clear border draws nothing: it is left out of the page.
      out.region = atlas->Add(target, true);
      out.texture = out.region.texture;
    } else if (drewSomething) {
      out.texture = SDL_CreateTextureFromSurface(renderer, target);
      if (out.texture) {
        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
        out.region.texture = out.texture;
        out.region.src = {0, 0, width_, height_};
        out.region.textureW = width_;
        out.region.textureH = height_;
      }
    }
    SDL_FreeSurface(target);
    return out;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The line texts as drawn, hyphens included (for tests and the fit).
  std::vector<std::string> LineTexts() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
      std::string t;
      for (const Piece& p : line.pieces)
        t += p.kind == Piece::Hyphen ? std::string(kHyphen)
                                     : runs_[p.run].text.substr(p.begin, p.end - p.begin);
      out.push_back(t);
    }
    return out;
  }

 private:
  int Measure(int run, size_t b, size_t e) {
    scratch_.assign(runs_[run].text, b, e - b);
    return MeasureText(run, scratch_);
  }
  int MeasureText(int run, const std::string& text) {
    int w = 0, h = 0;
    if (fonts_[run]) TTF_SizeUTF8(fonts_[run], text.c_str(), &w, &h);
    return w;
  }
  void Place(const Piece& p) {
    lines_.back().pieces.push_back(p);
    lines_.back().width += p.width;
  }

  // Places a word, breaking it while it is wider than what is left of the line.
  template <class NewLine>
  void PlaceWord(Piece w, NewLine& newLine) {
    const int wrap = r_.wrapWidth;
    const std::string& s = runs_[w.run].text;
    Hyphenator::Word syllables;
    bool looked = false;
    while (breakWords_ && wrap > 0 && lines_.back().width + w.width > wrap) {
      if (!looked) {
        syllables = hyphenator_.Breaks(std::string_view(s).substr(w.begin, w.end - w.begin));
        for (size_t& b : syllables.breaks)
          b += w.begin;
        looked = true;
      }
      int room = wrap - lines_.back().width;
      size_t cut = w.begin;
      bool hyphen = false;
      // Without patterns (a build without libhyphen, a machine without hyphen-el) a Greek word
      // breaks between characters, as any other.
      bool bySyllable = syllables.greek && hyphenator_.Ready();
      if (bySyllable) {
        // The last syllable break whose head and hyphen fit; none: the word stays whole, on a
        // line of its own, for the label's best fit to shrink.
        int hyphenWidth = MeasureText(w.run, kHyphen);
        for (size_t b : syllables.breaks)
          if (b > w.begin && b < w.end && Measure(w.run, w.begin, b) + hyphenWidth <= room) cut = b;
        hyphen = cut != w.begin;
      } else {
        while (cut < w.end) {
          size_t next = NextCharEnd(s, cut);
          if (Measure(w.run, w.begin, next) > room) break;
          cut = next;
        }
      }
      if (cut == w.begin) {
        if (!lines_.back().pieces.empty()) {
          newLine();
          continue;
        }
        if (bySyllable) break;
        cut = NextCharEnd(s, cut);  // at least one character per line
      }
      if (cut >= w.end) break;
      Piece head = w;
      head.end = cut;
      head.width = Measure(w.run, head.begin, head.end);
      Place(head);
      if (hyphen) {
        Piece h = w;
        h.kind = Piece::Hyphen;
        h.begin = h.end = cut;
        h.width = MeasureText(w.run, kHyphen);
        Place(h);
      }
      newLine();
      w.begin = cut;
      w.width = Measure(w.run, w.begin, w.end);
    }
    Place(w);
  }

  int LineX(const Line& line) const {
    return r_.align == 1 ? (width_ - line.width) / 2 : r_.align == 2 ? width_ - line.width : 0;
  }

  const Hyphenator& hyphenator_;
  const TextCache::Request& r_;
  bool breakWords_ = true;
  std::vector<RichText::Run> runs_;
  std::vector<TTF_Font*> fonts_;
  std::vector<SDL_Color> colours_;
  TTF_Font* baseFont_ = nullptr;
  std::vector<Piece> pieces_;
  std::vector<Line> lines_;
  std::vector<std::vector<Segment>> segments_;
  int width_ = 1, height_ = 1;
  std::string scratch_;
};
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::vector<std::string> fontDirectories,
                     std::vector<std::string> hyphenationFiles, TextureAtlas* atlas)
    : renderer_(renderer),
      atlas_(atlas),
      directories_(std::move(fontDirectories)),
      hyphenationFiles_(std::move(hyphenationFiles)) {
  if (TTF_Init() != 0) Log::Error(std::string("Cannot start the font library: ") + TTF_GetError());
  key_.reserve(256);
}

TextCache::~TextCache() {
  Clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  TTF_Quit();
}

void TextCache::ResolveFonts() {
  if (resolved_) return;
  resolved_ = true;
  regular_ = FindFile(directories_, "DejaVuSans.ttf");
  bold_ = FindFile(directories_, "DejaVuSans-Bold.ttf");
  italic_ = FindFile(directories_, "DejaVuSans-Oblique.ttf");
  boldItalic_ = FindFile(directories_, "DejaVuSans-BoldOblique.ttf");
  if (regular_.empty()) {
    std::string where;
    for (const auto& d : directories_)
      where += (where.empty() ? "" : ", ") + d;
    Log::Error("No font: DejaVuSans.ttf is in none of " +
               (where.empty() ? std::string("(no folders)") : where) + "; texts are drawn as boxes");
  }
}

bool TextCache::HasFont() {
  ResolveFonts();
  return !regular_.empty();
}

const std::string& TextCache::RegularFontPath() {
  ResolveFonts();
  return regular_;
}

TTF_Font* TextCache::Font(int px, bool bold, bool italic, int family) {
  if (!HasFont()) return nullptr;
  px = std::clamp(px, kMinPixels, kMaxPixels);
  if (family < 0 || family > static_cast<int>(families_.size())) family = 0;
  uint32_t key = (static_cast<uint32_t>(family) << 16) + static_cast<uint32_t>(px) * 4 + (bold ? 2 : 0) +
                 (italic ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const FamilyFaces* other = family > 0 ? &families_[static_cast<size_t>(family - 1)] : nullptr;
  const std::string& regular = other ? other->regular : regular_;
  const std::string& face = bold && italic ? (other ? other->boldItalic : boldItalic_)
                            : bold         ? (other ? other->bold : bold_)
                            : italic       ? (other ? other->italic : italic_)
                                           : regular;
  TTF_Font* font = face.empty() ? nullptr : TTF_OpenFont(face.c_str(), px);
  int style = TTF_STYLE_NORMAL;
  if (!font) {
    // A missing styled face is drawn by the regular one with a synthetic style.
    font = TTF_OpenFont(regular.c_str(), px);
    if (bold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
  }
  // A family file that does not open draws in the default family (cached under its own key).
  if (!font && other) return Font(px, bold, italic, 0);
  if (!font) {
    Log::Error("Cannot open the font " + regular_ + ": " + TTF_GetError());
    regular_.clear();  // no second error every frame: texts become boxes
    return nullptr;
  }
  TTF_SetFontStyle(font, style);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.emplace(key, font);
  return font;
}

int TextCache::Family(const std::string& name, const std::string& text) {
  if (name.empty() || name == "DejaVuSans") return 0;
  size_t i = 0;
  while (i < families_.size() && families_[i].name != name)
    ++i;
  if (i == families_.size()) {
    FamilyFaces f;
    f.name = name;
    auto find = [&](std::initializer_list<const char*> suffixes) {
      for (const char* s : suffixes)
        if (std::string p = FindFile(directories_, (name + s).c_str()); !p.empty()) return p;
      return std::string();
    };
    f.regular = find({"-Regular.otf", "-Regular.ttf", ".otf", ".ttf"});
    f.bold = find({"-Bold.otf", "-Bold.ttf"});
    f.italic = find({"-Italic.otf", "-Italic.ttf", "-Oblique.ttf"});
    f.boldItalic = find({"-BoldItalic.otf", "-BoldItalic.ttf", "-BoldOblique.ttf"});
    if (f.regular.empty()) {
      std::string where;
      for (const auto& d : directories_)
        where += (where.empty() ? "" : ", ") + d;
      Log::Warning("The font " + name + " is in none of the font folders (" + where +
                   "); its texts are drawn in DejaVu Sans");
    }
    families_.push_back(std::move(f));
  }
  FamilyFaces& f = families_[i];
  // Family numbers share a font key with the pixel size and style (below 1 << 16).
  if (f.regular.empty() || i + 1 >= 0x8000) return 0;
  // The page fetches a family's files when it is first asked for (WebFetchedFiles), all at once:
  // until they are there its texts are drawn in the default family, and nothing about them is
  // remembered. A face whose file did not come is dropped (a bold one is then made from the regular).
  if (!f.whole) {
    bool waiting = false;
    for (std::string* face : {&f.regular, &f.bold, &f.italic, &f.boldItalic}) {
      std::string why;
      const FetchedFileState state =
          face->empty() ? FetchedFileState::ready : WebFetchedFileState(*face, &why);
      if (state == FetchedFileState::downloading) waiting = true;
      if (state == FetchedFileState::failed) {
        Log::Warning("The font file " + *face + " did not come: " + why +
                     "; its texts are drawn in DejaVu Sans");
        face->clear();
      }
    }
    if (waiting) {
      familyWaited_ = true;
      return 0;
    }
    f.whole = true;
    if (f.regular.empty()) return 0;
  }
  const int family = static_cast<int>(i) + 1;
  auto known = f.covers.find(text);
  if (known == f.covers.end()) {
    if (f.covers.size() > 1024) f.covers.clear();  // labels come and go; a bounded memo is enough
    TTF_Font* font = Font(32, false, false, family);
    bool all = font != nullptr;
    for (char32_t ch : DecodeUtf8(text))
      if (all && ch > U' ' && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch))) all = false;
    known = f.covers.emplace(text, all).first;
  }
  return known->second ? family : 0;
}

int TextCache::LineHeight(int px) {
  TTF_Font* f = Font(px, false, false);
  return f ? TTF_FontLineSkip(f) : px;
}

const TextCache::Entry* TextCache::Get(const Request& r, uint64_t frame) {
  if (!HasFont()) return nullptr;
  const int32_t fields[] = {r.pixelSize,
                            r.wrapWidth,
                            r.align,
                            static_cast<int32_t>(r.rgb),
                            (r.rich ? 1 : 0) | (r.bold ? 2 : 0) | (r.family << 2),
                            static_cast<int32_t>(r.scale * 1000.0f)};
  static_assert(sizeof fields == sizeof LastRequest::fields);
  LastRequest* last = nullptr;
  if (r.owner) {
    if (frame != turnFrame_) {
      turnFrame_ = frame;
      turn_ = 0;
    }
    if (turn_ == lastByTurn_.size()) lastByTurn_.emplace_back();
    last = &lastByTurn_[turn_++];
    if (last->owner == r.owner && last->entry && last->text == *r.text &&
        std::memcmp(last->fields, fields, sizeof fields) == 0) {
      last->entry->lastUsed = frame;
      return last->entry;
    }
  }
  key_.clear();
  key_.append(*r.text);
  key_.push_back('\0');
  key_.append(reinterpret_cast<const char*>(fields), sizeof fields);
  auto it = entries_.find(key_);
  if (it == entries_.end()) it = entries_.emplace(key_, Render(r)).first;
  it->second.lastUsed = frame;
  if (last) {
    last->owner = r.owner;
    last->text = *r.text;
    std::memcpy(last->fields, fields, sizeof fields);
    last->entry = &it->second;
  }
  return &it->second;
}

void TextCache::Release(Entry& e) {
  if (atlas_) {
    atlas_->Remove(e.region);
  } else if (e.texture) {
    SDL_DestroyTexture(e.texture);
  }
  e.texture = nullptr;
}

void TextCache::Clear() {
  for (auto& [k, e] : entries_)
    Release(e);
  entries_.clear();
  lastByTurn_.clear();
}

void TextCache::Sweep(uint64_t frame, uint64_t maxAge) {
  // Only worth the walk when there is something to drop; a steady scene keeps a steady set.
  if (entries_.size() < 64 || frame % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + maxAge < frame) {
      Release(it->second);
      it = entries_.erase(it);
      lastByTurn_.clear();
    } else {
      ++it;
    }
  }
}

TextCache::Entry TextCache::Render(const Request& r) {
  ++renders_;
  Typesetter t(*this, Hyphens(), r);
  if (!t.HasFont()) return {};
  t.SplitIntoPieces();
  t.BreakLines();
  t.BuildSegments(true);
  return t.Compose(renderer_, atlas_);
}

TextCache::Layout TextCache::MeasureWhole(const Request& r) {
  Layout out;
  Typesetter t(*this, Hyphens(), r, false);
  if (!t.HasFont()) return out;
  t.SplitIntoPieces();
  t.BreakLines();
  t.BuildSegments(false);
  out.width = t.Width();
  out.height = t.Height();
  out.lines = t.LineTexts();
  return out;
}

TextCache::Layout TextCache::Measure(const Request& r) {
  Layout out;
  Typesetter t(*this, Hyphens(), r);
  if (!t.HasFont()) return out;
  t.SplitIntoPieces();
  t.BreakLines();
  t.BuildSegments(false);
  out.width = t.Width();
  out.height = t.Height();
  out.lines = t.LineTexts();
  return out;
}

int TextCache::FitPixelSize(const Request& r, int boxWidth, int boxHeight, int minPixels) {
  if (!HasFont()) return r.pixelSize;
  minPixels = std::clamp(minPixels, kMinPixels, std::max(kMinPixels, r.pixelSize));
  key_.clear();
  key_.append(*r.text);
  key_.push_back('\0');
  const int32_t fields[] = {r.pixelSize,
                            boxWidth,
                            boxHeight,
                            minPixels,
                            (r.wrapWidth > 0 ? 1 : 0) | (r.keepWordsWhole ? 2 : 0),
                            (r.rich ? 1 : 0) | (r.bold ? 2 : 0) | (r.family << 2),
                            static_cast<int32_t>(r.scale * 1000.0f)};
  key_.append(reinterpret_cast<const char*>(fields), sizeof fields);
  if (auto it = fits_.find(key_); it != fits_.end()) return it->second;
  std::string key = key_;
  // The text at a size: <size=N> runs shrink with the label, and wrapping follows the box.
  auto fits = [&](int px, bool whole) {
    Request at = r;
    at.pixelSize = px;
    at.scale = r.scale * static_cast<float>(px) / static_cast<float>(std::max(1, r.pixelSize));
    if (!whole) {
      if (r.wrapWidth > 0) at.wrapWidth = boxWidth;
      Layout l = Measure(at);
      return l.width <= boxWidth && l.height <= boxHeight;
    }
    // Whole words: none runs past the box, and a caption of one line (a word on a card) keeps a
    // tenth of its size clear of each side, so that it never touches the card's edges.
    if (r.wrapWidth > 0) at.wrapWidth = boxWidth;
    Layout l = MeasureWhole(at);
    int room = l.lines.size() == 1 ? boxWidth - 2 * std::max(1, px / 10) : boxWidth;
    return l.width <= room && l.height <= boxHeight;
  };
  // The largest size that fits, by halving the range; none (0) when not even the smallest does.
  auto largest = [&](bool whole) {
    if (fits(r.pixelSize, whole)) return r.pixelSize;
    int lo = minPixels, hi = r.pixelSize - 1, found = 0;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid, whole)) {
        found = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return found;
  };
  int chosen = r.keepWordsWhole ? largest(true) : 0;
  if (chosen == 0) chosen = largest(false);
  if (chosen == 0) chosen = minPixels;
  if (fits_.size() > 512) fits_.clear();  // labels come and go; a bounded memo is enough
  fits_.emplace(std::move(key), chosen);
  return chosen;
}

const Hyphenator& TextCache::Hyphens() {
  if (!hyphenator_)
    hyphenator_ = std::make_unique<Hyphenator>(hyphenationFiles_.empty() ? Hyphenator::DefaultFiles()
                                                                         : hyphenationFiles_);
  return *hyphenator_;
}

}  // namespace askisi
