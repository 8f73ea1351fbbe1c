#include "apps/equations/eqtutor/formula_markup.h"

#include <vector>

#include "runtime/runtime.h"
#include "runtime/sound.h"

namespace apps::eqtutor {

namespace {
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kCharge = 3;  // every line and glyph is drawn in colour 3
// Drawing takes its time, as on the machines of the time, so that the space bar can leave a
// page while it is drawn.
constexpr double kTicksPerStep = 0.05;

struct Stroke {
  int x1, y1, x2, y2;
};

// The lines of a charge glyph, relative to its top left corner (a point is a line of length 0).
std::vector<Stroke> GlyphStrokes(char c) {
  switch (c) {
    case '+':
      return {{1, 1, 1, 3}, {0, 2, 2, 2}};
    case '-':
      return {{0, 2, 2, 2}};
    case '1':
      return {{1, 0, 1, 4}, {0, 1, 0, 1}};
    case '2':
      return {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 0, 4}, {0, 4, 2, 4}};
    case '3':
      return {{0, 0, 2, 0}, {2, 0, 2, 4}, {2, 4, 0, 4}, {1, 2, 1, 2}};
    case '4':
      return {{0, 0, 0, 2}, {0, 2, 2, 2}, {2, 0, 2, 4}};
    default:
      return {};
  }
}

}  // namespace

void MarkupRenderer::WriteCells(int row, int column, const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int col = column + static_cast<int>(k);
    if (row < 1 || row > kRows || col < 1 || col > kColumns) continue;
    rt_.console.Locate(row, col);
    rt_.console.Print(text.substr(k, 1));
  }
}

void MarkupRenderer::PutSprite(Sprite sprite, int x, int y, runtime::PutAction action) {
  if (x < 0 || y < 0 || x + 8 > 320 || y + 8 > 200) return;
  graphics_.Put(x, y, sprites_[static_cast<std::size_t>(sprite)], action);
}

void MarkupRenderer::CaptureGlyphSprites() {
  rt_.console.Locate(1, 1);
  rt_.console.Print("1234");
  graphics_.Line(40, 4, 47, 4, 3);
  graphics_.Line(44, 1, 47, 4, 3);
  graphics_.Line(44, 7, 47, 4, 3);
  graphics_.Line(48, 0, 55, 7, 3, runtime::Graphics::LineKind::kFilledBox);
  for (int k = 0; k < 7; ++k) {
    sprites_[k].assign(graphics_.BlockWords(8, 8), 0);
    graphics_.Get(8 * k, 0, 8 * k + 7, 7, sprites_[k]);
  }
}

void MarkupRenderer::DrawChargeGlyphs(int x, int y, const std::string& charge) {
  for (char c : charge) {
    for (const Stroke& s : GlyphStrokes(c))
      graphics_.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, kCharge);
    x += 4;
  }
}

bool MarkupRenderer::RenderMarkupText(int column, int row, const std::string& text,
                                      bool space_leaves) {
  const int length = static_cast<int>(text.size());
  auto at = [&](int i) { return i >= 1 && i <= length ? text[i - 1] : '\0'; };
  int c = column;
  const int r = row;
  for (int i = 1; i <= length; ++i) {
    // One waiting key is taken at every step, whatever it is.
    if (rt_.console.KeyText() == " " && space_leaves) return false;
    runtime::WaitFor(rt_, kTicksPerStep);
    const char ch = at(i);
    if (ch == '=') {
      PutSprite(Sprite::kArrow, 8 * c - 8, 8 * r - 8, runtime::PutAction::kXor);
      ++c;
    } else if (ch == '<' || ch == '/') {
      const int x = ch == '<' ? 8 * c - 16 : 8 * c - 12;
      std::string charge;
      // A charge runs to its ">" (or to the end of a text that lacks one).
      while (++i <= length && at(i) != '>') charge += at(i);
      DrawChargeGlyphs(x, 8 * r - 14, charge);
    } else if (ch == '[' || ch == '{') {
      ++i;
      const char digit = at(i);
      if (digit >= '1' && digit <= '4') {
        PutSprite(static_cast<Sprite>(digit - '1'), 8 * c - 8, 8 * r - 4, runtime::PutAction::kXor);
      }
      ++c;
      ++i;  // the closing character, unread
    } else {
      WriteCells(r, c, std::string(1, ch));
      ++c;
      if (i >= length) return true;
    }
  }
  return true;
}

}  // namespace apps::eqtutor
