/*
 * Shows the menu, looks up elements for both calculations and works out an empirical formula.
 * RunFormel turns each entered mass into an amount of substance and files it by atomic number.
 * DetermineFormula then divides by the smallest amount, looks for the multiplier that brings the
 * ratios closest to whole numbers, and prints the result. The arrays are not cleared between
 * calculations here: a new one begins with rt.Restart().
 */
#include "apps/small/masscalc/masscalc.h"

#include <cmath>

#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::masscalc {

using namespace text::literals;

namespace {

const std::string kRule(39, '\xC4');  // 39 times "─"

// Amounts outside this range would let the ratios of the determination overflow.
constexpr double kSmallestAmount = 1e-6;
// At these limits the largest ratio is about 1e6 / 1.008 to 1e-6 / 260, roughly 2.6e14, which a
// float holds easily even after squaring.
constexpr double kLargestAmount = 1e6;
// error_sum has 26 entries and is indexed by the multiplier, so a larger value here needs a larger
// array.
constexpr int kLargestMultiplier = 25;

}  // namespace

// Polls until a key arrives, because KeyText returns an empty text while none is waiting.
std::string Masscalc::WaitForKey() {
  for (;;) {
    std::string key = rt.console.KeyText();
    if (!key.empty()) return key;
  }
}

// Rewinds first, since the table keeps its reading position between calls. The four reads must
// follow the field order of a record. After a failed search, `record` holds the end record and not
// its old content.
bool Masscalc::FindElement(const std::string& symbol, ElementRecord& record) {
  weights.Restore();
  for (;;) {
    record.number = static_cast<int>(weights.ReadNumber());
    record.symbol = weights.ReadString();
    record.name = weights.ReadString();
    record.weight = static_cast<float>(weights.ReadNumber());
    if (record.number == kEndRecordNumber) return false;
    if (record.symbol == symbol) return true;
  }
}

void Masscalc::RunMolarQuantitiesCalculator() {
  frame.CheckStartDisplay(frame::Detection::kShort);
  frame.SetUpScreen(40, {15, 5, 5});
  frame.SetColours(14, 2, 7, 0);
  auto& con = rt.console;
  con.Cls();
  con.PrintLine(std::string(" ┌───────────────────────────────────┐"_cp));
  con.PrintLine(std::string(" │     Progamme zu den atomaren      │ "_cp));
  con.PrintLine(std::string(" │          molaren Größen           │ "_cp));
  con.PrintLine(std::string(" │                                   │ "_cp));
  con.PrintLine(std::string(" │       Formel ...     1            │"_cp));
  con.PrintLine(std::string(" │       Molmasse ...   2            │"_cp));
  con.PrintLine(std::string(" │       Inhaltsverz... 3            │"_cp));
  con.PrintLine(std::string(" │                                   │ "_cp));
  con.PrintLine(std::string(" │   TBX-Software der QV-Gruppe      │"_cp));
  con.PrintLine(std::string(" │   Stöchiometrie: Summenformel     │"_cp));
  con.PrintLine(std::string(" │   und molare Masse                │"_cp));
  con.PrintLine(std::string(" │                                   │"_cp));
  con.PrintLine(std::string(" └───────────────────────────────────┘"_cp));
  con.PrintLine("");
  con.PrintLine("    Bitte 1, 2 oder 3 eintippen");
  for (;;) {
    const std::string key = WaitForKey();
    if (key == "1") RunFormel();
    if (key == "2") RunMolmasse();
    if (key == "3") {
      frame.LeaveBlock();
      frame.ExitProgram();
    }
  }
}

// --- FORMEL -------------------------------------------------------------------------------

