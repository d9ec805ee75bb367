// Laying out plain and rich text with SDL_ttf: runs split into words, words wrapped to the width
// (a word wider than the line is split between characters), each line's runs drawn on its baseline.
#include "engine/backend/sdl/TextCache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"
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

struct Piece {
  int run = 0;
  size_t begin = 0, end = 0;  // bytes of the run's text
  int width = 0;
  enum Kind { Word, Space, Newline } kind = Word;
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0, ascent = 0, height = 0;
};

size_t NextCharEnd(const std::string& s, size_t at) {
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
    ++at;
  return at;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::vector<std::string> fontDirectories)
    : renderer_(renderer), directories_(std::move(fontDirectories)) {
  if (TTF_Init() != 0) Log::Error(std::string("Cannot start the font library: ") + TTF_GetError());
  key_.reserve(256);
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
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

TTF_Font* TextCache::Font(int px, bool bold, bool italic) {
  if (!HasFont()) return nullptr;
  px = std::clamp(px, kMinPixels, kMaxPixels);
  uint32_t key = static_cast<uint32_t>(px) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& face = bold && italic ? boldItalic_ : bold ? bold_ : italic ? italic_ : regular_;
  TTF_Font* font = face.empty() ? nullptr : TTF_OpenFont(face.c_str(), px);
  int style = TTF_STYLE_NORMAL;
  if (!font) {
    // A missing styled face is drawn by the regular one with a synthetic style.
    font = TTF_OpenFont(regular_.c_str(), px);
    if (bold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
  }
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

int TextCache::LineHeight(int px) {
  TTF_Font* f = Font(px, false, false);
  return f ? TTF_FontLineSkip(f) : px;
}

const TextCache::Entry* TextCache::Get(const Request& r, uint64_t frame) {
  if (!HasFont()) return nullptr;
  key_.clear();
  key_.append(*r.text);
  key_.push_back('\0');
  const int32_t fields[] = {r.pixelSize,
                            r.wrapWidth,
                            r.align,
                            static_cast<int32_t>(r.rgb),
                            (r.rich ? 1 : 0) | (r.bold ? 2 : 0),
                            static_cast<int32_t>(r.scale * 1000.0f)};
  key_.append(reinterpret_cast<const char*>(fields), sizeof fields);
  auto it = entries_.find(key_);
  if (it == entries_.end()) it = entries_.emplace(key_, Render(r)).first;
  it->second.lastUsed = frame;
  return &it->second;
}

void TextCache::Sweep(uint64_t frame) {
  // Only worth the walk when there is something to drop; a steady scene keeps a steady set.
  if (entries_.size() < 64 || frame % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + 120 < frame) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

TextCache::Entry TextCache::Render(const Request& r) {
  ++renders_;
  Entry out;
  std::vector<RichText::Run> runs;
  if (r.rich) {
    runs = RichText::Parse(*r.text);
  } else {
    runs.emplace_back();
    runs.back().text = *r.text;
  }
  Color base{((r.rgb >> 16) & 0xFF) / 255.0f, ((r.rgb >> 8) & 0xFF) / 255.0f, (r.rgb & 0xFF) / 255.0f, 1};
  std::vector<TTF_Font*> fonts(runs.size());
  std::vector<SDL_Color> colours(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const auto& run = runs[i];
    int px = run.size > 0 ? static_cast<int>(run.size * r.scale + 0.5f) : r.pixelSize;
    fonts[i] = Font(px, r.bold || run.bold, run.italic);
    colours[i] = ToSdl(run.hasColor ? run.color : base);
  }
  TTF_Font* baseFont = Font(r.pixelSize, r.bold, false);
  if (!baseFont) return out;

  std::string scratch;
  auto measure = [&](int run, size_t b, size_t e) {
    scratch.assign(runs[run].text, b, e - b);
    int w = 0, h = 0;
    if (fonts[run]) TTF_SizeUTF8(fonts[run], scratch.c_str(), &w, &h);
    return w;
  };

  // 1. pieces: words, spaces and newlines of every run, in order.
  std::vector<Piece> pieces;
  for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
    const std::string& s = runs[i].text;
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
      if (p.kind != Piece::Newline) p.width = measure(i, p.begin, p.end);
      pieces.push_back(p);
    }
  }

  // 2. lines: greedy filling; spaces only stay between words on the same line.
  std::vector<Line> lines(1);
  std::vector<Piece> pendingSpaces;
  int pendingWidth = 0;
  auto newLine = [&] {
    lines.emplace_back();
    pendingSpaces.clear();
    pendingWidth = 0;
  };
  auto place = [&](const Piece& p) {
    lines.back().pieces.push_back(p);
    lines.back().width += p.width;
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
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
    while (j < pieces.size() && pieces[j].kind == Piece::Word)
      clusterWidth += pieces[j++].width;
    bool fits = r.wrapWidth <= 0 || lines.back().width + pendingWidth + clusterWidth <= r.wrapWidth;
    if (!fits && !lines.back().pieces.empty()) newLine();
    for (auto& s : pendingSpaces)
      place(s);
    pendingSpaces.clear();
    pendingWidth = 0;
    for (size_t k = i; k < j; ++k) {
      Piece w = pieces[k];
      // Split a word that is wider than a whole line between characters.
      while (r.wrapWidth > 0 && lines.back().width + w.width > r.wrapWidth) {
        const std::string& s = runs[w.run].text;
        size_t cut = w.begin;
        while (cut < w.end) {
          size_t next = NextCharEnd(s, cut);
          if (lines.back().width + measure(w.run, w.begin, next) > r.wrapWidth) break;
          cut = next;
        }
        if (cut == w.begin) {
          if (!lines.back().pieces.empty()) {
            newLine();
            continue;
          }
          cut = NextCharEnd(s, cut);  // at least one character per line
        }
        if (cut >= w.end) break;
        Piece head = w;
        head.end = cut;
        head.width = measure(w.run, head.begin, head.end);
        place(head);
        newLine();
        w.begin = cut;
        w.width = measure(w.run, w.begin, w.end);
      }
      place(w);
    }
    i = j - 1;
  }
  // Trailing spaces stay (a caret after typed spaces moves on).
  for (auto& s : pendingSpaces)
    place(s);

  // 3. segments: consecutive pieces of one run on a line are drawn as one string (keeping its
  // kerning), and lines are as wide as their drawn segments, so nothing is cut at the edge.
  struct Segment {
    int run = 0;
    SDL_Surface* surface = nullptr;  // nullptr for spaces only
    int width = 0;
  };
  std::vector<std::vector<Segment>> segments(lines.size());
  int textWidth = 1, textHeight = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    Line& line = lines[l];
    line.width = 0;
    for (size_t i = 0; i < line.pieces.size();) {
      size_t j = i;
      int run = line.pieces[i].run;
      scratch.clear();
      // Pieces of a run are contiguous in its text unless a line break fell between them.
      while (j < line.pieces.size() && line.pieces[j].run == run &&
             (j == i || line.pieces[j].begin == line.pieces[j - 1].end)) {
        scratch.append(runs[run].text, line.pieces[j].begin, line.pieces[j].end - line.pieces[j].begin);
        ++j;
      }
      Segment seg;
      seg.run = run;
      TTF_Font* f = fonts[run];
      if (f && scratch.find_first_not_of(' ') != std::string::npos) {
        if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, scratch.c_str(), colours[run])) {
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
      segments[l].push_back(seg);
      i = j;
    }
    // Line metrics from the largest font on the line.
    int ascent = TTF_FontAscent(baseFont), descent = -TTF_FontDescent(baseFont);
    int skip = TTF_FontLineSkip(baseFont);
    if (!line.pieces.empty()) ascent = descent = skip = 0;
    for (auto& p : line.pieces) {
      TTF_Font* f = fonts[p.run];
      if (!f) continue;
      ascent = std::max(ascent, TTF_FontAscent(f));
      descent = std::max(descent, -TTF_FontDescent(f));
      skip = std::max(skip, TTF_FontLineSkip(f));
    }
    line.ascent = ascent;
    line.height = std::max(skip, ascent + descent);
    textWidth = std::max(textWidth, line.width);
    textHeight += line.height;
  }
  textHeight = std::max(textHeight, 1);

  // 4. drawing the segments onto one transparent picture.
  auto lineX = [&](const Line& line) {
    return r.align == 1 ? (textWidth - line.width) / 2 : r.align == 2 ? textWidth - line.width : 0;
  };
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, textWidth, textHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  bool drewSomething = false;
  if (target) {
    SDL_FillRect(target, nullptr, 0);
    SDL_LockSurface(target);
  } else {
    Log::Error(std::string("Cannot make a text surface: ") + SDL_GetError());
  }
  int top = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    int x = lineX(lines[l]);
    for (Segment& seg : segments[l]) {
      if (seg.surface) {
        if (target) {
          SDL_LockSurface(seg.surface);
          BlendOver(seg.surface, target, x, top + lines[l].ascent - TTF_FontAscent(fonts[seg.run]));
          SDL_UnlockSurface(seg.surface);
          drewSomething = true;
        }
        SDL_FreeSurface(seg.surface);
      }
      x += seg.width;
    }
    top += lines[l].height;
  }
  if (!target) return out;
  SDL_UnlockSurface(target);

  const Line& last = lines.back();
  out.width = textWidth;
  out.height = textHeight;
  out.caretX = static_cast<float>(lineX(last) + last.width);
  out.caretY = static_cast<float>(textHeight - last.height);
  out.caretHeight = static_cast<float>(last.height);
  if (drewSomething) {
    out.texture = SDL_CreateTextureFromSurface(renderer_, target);
    if (out.texture) {
      SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    }
  }
  SDL_FreeSurface(target);
  return out;
}

}  // namespace askisi
