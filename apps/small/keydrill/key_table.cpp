/*
 * Builds the drill's list of keys: a constant table holds caps, codes and explanations, and one
 * function turns it into the records the trainer works with. It joins the codes into the text the
 * trainer compares with a pressed key, pads the explanations, and finally puts arrow characters
 * into certain caps by fixed index. Table order is thus both the order of the drill and what those
 * indexes depend on.
 */
#include "apps/small/keydrill/key_table.h"

#include "text/cp437.h"

namespace apps::keydrill {

using namespace text::literals;

// The numbers behind the rows count from 1, so row 18 is element 17; a row inserted or moved means
// adjusting the indexes in ReadKeyTable. Odd hyphens and blanks in the explanations are layout, as
// the trainer cuts the text after 41 and 93 characters. "Wird von den Programmen meist mit beson-
// " is exactly 41 long, so "derer" opens the second line. A change of length early in a text
// shifts what follows.
const std::array<KeyRecord, kKeys> kKeyTable = {{
    {"Esc"_cp, "Esc"_cp, 27, 0,
     "Wichtig besonders bei Morv-Programmen:   bricht den derzeitigen Ablauf des Computers ab und  geht in der Programmhirarchie meist eine Stufe höher"_cp},  // 1
    {"F1 "_cp, "F1 "_cp, 0, 59,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt. Dabei holt [F1] häufig,nichtimmer, einen allgemeinen Hilfstext auf den Schirm"_cp},  // 2
    {"F2 "_cp, "F2 "_cp, 0, 60,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt. Dabei holt [F2] häufig,nichtimmer, einen besonderen Hilfe-Text auf den Schirm"_cp},  // 3
    {"F3 "_cp, "F3 "_cp, 0, 61,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 4
    {"0  "_cp, "0  "_cp, 48, 0,
     "Eingabe der Ziffer '0' benutzen Sie mög- lichst die Taste über den Buchstaben. Tippen Sie    nicht die Taste für den Buchstaben 'o' !!"_cp},  // 5
    {"F5 "_cp, "F5 "_cp, 0, 63,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 6
    {"f  "_cp, "f  "_cp, 102, 0,
     "Eingabe des kleinen Buchstabens 'f'. Die CAPS-LOCK- Taste sollte nicht aufleuchten!"_cp},  // 7
    {"F7 "_cp, "F7 "_cp, 0, 65,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 8
    {"8  "_cp, "8  "_cp, 56, 0,
     "Eingabe der Ziffer '8' benutzen Sie mög- lichst die Taste über den Buchstaben"_cp},  // 9
    {"F9 "_cp, "F9 "_cp, 0, 67,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 10
    {"F  "_cp, "F "_cp, 70, 0,
     "Eingabe des goßen Buchstabens 'F'. Zur   Eingabe Großbuchstabentaste, auf der meist ein brei-terer Pfeil aufgedruckt ist, gleichzeitig drücken!"_cp},  // 11
    {"A"_cp, "A"_cp, 65, 0,
     "Eingabe des goßen Buchstabens 'A'. Zur   Eingabe Großbuchstabentaste, auf der meist ein brei-terer Pfeil aufgedruckt ist, gleichzeitig drücken!"_cp},  // 12
    {"a"_cp, "a"_cp, 97, 0,
     "Eingabe des kleinen Buchstabens 'a'. Die CAPS-LOCK- Taste sollte nicht aufleuchten!"_cp},  // 13
    {"Einfg"_cp, "Inst"_cp, 0, 82,
     "bewirkt, daß Eingaben an der Stelle des  Blinkers eingefügt werden. Erneutes Drücken der     [Einfg]-Taste hebt den Einfügemodus wieder auf"_cp},  // 14
    {"Entf"_cp, "Del "_cp, 0, 83,
     "(Bei Eingaben) bewirkt den Rückgang des  Blinkers (Cursors), um das darüberliegende Zeichen  zu löschen"_cp},  // 15
    {"Pos1"_cp, "Home"_cp, 0, 71, "bewirkt in einem Wahlmenue den Sprung an den Anfang"_cp},  // 16
    {"Ende"_cp, "End"_cp, 0, 79, "bewirkt in einem Wahlmenue den Sprung an das Ende"_cp},     // 17
    {"BILD"_cp, "PgUp"_cp, 0, 73,
     "bewirkt in einem Wahlmenue das Rollen um jeweils eine Seite bzw. einen bestimmten Abschnitt  rückwärts."_cp},  // 18
    {"BILD"_cp, "PgDn"_cp, 0, 81,
     "bewirkt in einem Wahlmenue das Rollen um jeweils eine Seite bzw. einen bestimmten Abschnitt  vorwärts."_cp},  // 19
    {"+"_cp, "+"_cp, 43, 0, "Eingabe des 'Plus'- Zeichens"_cp},           // 20
    {"-"_cp, "-"_cp, 45, 0, "Eingabe des 'Minus'- Zeichens"_cp},          // 21
    {"*"_cp, "x"_cp, 42, 0, "Eingabe des 'Mal'- Zeichens"_cp},            // 22
    {"/"_cp, "÷"_cp, 47, 0, "Eingabe des 'Geteilt durch'- Zeichens"_cp},  // 23
    {""_cp, "Crsr"_cp, 0, 72,
     "Cursor- Taste; trägt meist nur einen ein-fachen Pfeil für die Aufwärts- Richtung;bewirkt Rol-len (SCROLLEN) um eine Zeile aufwärts (im Wahlmenue)"_cp},  // 24
    {""_cp, "Crsr"_cp, 0, 80,
     "Cursor- Taste; trägt meist nur einen ein-fachen Pfeil für die Abwärts- Richtung;bewirkt Rol- len (SCROLLEN) um eine Zeile abwärts (im Wahlmenue)"_cp},  // 25
    {""_cp, "Crsr"_cp, 0, 77,
     "Cursor- Taste; trägt meist nur einen ein-fachen Pfeil für die Richtung nach Rechts;bewirkt   Rollen (SCROLLEN) um ein Feld nach Rechts im Wahlm."_cp},  // 26
    {""_cp, "Crsr"_cp, 0, 75,
     "Cursor- Taste; trägt meist nur einen ein-fachen Pfeil für die Richtung nach Links;bewirkt    Rollen (SCROLLEN) um ein Feld nach Links im Wahlmen."_cp},  // 27
    {"<─┘"_cp, "Enter"_cp, 13, 0,
     "auch RETURN- Taste genannt,trägt die Auf-schrift 'Enter' bzw. das Symbol <┘  meist Übergröße!Bildet den Abschluß von Eingaben (Wagenrücklauf)"_cp},  // 28
    {"Leertaste"_cp, "Space"_cp, 32, 0,
     "Große breite Taste zu Eingabe eines Leer-Zeichens"_cp},  // 29
    {"<─ "_cp, "Backspace"_cp, 8, 0,
     "(Nicht zu verwechseln mit der Pfeiltaste nach links) liegt direkt über der [<┘]- bzw. Enter- Taste,löscht bei Tastatureingaben letzten Buchstaben"_cp},  // 30
    {"Strg+F1"_cp, "Ctrl+F1"_cp, 0, 94,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 31
    {"Alt+F2"_cp, "Alt+F2"_cp, 0, 105,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 32
    {""_cp, "Shift+F10"_cp, 0, 93,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt."_cp},  // 33
    {""_cp, "Shift+Tab"_cp, 0, 15,
     "Wird von den Programmen meist mit beson- derer Bedeutung belegt -Großbuchstaben- und Tabula- tor- Taste gleichzeitig drücken!"_cp},  // 34
}};

std::array<TrainerKey, kKeys> ReadKeyTable() {
  std::array<TrainerKey, kKeys> keys;
  for (int i = 0; i < kKeys; ++i) {
    const KeyRecord& record = kKeyTable[i];
    TrainerKey& key = keys[i];
    key.german_cap = record.german_cap;
    key.alternative_cap = record.alternative_cap;
    // An extended key starts with a zero byte, so the string is built with an explicit length. F1
    // becomes the two bytes 0 and 59, Enter the single byte 13.
    key.key_text = std::string(1, static_cast<char>(record.char_code));
    if (record.scan_code != 0) key.key_text += static_cast<char>(record.scan_code);
    key.explanation = record.explanation;
    // ShowKey cuts this text at fixed positions up to 93, and substr throws if the start lies
    // beyond the end. The padding also blanks out what a longer explanation left on the screen.
    key.explanation.resize(kExplanationLength, ' ');
  }
  // Caps the table cannot hold as plain text: the arrows and triangles of code page 437.
  const char up = 24, down = 25, right = 26, left = 27;
  // Elements 17 and 18 are the page keys, whose German caps differ just by this arrow.
  keys[17].german_cap += up;
  keys[18].german_cap += down;
  // The order follows rows 24 to 27 of the table: up, down, right, left, with scan codes 72, 80,
  // 77 and 75. The German cap is the arrow alone; the alternative one becomes "Crsr" plus the
  // arrow.
  const char arrows[] = {up, down, right, left};
  for (int i = 0; i < 4; ++i) {
    keys[23 + i].german_cap = std::string(1, arrows[i]);
    keys[23 + i].alternative_cap += arrows[i];
  }
  // The double arrow stands for the shift key. The braces make a string of the two characters;
  // with parentheses it would be 24 copies of the arrow.
  keys[32].german_cap = std::string{up, up} + "+F10";
  // Eleven characters in all, which fits the 12 cells ShowKey gives a cap.
  keys[33].german_cap = std::string{up, up} + std::string("+│"_cp) + '\x11' +
                        std::string("─  ─"_cp) + '\x10' + std::string("│"_cp);
  return keys;
}

}  // namespace apps::keydrill
