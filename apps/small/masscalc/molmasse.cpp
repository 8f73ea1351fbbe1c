// MOLMASSE: a formula typed key by key, digits lowered as subscripts at once, then the molar
// mass, the mass percentages and the element table.
#include <cmath>
#include <limits>

#include "apps/small/masscalc/masscalc.h"
#include "runtime/numbers.h"
#include "text/cp437.h"

namespace apps::masscalc {

using namespace text::literals;

namespace {
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 40;
// The prompt takes two rows, an empty row follows, then the entry row and its subscripts.
constexpr int kLastPromptRow = kScreenRows - 4;
// 32767 hundredths, so an element can reach 327.67 atoms.
constexpr int kMaxAtomCount = std::numeric_limits<std::int16_t>::max();

// The point counts as a digit, so fractional factors and subscripts can be typed.
bool IsDigitKey(const std::string& key) {
  return key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.');
}
}  // namespace

// EnterFormula must run before the first key, as it sets the token state and the screen position
// that ReadFormulaKey works with. The result stays up until one more key is pressed.
void Masscalc::RunMolmasse() {
  frame.SetColours(7, 1, 7, 0);
  rt.console.Cls();
  ShowMolmasseHelp();
  EnterFormula();
  for (;;) {
    if (ReadFormulaKey(WaitForKey())) break;
  }
  WaitForKey();
  rt.Restart();
}

void Masscalc::ShowMolmasseHelp() {
  auto& con = rt.console;
  con.Cls();
  con.PrintLine(" PROGRAMM MOLMASSE ");
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine(std::string("Großbuchstaben mit SHIFT eingeben."_cp));
  con.PrintLine("");
  con.PrintLine("INDICES WERDEN AUTOMATISCH TIEFGESTELLT.");
  con.PrintLine("");
  con.PrintLine("BEISPIEL:  CaSO *2H O");
  con.PrintLine("               4   2 ");
  con.PrintLine("");
  con.PrintLine("           K [Fe(CN) ]");
  con.PrintLine("            3       6");
  con.PrintLine("");
}

// A new line on the bottom row moves the screen up by one. The cursor is left down there, so
// callers have to place it again.
void Masscalc::ScrollLines(int count) {
  auto& con = rt.console;
  for (int i = 0; i < count; ++i) {
    con.Locate(kScreenRows, 1);
    con.NewLine();
  }
}

// Resets the whole entry state except atom_count, which EvaluateMolarMass clears itself.
void Masscalc::EnterFormula() {
  token_symbol.fill("");
  token_count.fill(0);
  place = 1;
  token_state = 0;
  digit_mode = 0;
  digit_text.clear();
  digit_value = 0;
  factor = 1;
  round_open = false;
  square_open = false;

  // A fresh entry below an earlier one must still fit with its subscript row: scroll first.
  auto& con = rt.console;
  // A cursor in the middle of a row means that the prompt can begin on the next row at the
  // earliest.
  const int start_row = con.CursorColumn() == 1 ? con.CursorRow() : con.CursorRow() + 1;
  if (start_row > kLastPromptRow) {
    // Start row 23, for example, scrolls two lines: the prompt takes rows 21 and 22, row 23 stays
    // empty, the entry goes to row 24 and its subscripts to row 25.
    ScrollLines(start_row - kLastPromptRow);
    con.Locate(kLastPromptRow, 1);
  }
  con.PrintLine("BITTE FORMEL EINGEBEN  UND MIT <RETURN> ABSCHLIESSEN!");
  con.PrintLine("");
  con.Print("-> ");
  // The position behind the arrow is read back from the console, so it stays right whatever
  // scrolling came before.
  entry_row = con.CursorRow();
  entry_column = con.CursorColumn();
}

void Masscalc::MakeRoomForEntryRow() {
  if (entry_column <= kScreenColumns) return;
  // A full entry row goes on two rows lower, past its subscripts.
  entry_row += 2;
  entry_column = 1;
  // From entry row 24 the next would be 26 with subscripts on 27, so two lines are scrolled and
  // the entry goes on in row 24.
  if (entry_row + 1 > kScreenRows) {
    ScrollLines(entry_row + 1 - kScreenRows);
    entry_row = kScreenRows - 1;
  }
}

// Places each character itself, so the console never wraps or scrolls on its own. After column 40
// the move to a new row waits until another character comes.
void Masscalc::WriteOnEntryRow(const std::string& text) {
  for (char ch : text) {
    MakeRoomForEntryRow();
    rt.console.Locate(entry_row, entry_column);
    rt.console.Print(std::string(1, ch));
    ++entry_column;
  }
  if (entry_column <= kScreenColumns) rt.console.Locate(entry_row, entry_column);
}

// Letters and subscripts share one column counter, so a subscript leaves a gap above it and the
// next letter stands to its right.
void Masscalc::WriteSubscript(const std::string& digit) {
  MakeRoomForEntryRow();
  rt.console.Locate(entry_row + 1, entry_column);
  rt.console.Print(digit);
  ++entry_column;
  if (entry_column <= kScreenColumns) rt.console.Locate(entry_row, entry_column);
}

void Masscalc::StartFreshEntryAfterOverflow() {
  auto& con = rt.console;
  con.Locate(entry_row + 1, 1);
  con.PrintLine("EINGABEDIMENSION UEBERSCHRITTEN");
  con.PrintLine("");
  EnterFormula();
}

// After success `place` is the next free slot. Filling slot 17 already overflows, so sixteen
// tokens fit, stored brackets included. On false the entry has been reset, and the caller must
// return without touching the token fields.
bool Masscalc::AdvancePlace() {
  ++place;
  if (place <= kLastPlace) return true;
  StartFreshEntryAfterOverflow();
  return false;
}

bool Masscalc::CloseFormulaToken() {
  if (token_state == 0) return true;
  // No subscript means one atom, and a typed 0 is treated the same way.
  const float value = digit_value == 0 ? 1.0f : digit_value;
  // A bracket's count leaves out the leading factor because the atoms inside already carry it. In
  // 2Ca(OH)2 the O is stored as 2 and the bracket as 2, which makes 4; with the factor in both it
  // would be 8.
  const bool group_end = token_symbol[place] == ")" || token_symbol[place] == "]";
  token_count[place] = group_end ? value : value * factor;
  if (!AdvancePlace()) return false;
  token_state = 0;
  digit_value = 0;
  digit_text.clear();
  return true;
}

bool Masscalc::ReadFormulaKey(const std::string& key_text) {
  std::string key = key_text;
  if (key == "%") {
    ShowMolmasseHelp();
    EnterFormula();
    return false;
  }
  if (key == "\r") {
    // Return is ignored while a bracket is open.
    if (round_open || square_open) return false;
    if (!CloseFormulaToken()) return false;
    rt.console.Locate(entry_row + 1, 1);
    return EvaluateMolarMass();
  }
  if (key == "(" || key == "[") {
    bool& open = key == "(" ? round_open : square_open;
    if (open) return false;
    open = true;
    if (!CloseFormulaToken()) return false;
    WriteOnEntryRow(key);
    // Digits directly after an opening bracket are ignored until an element symbol has been typed.
    digit_mode = -1;
    token_symbol[place] = key;
    AdvancePlace();
    return false;
  }
  if (key == ")" || key == "]") {
    bool& open = key == ")" ? round_open : square_open;
    if (!open) return false;
    open = false;
    if (!CloseFormulaToken()) return false;
    // token_state stays 0 until a subscript follows. Without one, the next token overwrites this
    // slot, which changes nothing because a group without a stored end counts once.
    token_symbol[place] = key;
    WriteOnEntryRow(key);
    return false;
  }
  if (IsDigitKey(key)) {
    if (digit_mode == -1) return false;
    // The number is parsed anew with each key, so "1" and then "2" give 1 and then 12.
    digit_text += key;
    digit_value = static_cast<float>(runtime::Val(digit_text));
    // Before the first symbol, or after "*", digits form the factor. digit_value goes back to 0 so
    // that the factor is not taken for a subscript as well.
    if (digit_mode == 0) {
      factor = digit_value;
      digit_value = 0;
      WriteOnEntryRow(key);
    } else {
      WriteSubscript(key);
      token_state = 3;
    }
    return false;
  }
  // Starts a new part with its own factor and stores no token. In CaSO4*2H2O the first O counts 4
  // and the second 2, together 6.
  if (key == "*") {
    if (!CloseFormulaToken()) return false;
    digit_mode = 0;
    digit_text.clear();
    digit_value = 0;
    factor = 1;
    WriteOnEntryRow(key);
    return false;
  }
  // A small letter is accepted only right after a capital, which limits symbols to two letters.
  if (key >= std::string("a")) {
    if (token_state != 1) return false;
    token_symbol[place] += key;
    WriteOnEntryRow(key);
    token_state = 2;
    return false;
  }
  // Capitals and every other key open a new token.
  if (!CloseFormulaToken()) return false;
  digit_mode = 1;
  digit_text.clear();
  if (key == "J") key = "I";
  token_symbol[place] = key;
  WriteOnEntryRow(key);
  token_state = 1;
  return false;
}

bool Masscalc::EvaluateMolarMass() {
  auto& con = rt.console;
  // Counts from an entry abandoned on an unknown symbol must not reach this one.
  atom_count.fill(0);
  float round_factor = 1;
  float square_factor = 1;
  // Goes backwards because a group's count stands behind it. For K3[Fe(CN)6] the 6 is met first
  // and applies to N and C, "(" sets it back to 1, and Fe and K follow with 1 and 3. Round and
  // square factors are kept apart and multiplied, so one kind may stand inside the other.
  for (int p = place - 1; p >= 1; --p) {
    const std::string& symbol = token_symbol[p];
    if (symbol == ")") {
      round_factor = token_count[p];
    } else if (symbol == "]") {
      square_factor = token_count[p];
    } else if (symbol == "(") {
      round_factor = 1;
    } else if (symbol == "[") {
      square_factor = 1;
    } else {
      ElementRecord record;
      // An unknown symbol starts a new entry, and false keeps RunMolmasse reading keys.
      if (!FindElement(symbol, record)) {
        EnterFormula();
        return false;
      }
      const double added =
          std::nearbyint(static_cast<double>(token_count[p] * round_factor * square_factor * 100));
      // The sum is checked as a double before it is narrowed to 16 bits. The negated comparison
      // also rejects a value that is not a number.
      const double total = atom_count[record.number] + added;
      // The counts are held as atoms x 100 in 16 bits.
      if (!(std::fabs(total) <= kMaxAtomCount)) {
        con.PrintLine("EINGABEDIMENSION UEBERSCHRITTEN");
        con.PrintLine("");
        EnterFormula();
        return false;
      }
      atom_count[record.number] = static_cast<std::int16_t>(total);
    }
  }

  std::array<ElementRecord, kElementCount + 1> records;
  // FindElement leaves the table wherever its last search ended, so it is rewound. The loop then
  // relies on record z being the z-th in the table.
  weights.Restore();
  float molar_mass = 0;
  float atoms = 0;
  for (int z = 1; z <= kElementCount; ++z) {
    ElementRecord& r = records[z];
    r.number = static_cast<int>(weights.ReadNumber());
    r.symbol = weights.ReadString();
    r.name = weights.ReadString();
    r.weight = static_cast<float>(weights.ReadNumber());
    molar_mass += static_cast<float>(atom_count[z]) * r.weight / 100.0f;
    atoms += static_cast<float>(atom_count[z]) / 100.0f;
  }

  // A total of exactly one atom, such as a lone Fe, skips the formula and percentages and goes
  // straight to the element table.
  if (atoms != 1) {
    con.Cls();
    con.PrintLine("SUMMENFORMEL:");
    con.PrintLine("");
    std::string symbols_line, counts_line;
    for (int z = 1; z <= kElementCount; ++z) {
      if (atom_count[z] == 0) continue;
      const std::string n = atom_count[z] == 100
                                ? std::string(" ")
                                : runtime::NumberText(static_cast<float>(atom_count[z]) / 100.0f);
      symbols_line += records[z].symbol + std::string(n.size(), ' ');
      counts_line += std::string(records[z].symbol.size(), ' ') + n;
    }
    con.PrintLine(symbols_line);
    con.PrintLine(counts_line);
    con.PrintLine("");
    // Above 10 the mass is rounded to two decimals, and the percentages below use the rounded
    // value.
    if (molar_mass > 10) molar_mass = std::floor(100.0f * molar_mass + 0.5f) / 100.0f;
    con.PrintLine("MOLMASSE:", molar_mass, "g");
    con.PrintLine("");
    for (int z = 1; z <= kElementCount; ++z) {
      if (atom_count[z] == 0) continue;
      // atom_count is already in hundredths, so one more factor of 100 gives hundredths of a
      // percent to round. For C in CO2, 12.011 / 44.01 * 100 * 100 is about 2729.15, which shows
      // as 27.29.
      const double percent = std::floor(static_cast<double>(records[z].weight) /
                                            static_cast<double>(molar_mass) * atom_count[z] * 100 +
                                        0.5) /
                             100.0;
      con.Tab(9);
      con.Print(runtime::NumberText(percent));
      con.Tab(18);
      con.PrintLine("GEW. %  " + records[z].name);
    }
  }

  con.PrintLine("");
  con.PrintLine("ELEMENT       ORDNUNGSZ. ATOMGEWICHT");
  con.PrintLine("=======       =========  ===========");
  for (int z = 1; z <= kElementCount; ++z) {
    if (atom_count[z] == 0) continue;
    con.Print(records[z].name);
    con.Tab(20);
    // Blanks bring one-digit and two-digit atomic numbers to the width of three digits, so the
    // column lines up on the right.
    if (z < 100) con.Print(" ");
    if (z < 10) con.Print(" ");
    con.Print(runtime::NumberText(z));
    con.Tab(28);
    con.PrintLine(runtime::NumberText(records[z].weight));
  }
  return true;
}

}  // namespace apps::masscalc
