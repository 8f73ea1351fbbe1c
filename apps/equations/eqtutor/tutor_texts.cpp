/*
 * Supplies the tutorial pages and the balancing exercises as constant tables that are built once
 * and handed out by reference. The strings carry their own layout in formula markup, which
 * RenderMarkupText turns into cells, sprites and small charge strokes, so blanks and brackets here
 * decide what lands where on the 40-column screen. Pages come as positioned lines, exercises as
 * quoted records behind a count, and neither table depends on the other. No text is checked here,
 * so a slip shows only once it is drawn or read.
 */
#include "apps/equations/eqtutor/tutor_texts.h"

#include "text/cp437.h"

namespace apps::eqtutor {

using namespace text::literals;

// Page p stands at index p - 1. Count cells and not characters when changing a line: "<+1>" takes
// no cell, "[2]" takes one. The last line of page 1 starts in column 2 and fills 38 cells, so it
// ends in column 39. A plain character or an index past column 40 is dropped by the renderer and
// not wrapped to the next row.
const std::array<std::vector<PageLine>, 4>& TutorialPages() {
  // A charge starts six pixels above its text row and an index reaches four pixels below it, so
  // formula lines need room around them: on page 1, row 14 has both, and rows 13 and 15 stay
  // empty. A charge stands directly behind the letter it belongs to, as it is placed from the next
  // free cell without advancing. "Z/+2>n" from column 2 puts Z in column 2, the charge from pixel
  // 12 and n in column 3. An index of two digits takes two brackets, "[1][2]" for twelve, since
  // one digit is read per bracket.
  static const std::array<std::vector<PageLine>, 4> pages = {{
      // Page 1.
      {
          {2, 2, std::string("AUFSTELLEN von FORMELN:"_cp)},
          {4, 2, std::string("- Zuerst schreibt man das Element mit"_cp)},
          {5, 2, std::string("  der positiven Ladung hin."_cp)},
          {7, 2, std::string("->  S<-2> und Z/+2>n schreibt man so:  Z/+2>nS<-2>"_cp)},
          {9, 2, std::string("- Die Summe der Ladungen muß null be-"_cp)},
          {10, 2, std::string("  tragen. "_cp)},
          {11, 2, std::string("  Beispiel: Wasserstoff und Sauerstoff"_cp)},
          {12, 2, std::string("  im Wasser"_cp)},
          {14, 2, std::string("-> H<+1> und O<-2> schreibt man: H<+1>[2]O<-2>"_cp)},
          {16, 2, std::string("  Der Index unten am Element H ist  "_cp)},
          {17, 2, std::string("  eine zwei, weil man 2 H's braucht,"_cp)},
          {18, 2, std::string("  um die Ladung am O auszugleichen."_cp)},
          {19, 2, std::string("  Komplexe Ionen, wie z.B. Sulfat,"_cp)},
          {20, 2, std::string("  werden genau wie ein einzelnes"_cp)},
          {21, 2, std::string("  Element behandelt.(Ladung: -2)"_cp)},
          {23, 2, std::string("-> A/+3>lS/-2>O[4] z.B.: schreibt man: A/+3>l[2](S/-2>O[4])[3]"_cp)},
      },
      // Page 2.
      {
          {2, 2, std::string("EINRICHTEN VON GLEICHUNGEN:"_cp)},
          {4, 2, std::string("- Auf der linken Seite der Gleichung "_cp)},
          {5, 2, std::string("  müssenn von einer Atomsorte genau-"_cp)},
          {6, 2, std::string("  soviele Atome sein wie rechts."_cp)},
          {7, 2, std::string("Beispiel: Magnesium reagiert mit gasf."_cp)},
          {8, 2, std::string("Sauerstoff zu Magnesiumoxid"_cp)},
          {9, 2, std::string("Das sieht zunächst so aus..."_cp)},
          {11, 2, std::string("->      Mg + O[2] = M/+2>gO<-2>"_cp)},
          {13, 2, std::string("Beachte: Auf der linken Seite sind"_cp)},
          {14, 2, std::string("2 O's aber rechts ist nur 1 O. Zum"_cp)},
          {15, 2, std::string("Ausgleich werden nur die Koeffizienten"_cp)},
          {16, 2, std::string("nie die Indices erweitert. Etwa so..."_cp)},
          {18, 2, std::string("->      Mg + O[2] + 2M/+2>gO<-2>"_cp)},
          {20, 2, std::string("Aber die Mg's sind noch nicht ausge-"_cp)},
          {21, 2, std::string("glichen. Links muß um 1 Mg erweitert"_cp)},
          {22, 2, std::string("werden....."_cp)},
          {23, 2, std::string("->     2Mg + O[2] = 2M/+2>gO<-2>"_cp)},
      },
      // Page 3.
      {
          {2, 2, std::string("CLASSIFYING CHEMICAL REACTIONS:"_cp)},
          {4, 2, std::string("There are four types of equations-"_cp)},
          {5, 4, std::string("synthesis      single replacement"_cp)},
          {6, 4, std::string("decomposition  double replacement"_cp)},
          {8, 2, std::string("1. Synthesis is the formation of a"_cp)},
          {9, 5, std::string("compound from the union of its"_cp)},
          {10, 5, std::string("elements. For example..."_cp)},
          {12, 5, std::string("Zn + S = ZnS     2H[2] + O[2] = 2H[2]O"_cp)},
          {14, 2, std::string("2. Decomposition is the breakdown of"_cp)},
          {15, 5, std::string("a compound into its components as"_cp)},
          {16, 5, std::string("individual elements or compounds."_cp)},
          {17, 5, std::string("For example..."_cp)},
          {19, 5, std::string("2H[2]O = 2H[2] + O[2]"_cp)},
          {21, 5, std::string("C[1][2]H[2][2]O[1][1] = 12C + 11H[2]O"_cp)},
          {23, 5, std::string("2HgO = 2Hg + O[2]"_cp)},
      },
      // Page 4.
      {
          {2, 2, std::string("CLASSIFYING CHEMICAL EQUATIONS(cont'd)"_cp)},
          {4, 2, std::string("3. Single replacement occurs when one"_cp)},
          {5, 5, std::string("substance displaces another."_cp)},
          {6, 5, std::string("For example..."_cp)},
          {8, 5, std::string("Fe + CuSO[4] = FeSO[4] + Cu"_cp)},
          {10, 5, std::string("Zn + H[2]SO[4] = ZnSO[4] +H[2]"_cp)},
          {12, 5, std::string("Cu + 2AgNO[3] = Cu(NO[3]>[2] + 2Ag"_cp)},
          {14, 2, std::string("4. Double replacement occurs when"_cp)},
          {15, 5, std::string("there is a 'change of partners'"_cp)},
          {16, 5, std::string("to form new compounds."_cp)},
          {17, 5, std::string("For example..."_cp)},
          {19, 5, std::string("PaCl[2] + Na[2]SO[4] = 2NaCl + PaSO[4]"_cp)},
          {21, 5, std::string("AgNO[3] + NaCl = AgCl + NaNO[3]"_cp)},
          {23, 5, std::string("H[2]SO[4] + 2NaOH = Na[2]SO[4] + 2H[2]O"_cp)},
      },
  }};
  // The array is static, so the reference stays valid until the program ends and a caller can keep
  // it without a copy.
  return pages;
}

// A record is one string with two quoted fields and a number. The first one, "2H[2] + O[2] =
// 2H<+1>[2]O<-2>", has four H and two O on both sides and is of type 1. The types follow the
// numbering on tutorial pages 3 and 4: 1 synthesis, 2 decomposition, 3 single replacement, 4
// double replacement. Braces hold the index inside a group such as "S/-2>O{4}", brackets hold the
// others; the renderer draws both alike.
const std::vector<std::string>& BalancingExerciseLines() {
  // The count, then per exercise: word equation, formula equation, reaction type.
  static const std::vector<std::string> lines = {
      "16",
      std::string("\"Wasserstoff + Sauerstoff = Wasser\", \"2H[2] + O[2] = 2H<+1>[2]O<-2>\", 1"_cp),
      std::string(
          "\"Wasserstoff + Stickstoff = Ammoniak\", \"3H[2] + N[2] = 2N<-3>H<+1>[3]\", 1"_cp),
      std::string(
          "\"Bariumchlorid + Natriumsulfat =                Natriumchlorid + Bariumsulfat\", \"B/+2>aC/-1>l[2] + N/+1>a[2]S/-2>O{4} = 2N/+1>aC/-1>l + B/+2>aS/-2>O{4}\", 4"_cp),
      std::string(
          "\"Wasserstoff + Chlor = Chlorwasserstoff\", \"H[2] + Cl[2] = 2H<+1>C/-1>l\", 1"_cp),
      std::string(
          "\"Chlorwasserstoff + Natriumhydroxid =                 Natriumchlorid + Wasser\", \"H<+1>C/-1>l + N/+1>aO/-1>H = N/+1>aC/-1>l + H<+1>[2]O<-2>\", 4"_cp),
      std::string(
          "\"Magnesiumhydroxid + Schwefelsäure =                 Magnesiumsulfat + Wasser\", \"M/+2>g(O/-1>H)[2] + H<+1>[2]S/-2>O{4} = M/+2>gS/-2>O{4} + 2H<+1>[2]O<-2>\", 4"_cp),
      std::string(
          "\"Magnesiumchlorid + Natrium =                      Natriumchlorid + Magnesium\", \"M/+2>gC/-1>l[2] + 2Na = 2N/+1>aC/-1>l + Mg\", 3"_cp),
      std::string(
          "\"Natriumbromid + Chlor =                                Natriumchlorid + Brom\", \"2N/+1>aB/-1>r + Cl[2] = 2N/+1>aC/-1>l + Br[2]\", 3"_cp),
      std::string(
          "\"Aluminumchlorid + Phosphosäure =        Aluminiumphosphat + Chlorwasserstoff\", \"A/+3>lC/-1>l[3] + H<+1>[3]P/-3>O{4} = A/+3>lP/-3>O{4} + 3H<+1>C/-1>l\", 4"_cp),
      std::string(
          "\"Calciumphosphat + Chlorwasserstoff =           Calciumchlorid + Phosphosäure\", \"C/+2>a[3](P/-3>O{4})[2] + 6H<+1>C/-1>l = 3C/+2>aC/-1>l[2] + 2H<+1>[3]P/-3>O{4}\", 4"_cp),
      std::string(
          "\"Strontiumoxid + Wasser =                                   Strontiumhydroxid\", \"S/+2>rO<-2> + H<+1>[2]O<-2> = S/+2>r(O/-1>H)[2]\", 1"_cp),
      std::string(
          "\"Kaliumchlorat =                                   Kaliumchlorid + Sauerstoff\", \"2K<+1>C/-1>lO{3} = 2K<+1>C/-1>l + 3O[2]\", 2"_cp),
      std::string(
          "\"Natriumoxid + Wasser = Natriumhydroxid\", \"N/+1>a[2]O<-2> + H<+1>[2]O<-2> = 2N/+1>aO/-1>H\", 1"_cp),
      std::string(
          "\"Radiumhydroxid + Salpetersäure =                       Radiumnitrat + Wasser\", \"R/+2>a(O/-1>H)[2] + 2H<+1>N/-1>O{3} = R/+2>a(N/-1>O{3})[2] + 2H<+1>[2]O<-2>\", 4"_cp),
      std::string(
          "\"Silbernitrat + Aluminiumchlorid =            Silberchlorid + Aluminiumnitrat\", \"3A/+1>gN/-1>O{3} + A/+3>lC/-1>l[3] = 3A/+1>gC/-1>l + A/+3>l(N/-1>O{3})[3]\", 4"_cp),
      std::string(
          "\"Goldchlorid + Magnesium =                            Magnesiumchlorid + Gold\", \"2A/+3>uC/-1>l[3] + 3M/+2>g = 3M/+2>gC/-1>l[2] + 2A/+3>u\", 3"_cp),
  };
  // A record added or removed changes the leading count too, and the exercise array in eqtutor.h
  // has room for 16, at indices 1 to 16. Runs of blanks in the word equations are content: the
  // ninth record has 32 characters up to its equals sign, 8 blanks and 36 characters of products,
  // 76 in all, so a longer name there calls for fewer blanks.
  return lines;
}

}  // namespace apps::eqtutor