void Masscalc::RunFormel() {
  auto& con = rt.console;
  frame.SetColours(7, 4, 7, 0);
  con.Cls();
  con.PrintLine(std::string(" ┌───────────────────────────────────┐"_cp));
  con.PrintLine(std::string(" │          PROGRAMM FORMEL          │"_cp));
  con.PrintLine(std::string(" └───────────────────────────────────┘"_cp));
  con.PrintLine("");
  const std::string explanation[] = {
      "Das Programm ermittelt aus der Angabe",
      "der Massen bzw. der Massenprozente der",
      "Elemente einer chemischen Verbindung die",
      std::string("zugehörige Summenformel - ohne Rücksicht"_cp),
      "auf die Wertigkeiten und die Existenz ",
      "der ermittelten Verbindung.",
  };
  for (std::size_t i = 0; i < std::size(explanation); ++i) {
    if (i > 0) con.PrintLine("");
    con.PrintLine(explanation[i]);
  }
  con.Locate(21, 2);
  con.Print(std::string(" Bitte eine Taste drücken!"_cp));
  WaitForKey();
  con.Cls();

  for (;;) {
    con.PrintLine("");
    const std::string symbol = con.InputString("BITTE ELEMENTSYMBOL EINGEBEN ");
    con.PrintLine("");
    con.Print("Das Element ", symbol, " wird in der Liste gesucht. ");
    ElementRecord record;
    if (!FindElement(symbol, record)) {
      rt.sound.Tone(90, 6);
      con.PrintLine("Es ist nicht bekannt.");
      continue;
    }
    con.PrintLine("o.k.");
    con.PrintLine("");
    const float entered = ReadPositiveAmount();
    ++element_count;
    // Filing by atomic number means that entering an element again replaces its earlier amount.
    amount[record.number] = entered;
    // Mass over atomic weight gives moles. Only the ratios count later, so grams and percentages
    // both work as long as one calculation keeps to one of them.
    substance[record.number] = entered / record.weight;
    atomic_weight[record.number] = record.weight;
    symbol_of[record.number] = record.symbol;
    con.PrintLine("");
    // A formula needs two elements, so the question is skipped after the first.
    if (element_count >= 2 && con.InputString("IST DIE EINGABE BEENDET? (J/N)") == "j") break;
  }
  DetermineFormula();
}

float Masscalc::ReadPositiveAmount() {
  auto& con = rt.console;
  for (;;) {
    const double value = con.InputNumber("BITTE MASSE BZW. MASSENPROZENTE EINGEBEN ");
    if (value >= kSmallestAmount && value <= kLargestAmount) return static_cast<float>(value);
    // Zero or negative amounts have no amount of substance; extreme ones overflow the ratios.
    con.PrintLine(std::string("Nur Werte von .000001 bis 1000000!"_cp));
  }
}

void Masscalc::DetermineFormula() {
  auto& con = rt.console;
  con.PrintLine("");
  con.PrintLine("Die Summenformel wird jetzt ermittelt.");

  // Zero stands for "not entered" in substance and for "none found yet" in smallest. Accepted
  // amounts are positive, so with elements entered the division below has a divisor above zero.
  float smallest = 0;
  for (int i = 1; i <= kElementCount; ++i) {
    if (substance[i] == 0) continue;
    if (smallest == 0 || substance[i] < smallest) smallest = substance[i];
  }
  std::array<float, kElementCount + 1> ratio{};
  for (int i = 1; i <= kElementCount; ++i) ratio[i] = substance[i] / smallest;

  int best = 1;
  // Tries the multipliers 1 to 25 and sums the squared distances from the nearest whole numbers.
  // With 69.94 Fe and 30.06 O the ratios are 1 and about 1.5: multiplier 1 leaves about 0.25,
  // multiplier 2 almost nothing, which gives two Fe and three O.
  for (int k = 1; k <= kLargestMultiplier; ++k) {
    float sum = 0;
    for (int i = 1; i <= kElementCount; ++i) {
      if (ratio[i] == 0) continue;
      const float scaled = ratio[i] * static_cast<float>(k);
      const float deviation = scaled - std::floor(scaled + 0.5f);
      sum += deviation * deviation;
    }
    error_sum[k] = sum;
    // The strict comparison keeps the smallest multiplier on a tie, so an exact 1.5 stays at 2 and
    // does not move on to 4 or 6.
    if (sum < error_sum[best]) best = k;
  }

  // The two lines grow in step, each padded with blanks for what the other receives. This puts a
  // count below and to the right of its symbol: "O Fe " stands over " 3  2".
  std::string symbols_line(8, ' ');
  std::string counts_line(8, ' ');
  for (int i = 1; i <= kElementCount; ++i) {
    // Rounds to the nearest whole number. Elements entered have a ratio of at least 1, so a count
    // of 0 means the element is absent.
    const float count = std::floor(ratio[i] * static_cast<float>(best) + 0.5f);
    if (count == 0) continue;
    symbols_line += symbol_of[i];
    counts_line += std::string(symbol_of[i].size(), ' ');
    if (count != 1) {
      const std::string digits = runtime::NumberText(count);
      counts_line += digits;
      symbols_line += std::string(digits.size(), ' ');
    }
  }

  con.PrintLine("");
  con.PrintLine(kRule);
  con.PrintLine("");
  con.PrintLine(kRule);
  con.PrintLine("FORMEL:");
  con.PrintLine(symbols_line);
  con.PrintLine(counts_line);
  con.PrintLine(kRule);
  con.PrintLine("");
  con.Print("NEUE RECHNUNG?(j/n) ");
  // Both answers restart the program, and other keys are ignored.
  for (;;) {
    const std::string key = WaitForKey();
    if (key == "j" || key == "n") rt.Restart();
  }
}

}  // namespace apps::masscalc
