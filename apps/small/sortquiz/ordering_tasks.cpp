/*
 * Supplies the fixed texts of an element-ordering quiz: the task lines, the periodic table drawing
 * and a sentence on how a property runs through the table. The two lists are built on first use
 * and handed out by reference, so callers share one copy that lasts until the program ends. A
 * task's first two fields, joined without comma or space, form the key that TrendSentence expects,
 * which ties the spelling in the task lines to the spelling in its comparisons.
 */
#include "apps/small/sortquiz/ordering_tasks.h"

#include "text/cp437.h"

namespace apps::sortquiz {

using namespace text::literals;

// Direction, property and the symbols from place 1 to 6 (\x8E is the Ä of code page 437).
const std::vector<std::string>& OrderingTaskLines() {
  // Fields are separated by a comma and a space, and each line has eight: direction, property and
  // six symbols. The position of a symbol carries the order, so swapping two symbols changes the
  // task. The escape \x8E ends before the T because T is not a hexadecimal digit; a following
  // letter from A to F would be taken into the number. Property names are matched letter by letter
  // in TrendSentence, so a change of spelling here has to be made there too.
  static const std::vector<std::string> lines = {
      "ab, ATOMRADIUS, Li, Be, B, C, O, Ne",
      "ab, ATOMRADIUS, Na, Mg, Al, Si, S, Ar",
      "ab, ATOMRADIUS, K, Ca, Ga, Ge, Se, Kr",
      "ab, ATOMRADIUS, Rb, Sr, In, Sn, Te, Xe",
      "ab, ATOMRADIUS, Cs, Ba, Tl, Pb, Po, Rn",
      "ab, ATOMRADIUS, Cs, Sr, In, Ga, Si, N",
      "zu, ATOMRADIUS, H, F, Cl, Br, I, At",
      "zu, ATOMRADIUS, He, Ne, Ar, Kr, Xe, Rn",
      "zu, ATOMRADIUS, Li, Na, K, Rb, Cs, Fr",
      "zu, ATOMRADIUS, Be, Mg, Ca, Sr, Ba, Ra",
      "zu, ATOMRADIUS, H, O, S, Se, Te, Po",
      "zu, ATOMRADIUS, H, N, P, As, Sb, Bi",
      "zu, ATOMRADIUS, H, C, Si, Ge, Sn, Pb",
      "zu, ATOMRADIUS, H, F, O, Se, Sb, Pb",
      "zu, IONISIERUNGSENERGIE, Li, B, C, N, F, Ne",
      "zu, IONISIERUNGSENERGIE, Na, Al, Si, P, Cl, Ar",
      "zu, IONISIERUNGSENERGIE, K, Ca, Fe, As, Br, Kr",
      "zu, IONISIERUNGSENERGIE, Cs, Ba, W, Pt, Au, Hg",
      "zu, IONISIERUNGSENERGIE, Rb, Mo, Ag, Cd, I, Xe",
      "ab, IONISIERUNGSENERGIE, He, Ne, Ar, Kr, Xe, Rn",
      "ab, IONISIERUNGSENERGIE, H, Li, Na, K, Rb, Cs",
      "ab, IONISIERUNGSENERGIE, Ne, F, Cl, Br, I, At",
      "ab, IONISIERUNGSENERGIE, H, Be, Mg, Ca, Sr, Ba",
      "ab, IONISIERUNGSENERGIE, He, F, S, As, Sn, Tl",
      "ab, IONISIERUNGSENERGIE, Ne, F, Cl, P, Cd, W",
      "ab, IONISIERUNGSENERGIE, N, Si, Mn, Ti, Sr, Cs",
      "zu, ELEKTRONEGATIVIT\x8ET, Li, Be, B, C, N, O",
      "zu, ELEKTRONEGATIVIT\x8ET, Na, Mg, Al, Si, P, S",
      "zu, ELEKTRONEGATIVIT\x8ET, K, Ca, Cr, Fe, As, Se",
      "zu, ELEKTRONEGATIVIT\x8ET, Rb, Mo, Ag, Sn, Te, I",
      "zu, ELEKTRONEGATIVIT\x8ET, Sc, Ti, V, Cr, Fe, Ni",
      "zu, ELEKTRONEGATIVIT\x8ET, Cs, Ba, Hf, W, Hg, Bi",
      "zu, ELEKTRONEGATIVIT\x8ET, Po, Te, Se, S, O, F",
      "zu, ANZAHL DER ELEKTONEN, H, Li, B, N, F, Na",
      "zu, ANZAHL DER ELEKTONEN, Al, P, Cl, K, Sc, V",
      "zu, ANZAHL DER ELEKTONEN, Li, Na, K, Rb, Cs, Fr",
      "zu, ANZAHL DER ELEKTONEN, Ti, V, Cr, Mn, Fe, Co",
      "zu, ANZAHL DER ELEKTONEN, Fe, Co, Ni, Cu, Zn, Ga",
      "zu, ANZAHL DER ELEKTONEN, Pd, Ag, Cd, In, Sn, Sb",
      "zu, ANZAHL DER ELEKTONEN, K, Ba, B, P, Se, He",
      "zu, ANZAHL DER ELEKTONEN, He, Ne, Ar, Kr, Xe, Rn",
      "zu, ANZAHL DER ELEKTONEN, H, F, Cl, Br, I, At",
      "zu, SCHMELZPUNKT, Ar, P, S, Li, Al, Fe",
      "ab, SCHMELZPUNKT, Li, Na, K, Rb, Cs, Fr",
      "ab, SCHMELZPUNKT, Be, Ca, Sr, Ba, Ra, H",
      "ab, SCHMELZPUNKT, At, I, Br, Cl, F, H",
      "ab, SCHMELZPUNKT, C, Si, Ge, Sn, I, Br",
      "ab, SCHMELZPUNKT, Cr, Fe, Co, Ni, Cu, Zn",
      "zu, DICHTE, Li, K, Na, Ca, Fe, Pt",
      "ab, DICHTE, Pt, Au, Hg, Fe, Al, Ca",
      "ab, DICHTE, Fr, Cs, Rb, Na, Li, H",
      "ab, DICHTE, Rn, Xe, Kr, Ar, Ne, He",
      "ab, DICHTE, Th, In, Ga, Al, B, H",
      "ab, DICHTE, Cu, Ni, Co, Fe, Ti, Sc",
  };
  return lines;
}

const std::vector<std::string>& OrderingTableDrawing() {
  // The lambda runs once, on the first call, and copies the converted literals into strings that
  // the static vector owns. Later calls return the same vector.
  static const std::vector<std::string> lines = [] {
    // Twenty rows, with table columns three characters apart: two for the symbol and one for the
    // border. The separate block at the bottom hangs on the two lines leading down from the gap
    // after Ra, so shifting it means changing the length of those connectors in all its rows.
    const std::string_view drawing[] = {
        "             I  II                              III IV V  VI VII       "_cp,
        "        ┌───┬──┐                                               ┌──┬───┐"_cp,
        "        │ 1 │H │                                               │He│ 1 │"_cp,
        "        ├───┼──┼──┐                             ┌──┬──┬──┬──┬──┼──┼───┤"_cp,
        "        │ 2 │Li│Be│                             │B │C │N │O │F │Ne│ 2 │"_cp,
        "        ├───┼──┼──┤                             ├──┼──┼──┼──┼──┼──┼───┤"_cp,
        "        │ 3 │Na│Mg│                             │Al│Si│P │S │Cl│Ar│ 3 │"_cp,
        "        ├───┼──┼──┼──┬──┬──┬──┬──┬──┬──┬──┬──┬──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
        "        │ 4 │K │Ca│Sc│Ti│V │Cr│Mn│Fe│Co│Ni│Cu│Zn│Ga│Ge│As│Se│Br│Kr│ 4 │"_cp,
        "        ├───┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
        "        │ 5 │Rb│Sr│Y │Zr│Nb│Mo│Tc│Ru│Rh│Pd│Ag│Cd│In│Sn│Sb│Te│I │Xe│ 5 │"_cp,
        "        ├───┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
        "        │ 6 │Cs│Ba│  │Hf│Ta│Wo│Re│Os│Ir│Pt│Au│Hg│Tl│Pb│Bi│Po│At│Rn│ 6 │"_cp,
        "        ├───┼──┼──┼─┼┼──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴───┘"_cp,
        "        │ 7 │Fr│Ra│ ││"_cp,
        "        └───┴──┴──┴┼┼┘ ┌──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┐"_cp,
        "                   │└──┤La│C │Pd│Nd│Pm│Sm│Eu│Gd│Tb│Dy│Ho│Er│Tm│Yb│Lu│"_cp,
        "                   │   ├──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"_cp,
        "                   └───┤Ac│Th│Pa│U │Np│Pu│Am│Cm│Bk│Cf│Es│Fm│Md│No│Lw│"_cp,
        "                       └──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"_cp,
    };
    return std::vector<std::string>(std::begin(drawing), std::end(drawing));
  }();
  return lines;
}

// Turns a joined key into the German sentence for the direction of the trend: "zu, DICHTE, ..."
// becomes "zuDICHTE" and yields left to right and top to bottom. Where both directions of a
// property are listed, they give opposite sentences, so "abDICHTE" yields right to left and bottom
// to top.
std::string TrendSentence(const std::string& key) {
  const std::string left_right_top_down = "von Links nach rechts und von Oben nach Unten";
  const std::string right_left_bottom_up = "von Rechts nach Links und von Unten nach Oben";
  const std::string left_right_bottom_up = "von Links nach rechts und von Unten nach Oben";
  const std::string right_left_top_down = "von Rechts nach Links und von Oben nach Unten";
  // Converted to code page 437 so that the umlaut is the same single byte, \x8E, as in the task
  // lines; a plain literal in another encoding would not compare equal.
  const std::string electronegativity = std::string("zuELEKTRONEGATIVITÄT"_cp);
  if (key == "abSCHMELZPUNKT" || key == "zuDICHTE" || key == "zuANZAHL DER ELEKTONEN")
    return left_right_top_down;
  if (key == "zuSCHMELZPUNKT" || key == "abDICHTE") return right_left_bottom_up;
  if (key == "abATOMRADIUS" || key == "zuIONISIERUNGSENERGIE" || key == electronegativity)
    return left_right_bottom_up;
  if (key == "zuATOMRADIUS" || key == "abIONISIERUNGSENERGIE") return right_left_top_down;
  // The ten combinations of direction and property in the task lines are all matched above. Other
  // keys, such as "abELEKTRONEGATIVITÄT", get an empty string, so a new kind of task needs its own
  // comparison here.
  return "";
}

}  // namespace apps::sortquiz
