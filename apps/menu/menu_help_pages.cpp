/*
 * Keeps the wording of the help as a table in memory, from which the help display takes one page
 * by its number and prints it string by string. Each string is a finished screen line, broken and
 * indented by hand, because the display neither wraps nor scrolls. The text names keys and limits
 * that other code sets, such as nine pages, 3 by 8 fields, F2 for editing and F9 for saving or
 * copying, so a change to one of those has to be repeated in these sentences.
 */
#include "apps/menu/menu_help_pages.h"

#include "text/cp437.h"

namespace apps::menu {

using namespace text::literals;

// The table is built on the first call and then kept until the program ends, so callers may hold
// the reference. The empty vector in front lets page numbers 1 to 3 serve directly as indexes. If
// kHelpPages grows without a new block here, the added page is simply empty; the compiler does not
// complain. A line with an umlaut or ß needs the _cp suffix to become code page 437, where such a
// letter takes one byte and one screen cell; the lines without it are pure ASCII, which is the
// same in both encodings.
const std::array<std::vector<std::string>, kHelpPages + 1>& MenuHelpPages() {
  static const std::array<std::vector<std::string>, kHelpPages + 1> kPages = {
      std::vector<std::string>{},
      {
          " Das QV-Menuesystem soll Ihnen helfen, die Programme des QV bequem mit der Maus",
          std::string(" oder wenigen Tastendrücken (Ziffern- und Cursor-tasten) aufrufen."_cp),
          "",
          std::string(
              " Das Menuesystem enthält 9 Seiten. Die aktuell eingestellte Seite ist farblich"_cp),
          " (am rechten Bildschirmrand) unterlegt und kann mit den Ziffern 1- 9 ange-",
          std::string(" wählt werden."_cp),
          "",
          " Auf jeder Seite sind nun 24 (3 mal 8) Programmtitel untergebracht, die",
          std::string(
              " mit den Cursortasten angewählt und mit [Enter] gestartet werden können."_cp),
          "",
          std::string(
              " Natürlich können Sie das QV- Menue-system auch dazu benutzen, Ihre anderen"_cp),
          " Programne zu starten. Sie brauchen dazu lediglich die Befehle selbst in die",
          std::string(
              " entsprechenden Felder einsetzen. Sie können auch die 'Titel' der Seiten "_cp),
          std::string(" selbst verändern."_cp),
      },
      {
          std::string(
              " Möchten Sie eigene Programme eintragen, suchen Sie mit den Zifferntasten eine"_cp),
          std::string(
              " Seite und mit den Cursortasten ein freies Feld und drücken die Taste [F2]."_cp),
          std::string(" Jetzt können Sie z. B. die folgenden Zeilen ausfüllen."_cp),
          " z.B. Kopf   :  EIG.-CHEMIEPROGRAMME  (nur bei Bedarf)",
          "     Titel  :  SUPERCHEMIE",
          "     Bef.1  :  CD\\              (Um einen definierten Zustand herzustellen)",
          "     Bef.2  :  D:               (Eventuell anderes Laufwerk)",
          std::string(
              "     Bef.3  :  CD CHEMIE\\EIGEN  (Pfad zum gewünschten Programmverzeichnis) "_cp),
          "     Bef.4  :  SUPCHEM          (Name der Datei)",
          "",
          " Mit der Taste <F9> speichern Sie Ihren Eintrag und verlassen den Editiermodus.",
          "",
          " Ein zweites Beispiel: der Aufruf Ihrer Textverarbeitung, etwa WORD.",
          "     Titel  :  TEXTVERARBEITUNG",
          "     Bef.1  :  C:\\              (Wurzelverzeichnis von Laufwerk C)",
          "     Bef.2  :  CD WORD          (Verzeichnis der Textverarbeitung)",
          "     Bef.3  :  WORD             (Aufruf des Programms)",
          "",
          " Mit der Taste <F9> speichern Sie Ihren Eintrag und verlassen den Editiermodus.",
          "",
      },
      {
          std::string(
              " Natürlich können Sie ganze Seiten umgestalten. Dabei hilft Ihnen die Kopier-"_cp),
          " funktion [F9]. Fahren Sie auf ein Feld, und tippen [F9], so wird der Feld-",
          " inhalt gespeichert. Man erkennt es daran, das 'Kopieren' (in der vorletzten",
          " Reihe) farblich unterlegt wird.",
          " Nun suchen Sie sich ein neues Feld (evtl. auch auf einer neuen Seite) und ",
          " tippen erneut die Taste [F9]",
          "",
          std::string(
              " Löschen können Sie, indem Sie eine leere Zelle auf diese Weise kopieren."_cp),
          "",
          " Soll das QV-Menue-System direkt nach dem Einschalten des Rechners aktiv sein",
          " und haben Sie die Programme nicht mit INSTALL installiert, so tragen Sie in",
          " die Datei 'AUTOEXEC.BAT' den Pfad zu dem Verzeichnis, in dem sich das Menue-",
          std::string(
              " system befindet, mit ein. Als letzter Befehl in der AUTOEXEC.BAT muß dann der"_cp),
          " Aufruf 'qv' stehen.",
          " z.B.   Path = C:\\TBX",
          "       ...",
          "       ...",
          "       QV",
      },
  };
  // Hands out the table itself, not a copy, so turning a page back and forth builds no strings
  // anew.
  return kPages;
}

}  // namespace apps::menu
