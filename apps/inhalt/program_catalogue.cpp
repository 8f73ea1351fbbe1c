/*
 * Holds the whole menu as one table, built on first use and not changed afterwards, and serves it
 * in two ways. One copies titles, keys and descriptions into the arrays the menu displays; the
 * other finds the entry behind a chosen chapter and item. Both count items from 1 in the order of
 * the table, separators included, so the place of an entry in its list is also its number on the
 * menu. Moving an entry therefore needs no change elsewhere here.
 */
#include "apps/inhalt/program_catalogue.h"

#include "text/cp437.h"

namespace apps::inhalt {

using namespace text::literals;

namespace {

constexpr std::string_view kSeparatorTitle = "-";

// A separator takes up an item number like any entry, but its action kNone makes FindEntry refuse
// it.
CatalogueEntry Separator() {
  return {kSeparatorTitle, 0, {}, Action::kNone, {}, {}};
}

// For what the browser does itself: directory and command stay empty, and the action alone tells
// what to run. The entry keeps views of the texts, so they must last as long as the static table,
// as string literals do.
CatalogueEntry Function(std::string_view title, int hot, Action action,
                        std::array<std::string_view, 3> description) {
  return {title, hot, description, action, {}, {}, false};
}

// The directory is joined to "cd\TBX", so it starts with a backslash: "\kp11" becomes
// "cd\TBX\kp11". The command becomes a line of the launch batch file just as it stands, parameters
// included. A command that is itself a batch file needs "call" in front, or DOS would not return
// to the lines that start the browser again.
CatalogueEntry Launch(std::string_view title, int hot, std::string_view directory,
                      std::string_view command, std::array<std::string_view, 3> description) {
  return {title, hot, description, Action::kLaunch, directory, command, false};
}

// Programs of the package that this edition does not carry keep their places in the menu.
// When one is not installed, DOS answers the launch line and the browser comes back.
constexpr std::string_view kNotInThisEdition =
    "Dieses Programm liegt dieser Ausgabe des Programmpaketes nicht bei.";
constexpr std::string_view kComesBack =
    "Fehlt es, meldet DOS dies kurz und das Inhaltsverzeichnis erscheint wieder.";

// Builds a normal launch entry and only replaces the description: the program's role comes first,
// then the two fixed sentences. It starts in the same way as the others; the flag is the only mark
// that tells it apart.
CatalogueEntry Outside(std::string_view title, int hot, std::string_view directory,
                       std::string_view command, std::string_view role) {
  CatalogueEntry entry =
      Launch(title, hot, directory, command, {role, kNotInThisEdition, kComesBack});
  entry.outside = true;
  return entry;
}

// The index in c is the chapter number used by FillCatalogue and FindEntry, and so the place on
// the menu bar. A new chapter needs room in kChapters as well as its block here.
std::array<Chapter, kChapters> BuildChapters() {
  std::array<Chapter, kChapters> c;
  // Each chapter first gets its bar title and its name with an empty list; the entries follow in a
  // second step.
  c[0] = {"QV  ", "Utilities", {}};
  // Separators count here too: "Konfiguration" is item 3, because the line before it is item 2,
  // and the entry for leaving is item 15. FillCatalogue shows no more than kMaxEntries of them.
  c[0].entries = {
      Function("Über den QV     "_cp, 0, Action::kReadGroupText,
               {"Seit über einem Jahrzehnt hilft der QV-Computer den Kolleginnen und Kollegen,"_cp,
                "das Medium Computer in den Chemieunterricht einzubringen.",
                "Informationen über die Dienstleistungen des QV."_cp}),
      Separator(),
      Function("Konfiguration", 0, Action::kAdapterReport,
               {"Kleines Programm zur Erkennung von Graphikkarten, Portadressen etc. Falls es",
                "mit der Rechnerkonfiguration Schwierigkeiten gibt, dies Programm vor Kontakt",
                "mit der HOTLINE aufrufen und Werte notieren!!"}),
      Outside("Druckhilfe 24 Nadeln", 0, "", "druck24.exe",
              "Hilfsprogramm für schöneren Ausdruck auf 24-Nadel-Druckern."_cp),
      Launch("Graphik-Konverter", 0, "", "morvkonv.exe",
             {"Dieses Programm konvertiert Graphik, die im Morv- Format abgespeichert",
              "wurde, in das verbreitete PCX-Format  zum Einbau mit Hilfe von Text-Pro-",
              "grammen - ähnliches gilt für Tabellen"_cp}),
      Launch("Tastaturtrainer", 0, "", "keydrill.exe",
             {"Mit Hilfe dieses Programms kann sich ein Computeranfänger in die Benutzung"_cp,
              "der Tastatur einarbeiten. Es werden etwa 30 Tasten  abgefragt",
              "und deren Bedeutung erläutert."_cp}),
      Separator(),
      Function("Mono <-> Farbe ", 0, Action::kToggleMonochrome,
               {"Mit Hilfe dieses Befehls können Sie auf dem Farbbildschirm eine Schwarz-"_cp,
                "Weiß- Darstellung erzwingen. Dieses kann sich bei manchen LCD- Bild-"_cp,
                "schirmen als günstig erweisen."_cp}),
      Outside("Hercules-Treiber", 0, "", "hgctreib.com",
              "Lädt den residenten Graphiktreiber für Hercules-Karten."_cp),
      Separator(),
      Outside("Bilderschau", 0, "\\kpkat", "call schau.bat",
              "Eine Diaschau mit Bildschirmbildern aus den Programmen des Pakets."),
      Separator(),
      Outside("Windows", 0, "\\kp01A", "win", "Startet die graphische Oberfläche Windows."_cp),
      Separator(),
      Function(
          "Ende/Zurück zum DOS"_cp, 5, Action::kQuit,
          {"      Beenden", "                  der", "                            QV - Programme"}),
  };

  c[1] = {"KP01", "KESTRIN", {}};
  // The middle line of the description is the same for reading and printing the manual, so it is
  // kept once.
  constexpr std::string_view kManual2 =
      "Bedienung der einzelnen Programme des Programmpaketes Analytik (KESTRIN)";
  // The number after a title is a position in it, counted from 0. In "Handbuch drucken" 9 is the
  // d, since "Handbuch lesen" already stands on the H; in the three measuring entries 11 is the
  // digit, the first place where their titles differ.
  c[1].entries = {
      Function("Handbuch lesen", 0, Action::kReadManual,
               {"Dieses Programm versetzt Sie in die Lage, Erläuterungen und Tricks zur"_cp,
                kManual2, "auf dem Bildschirm zu lesen."}),
      Function("Handbuch drucken", 9, Action::kPrintManual,
               {"Dieses Programm versetzt Sie in die Lage, Erläuterungen und Tricks zur"_cp,
                kManual2, "auf dem Drucker auszugeben."}),
      Separator(),
      Outside("Einrichten", 0, "\\kp01", "einricht.exe",
              "Richtet die Meßwerterfassung für das Interface ein."_cp),
      Outside("Messen mit 1 Kanal", 11, "\\kp01", "mess1.exe",
              "Meßwertaufnahme mit einem Kanal."_cp),
      Outside("Messen mit 2 Kanälen"_cp, 11, "\\kp01", "mess2.exe",
              "Meßwertaufnahme mit zwei Kanälen."_cp),
      Outside("Messen mit 4 Kanälen"_cp, 11, "\\kp01", "mess4.exe",
              "Meßwertaufnahme mit vier Kanälen."_cp),
      Outside("Auswertung", 0, "\\kp01", "auswert.exe", "Auswertung aufgenommener Meßreihen."_cp),
      Separator(),
      Outside("Simulation", 0, "\\kp01", "simul.exe", "Simulation von Meßreihen."_cp),
  };

  c[2] = {"KP02", "pH-Wert", {}};
  // Two of these commands start batch files and therefore carry "call"; the .exe programs return
  // to the launch batch file by themselves. "Puffer" uses position 1, the u, as its P is also the
  // first letter of "pH-Messung".
  c[2].entries = {
      Outside("pH-Messung", 0, "\\kp02", "phmess.exe", "Messung von pH-Werten."),
      Separator(),
      Outside("Titration", 0, "\\kp02", "titrat.exe", "Aufnahme von Titrationskurven."),
      Outside("Puffer", 1, "\\kp02", "puffer.exe", "Rechnungen zu Pufferlösungen."_cp),
      Outside("Indikatoren", 0, "\\kp02", "call indikat.bat", "Farbumschläge von Indikatoren."_cp),
      Outside("Säure-Base-Rechner"_cp, 0, "\\kp02", "call saeure.bat",
              "pH-Werte von Säuren und Basen berechnen."_cp),
      Separator(),
      Outside("Kurvenvergleich", 0, "\\kp02", "kurven.exe", "Vergleich von Titrationskurven."),
  };

  c[3] = {"KP06", "Chromatographie", {}};
  c[3].entries = {
      Outside("Chromatogramm", 0, "\\kp06", "chroma.exe", "Aufnahme von Chromatogrammen."),
      Outside("Auswertung", 0, "\\kp06", "chromaus.exe", "Auswertung von Chromatogrammen."),
  };

  c[4] = {"KP08", "Spektroskopie", {}};
  c[4].entries = {
      Outside("Spektrum", 0, "\\kp08", "spektrum.exe", "Aufnahme von Spektren."),
      Separator(),
      Outside("Photometrie", 0, "\\kp08", "photom.exe", "Photometrische Messungen."),
      Separator(),
      Outside("Eichkurve", 0, "\\kp08", "eichung.exe", "Eichkurven aufnehmen und auswerten."),
      Outside("Vergleich", 0, "\\kp08", "spekverg.exe", "Vergleich von Spektren."),
  };

  c[5] = {"KP09", "Meßwerterfassung"_cp, {}};
  // The "/1" is a parameter of the first program. It can stand in the command because the whole
  // string is written out as one line.
  c[5].entries = {
      Outside("Messen", 0, "\\kp09", "messen.exe /1", "Messungen mit dem Meßgerät des QV."_cp),
      Outside("Kalibrieren", 0, "\\kp09", "kalib.exe", "Kalibrieren des Meßgerätes."_cp),
  };

  c[6] = {"KP10", "Analytik", {}};
  c[6].entries = {
      Outside("Ionennachweis", 0, "\\kp10", "analyse.exe", "Nachweisreaktionen von Ionen."),
  };

  c[7] = {"KP11", "Elemente -PS", {}};
  // Programs of both kinds are mixed in the order of the menu, so Launch or Outside is chosen for
  // each entry and not for the chapter. The separator is item 8, which makes "Fundamente" item 9.
  c[7].entries = {
      Launch("Elementsymbole", 0, "\\kp11", "elemente.exe",
             {"Die Namen der Elemente erscheinen auf dem Bildschirm und man soll die ent-",
              "sprechenden Symbole innerhalb von 10 Sekunden eintippen. Gewertet werden",
              "die richtigen Versuche und die Zeit."}),
      Launch("Namen raten", 0, "\\kp11", "korvin.exe",
             {"Hier kann man die Namen der chemischen Elemente raten nach Art der Fernseh-",
              "sendung 'Buchstabenrad' mit ihrem Moderator. Die Anzahl der zu ratenden",
              "Elemente kann vorgewählt werden."_cp}),
      Outside("Atombau", 0, "\\kp11", "atombau.exe", "Modelle vom Bau der Atome."),
      Outside("Ionisierung", 0, "\\kp11", "ionen.exe", "Ionisierungsenergien der Elemente."),
      Launch("Sortieren", 0, "\\kp11", "sortquiz.exe",
             {"In diesem Programm soll man jeweils 6 Elemente nach chemischen bzw. physika-",
              "lischen Eigenschaften ordnen. Grundlage sind die Änderungen in den Perioden"_cp,
              "bzw. Gruppen des PS."}),
      Outside("Gruppen", 0, "\\kp11", "gruppen.exe", "Die Gruppen des Periodensystems."),
      Launch("Periodensystem", 0, "\\kp11", "ptable.exe",
             {"In diesem Programm sind die Ordnungszahl, der Name, die Atommasse, die Dichte",
              ", der Schmelzpunkt , der Siedepunkt die Elektronegativität und die Konfi-"_cp,
              "guration des letzten Elektrons der Elemente gespeichert"}),
      Separator(),
      Launch("Fundamente", 0, "\\kp11", "fundquiz.exe",
             {"In diesem Programm sind die 50 wichtigsten Eelemnte, die griechischen Zahl-",
              "silben, grundlegende Gleichungen und etwa 60 Begriffe aus der Chemie gespei-",
              "chert. Man erhält Auskunft über den Notenstand."_cp}),
  };

  c[8] = {"KP12", "Isotope", {}};
  c[8].entries = {
      Outside("Zerfallsreihen", 0, "\\kp12", "isotope.exe", "Zerfallsreihen von Isotopen."),
  };

  // The launch order is masscalc, eqdrill, massquiz, eqtutor, eqsolve; each description stands
  // with the program it describes.
  c[9] = {"KP14", "Stöchiometrie"_cp, {}};
  // All five start in the same directory, so only the command separates them. A title, its command
  // and its description must be moved together, as nothing checks that they match.
  c[9].entries = {
      Launch("Formel und Molmasse", 0, "\\kp14", "masscalc.exe",
             {"Mit Hilfe dieses Programms können Sie aus ermittelten Massenverhältnissen"_cp,
              "die Formel eines Stoffes berechnen und entsprechend aus der Formel die Mol-",
              "masse und prozentuale Zusammensetzung."}),
      Launch(
          "Koeffizienten üben"_cp, 0, "\\kp14", "eqdrill.exe",
          {"In diesem Programm muß der Benutzer ein vorgegebenes Reaktionsschema durch"_cp,
           "Eingabe der Koeffizienten und die entsprechende Reaktionsgleichung um-", "wandeln."}),
      Launch("Molmassen-Quiz", 0, "\\kp14", "massquiz.exe",
             {"In diesem Programm muß der Benutzer zu einer vorgegebenen Formel aus vier"_cp,
              "Vorschlägen für die Molmasse den richtigen auswählen."_cp, "Man hat 10 Versuche."}),
      Launch("Gleichungen aus Namen", 0, "\\kp14", "eqtutor.exe",
             {"Der Anwender bekommt die Aufgabe, ein vorgegebenes 'Namens-schema' zunächst"_cp,
              "in ein Formelschema umzuwandeln und danach die Gleichung einzurichten. Als",
              "Hilfe dienen die Oxidationszahlen."}),
      Launch("Reaktionsgleichung rechnen", 0, "\\kp14", "eqsolve.exe",
             {"Hier kann man die Formeln der miteinander reagierenden Produkte und die",
              "Edukte eingeben und der Computer ermittelt die Koeffizienten für die ent-"_cp,
              "sprechende Reaktionsgleichung."}),
  };

  c[10] = {"KP15", "Teilchenmodelle", {}};
  // The first two are separate programs, discsim.exe and discsimv.exe, whose names differ by one
  // letter; exchanging them would start the wrong model without any message.
  c[10].entries = {
      Launch("Teilchenmodell", 0, "\\kp15", "discsim.exe",
             {"Es handelt sich hier um ein zweidimensionales 'Teilchenmodell'.",
              "Die Zusammenhänge zwischen Druck, Temperatur und Volumen können hiermit in"_cp,
              "der Simulation interaktiv verdeutlicht und erarbeitet werden."}),
      Launch("Modell mit Automatik", 0, "\\kp15", "discsimv.exe",
             {"Es handelt sich hier um eine Alternative zum Rondellino-PC , in der einige",
              "Anregungen von Benutzern eingearbeitet wurden: z.B.: ein Automatik-Lauf.",
              "Wir bitten um weitere Anregungen."}),
      Outside("Gasgesetze", 0, "\\kp15", "gasmod", "Ein weiteres Modell zu den Gasgesetzen."),
  };

  c[11] = {"KP16", "Reaktionskinetik", {}};
  c[11].entries = {
      Outside("Geschwindigkeit", 0, "\\kp16", "kinetik.exe",
              "Die Geschwindigkeit chemischer Reaktionen."),
      Outside("Aktivierung", 0, "\\kp16", "aktiv.exe", "Aktivierungsenergie und Temperatur."),
  };

  c[12] = {"KPX", "Verschiedenes", {}};
  // The help and version entries are carried out by the browser itself, so they use Function and
  // name no command. Both leave description lines blank, because the array always has three.
  c[12].entries = {
      Function("Hilfe:Menu", 6, Action::kMenuHelp,
               {"Allgemeine Hinweise zur Bedienung dieses (Haupt)- Menue- Systems", "", ""}),
      Separator(),
      Function("Version ", 0, Action::kVersion,
               {"Angabe der jeweiligen Versionsnummer des Programms mit Datum der letzten",
                "Bearbeitung.", ""}),
      Separator(),
      Outside("Etiketten", 0, "\\kpet", "etikett.exe",
              "Etiketten mit Gefahrenhinweisen und Sicherheitsratschlägen drucken."_cp),
  };
  return c;
}

// Gives exactly kDescriptionWidth bytes: longer text is cut, shorter text filled with blanks.
// Bytes equal screen columns only while each character is one byte, which is why texts with
// umlauts go through _cp.
std::string Padded(std::string_view text) {
  std::string line(text.substr(0, kDescriptionWidth));
  line.resize(kDescriptionWidth, ' ');
  return line;
}

}  // namespace

// The table is built at the first call and lives until the program ends, so references to it and
// the pointers from FindEntry stay valid.
const std::array<Chapter, kChapters>& CatalogueChapters() {
  static const std::array<Chapter, kChapters> chapters = BuildChapters();
  return chapters;
}

// Copies the table into the menu's arrays, with the chapter as the second index. Row 0 holds the
// title on the bar and rows 1 onward the entries. Rows beyond the last entry are not touched, so
// they keep whatever t held before.
void FillCatalogue(CatalogueTables& t) {
  const auto& chapters = CatalogueChapters();
  for (int chapter = 0; chapter < kChapters; ++chapter) {
    const Chapter& c = chapters[static_cast<std::size_t>(chapter)];
    t.titles(0, chapter) = std::string(c.bar_title);
    t.chapter_names[static_cast<std::size_t>(chapter)] = std::string(c.name);
    int item = 1;
    for (const CatalogueEntry& e : c.entries) {
      // Entries past the limit are left out of the arrays, though FindEntry would still find them
      // by number.
      if (item > kMaxEntries) break;
      t.titles(item, chapter) = std::string(e.title);
      // The position goes into the high byte and the low byte stays 0: 11 becomes 2816.
      t.hot_keys(item, chapter) = static_cast<std::int16_t>(e.hot * 256);
      t.description1(item, chapter) = Padded(e.description[0]);
      t.description2(item, chapter) = Padded(e.description[1]);
      t.description3(item, chapter) = Padded(e.description[2]);
      ++item;
    }
  }
}

// Returns null for a chapter or item outside the table and for a separator, so the caller must
// test the result before using it. For chapter 0, item 3 gives "Konfiguration" and item 2 gives
// null.
const CatalogueEntry* FindEntry(int chapter, int item) {
  if (chapter < 0 || chapter >= kChapters) return nullptr;
  const auto& entries = CatalogueChapters()[static_cast<std::size_t>(chapter)].entries;
  // Item 0 is the title on the bar and not an entry, so the valid numbers start at 1 and the
  // vector's index is one less.
  if (item < 1 || item > static_cast<int>(entries.size())) return nullptr;
  const CatalogueEntry& e = entries[static_cast<std::size_t>(item - 1)];
  return e.action == Action::kNone ? nullptr : &e;
}

}  // namespace apps::inhalt
