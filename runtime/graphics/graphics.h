// The run time's graphics statements: screen modes, points, lines and boxes, circles, flood
// fill, the relative pen path, block copies (`ScreenBlock`) and the palette, as the programs
// were written against them. Coordinates are reals rounded to the nearest pixel (halves to
// even); everything drawn is clipped to the screen, so nothing lands outside its memory.
//
//   runtime::Graphics g(rt, [](int n) { runtime::Raise(n); });
//   g.Screen(1);
//   g.Line(10, 10, 100, 50, 2, runtime::Graphics::LineKind::kFilledBox);
//
// An error (5, illegal function call; 6, overflow) goes to the error handler given at
// construction; when the handler returns, the statement does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pc {
class Machine;
}

namespace runtime {

class Runtime;

// How PUT combines a block with the screen.
enum class PutAction { kXor, kPset, kPreset, kOr, kAnd };

class Graphics {
 public:
  using ErrorHandler = std::function<void(int number)>;
  static constexpr int kDefault = -1;          // the statement's default colour
  using Levels = std::array<std::uint8_t, 3>;  // a colour register's red, green, blue (0..63)

  // Without a handler an error throws GraphicsError.
  explicit Graphics(pc::Machine& machine, ErrorHandler on_error = {});
  // A second set of graphics statements on the machine of a program's run time.
  explicit Graphics(Runtime& rt, ErrorHandler on_error = {});

  // --- Screen -----------------------------------------------------------------------------
  // SCREEN n: 0 text, 1 320×200×4, 2 640×200×2, 3 Hercules 720×348, 7 320×200×16,
  // 8 640×200×16, 9 640×350×16, 10 640×350 monochrome, 11 640×480×2, 12 640×480×16,
  // 13 320×200×256. Error 5 for a mode the adapter lacks. Clears the screen, resets the
  // palette, puts the drawing position in the middle and the colour to the mode's last.
  void Screen(int mode);
  // Whether the adapter can show SCREEN `mode` (so that a program can refuse in its own words).
  bool Available(int mode) const;
  // The SCREEN number of what the adapter shows now (a mode set elsewhere, by the console or
  // the library, is followed at the next statement).
  int screen_mode() const { return CurrentScreen(); }
  int width() const;
  int height() const;
  int max_colour() const;
  // The aspect ratio CIRCLE uses by default (4/3 × height / width).
  double default_aspect() const;
  // The colour statements use by default (COLOR's foreground in the modes that have one).
  void SetForeground(int colour);
  int foreground() const { return foreground_; }

  // --- Points -----------------------------------------------------------------------------
  // PSET sets a pixel (default: the foreground), PRESET in the background colour 0 by default.
  // Both make (x, y) the drawing position.
  void PSet(double x, double y, int colour = kDefault);
  void PReset(double x, double y, int colour = kDefault);
  // POINT: the pixel's colour, -1 outside the screen.
  int Point(double x, double y);
  double last_x() const { return last_x_; }  // the drawing position (for STEP forms)
  double last_y() const { return last_y_; }

  // --- Lines, boxes, circles, fill ----------------------------------------------------------
  enum class LineKind { kLine, kBox, kFilledBox };
  // LINE (x1,y1)-(x2,y2), colour, B / BF, style (bit 15 first). Corners in any order;
  // (x2, y2) becomes the drawing position.
  void Line(double x1, double y1, double x2, double y2, int colour = kDefault,
            LineKind kind = LineKind::kLine, std::uint16_t style = 0xFFFF);
  // LINE -(x2,y2): from the drawing position.
  void LineTo(double x2, double y2, int colour = kDefault, LineKind kind = LineKind::kLine);
  // CIRCLE (x,y), r, colour, start, end, aspect: an ellipse with the mode's aspect; start and
  // end angles in radians draw an arc (a negative angle also draws its radius). Aspect below 1
  // shortens the vertical radius, above 1 the horizontal one. Error 5 for a negative radius.
  void Circle(double x, double y, double radius, int colour = kDefault,
              std::optional<double> start = {}, std::optional<double> end = {},
              std::optional<double> aspect = {});
  // PAINT (x,y), paint, border: fills the region around (x, y) up to pixels of the border
  // colour (default: the paint colour).
  void Paint(double x, double y, int paint = kDefault, int border = kDefault);
  // DRAW: the pen path language. U D L R E F G H [n] move n (default 1) pixels up, down, left,
  // right and diagonally (E up-right, F down-right, G down-left, H up-left); M x,y moves to a
  // point (M +x,-y relative); B before a move only moves, N returns afterwards; A n turns by
  // n × 90° and TA n by n degrees counter-clockwise; C n sets the colour; S n scales by n/4.
  // Error 5 for a command it does not know.
  void Draw(const std::string& commands);

  // --- Block copies (ScreenBlock) -----------------------------------------------------------
  // The 16-bit words a block of w × h pixels takes in the current mode: two words (width and
  // height), then the rows, plane by plane, each padded to whole bytes.
  std::size_t BlockWords(int w, int h) const;
  // GET (x1,y1)-(x2,y2): copies the rectangle (corners in any order) into block[start...].
  // Error 5 when it leaves the screen or the array is too small.
  void Get(double x1, double y1, double x2, double y2, std::vector<std::int16_t>& block,
           std::size_t start = 0);
  // PUT (x,y): puts a block with its top left corner at (x, y). Exclusive-or by default
  // (twice at one place restores the screen). Error 5 when it would leave the screen.
  void Put(double x, double y, const std::vector<std::int16_t>& block,
           PutAction action = PutAction::kXor, std::size_t start = 0);

  // --- Palette and text ---------------------------------------------------------------------
  // PALETTE attribute, colour: 200-line modes take the colours 0..15, the 350-line modes the
  // EGA's 0..63, 480-line and 256-colour modes blue × 65536 + green × 256 + red (each 0..63).
  // Error 5 without an EGA or VGA, or for an attribute or colour out of range.
  void Palette(int attribute, long colour);
  // PALETTE without arguments: the mode's own colours again.
  void ResetPalette();
  // Text in character cells of the graphics screen (row and column from 1); each character
  // replaces its whole cell, the glyph in `colour` and the rest in 0. Clipped at the edges.
  void PrintAt(int row, int column, const std::string& text, int colour = kDefault);

 private:
  bool Fail(int number);
  int CurrentScreen() const;
  void McgaPalette(int attribute, long colour);
  void SetColourRegister(int reg, const Levels& levels);
  void Follow();
  bool ToPixel(double v, int& out);
  int ClampColour(int colour) const;
  int StoredColour(int colour) const;  // the pixel value a statement colour writes
  int ShownColour(int pixel) const;    // the statement colour a pixel value reads as
  void Plot(int x, int y, int colour);
  int ReadRaw(int x, int y) const;
  void WriteRaw(int x, int y, int pixel);
  void PlotLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  int BitsPerPixel() const;
  int Planes() const;
  void ChargePixels();

  pc::Machine& machine_;
  ErrorHandler on_error_;
  int mode_ = 0;
  int foreground_ = 0;
  double last_x_ = 0, last_y_ = 0;
  std::uint64_t pixels_drawn_ = 0;
};

// Thrown for an error when no handler was given.
struct GraphicsError {
  int number;
};

}  // namespace runtime
