/*
 * Turns error numbers into exceptions and into message texts. Raise is the common way to throw: it
 * builds a RuntimeError, whose constructor looks up the English text in a table that the German
 * lookup shares. A number without an entry is no failure of its own; both lookups have a fallback
 * text for it.
 */
#include "runtime/errors.h"

#include <map>
#include <string_view>

#include "text/cp437.h"

namespace runtime {

using namespace text::literals;

namespace {

struct Message {
  const char* english;      // the event log's and the exception's text
  // Only a view, so the characters have to outlive the table. They are code page 437 bytes, not
  // UTF-8, and are meant for the text screen.
  std::string_view german;  // what the user reads
};

// The table is built at the first call and kept until the program ends, so an error raised while
// other static objects are still being set up finds it ready. It is const, and lookups go through
// find, so asking for an unknown number adds no entry.
const std::map<int, Message>& Messages() {
  static const std::map<int, Message> messages = {
      {1, {"NEXT without FOR", "NEXT ohne FOR"_cp}},
      {2, {"Syntax error", "Syntaxfehler"_cp}},
      {3, {"RETURN without GOSUB", "RETURN ohne GOSUB"_cp}},
      {4, {"Out of DATA", "Keine DATA-Werte mehr"_cp}},
      {5, {"Illegal function call", "Unzulässiger Funktionsaufruf"_cp}},
      {6, {"Overflow", "Überlauf"_cp}},
      {7, {"Out of memory", "Zu wenig Speicher"_cp}},
      {9, {"Subscript out of range", "Index außerhalb des Bereichs"_cp}},
      {10, {"Duplicate definition", "Doppelte Definition"_cp}},
      {11, {"Division by zero", "Division durch Null"_cp}},
      {13, {"Type mismatch", "Falscher Datentyp"_cp}},
      {14, {"Out of string space", "Kein Platz mehr für Zeichenketten"_cp}},
      {15, {"String too long", "Zeichenkette zu lang"_cp}},
      {19, {"No RESUME", "RESUME fehlt"_cp}},
      {20, {"RESUME without error", "RESUME ohne Fehler"_cp}},
      {24, {"Device timeout", "Zeitüberschreitung am Gerät"_cp}},
      {25, {"Device fault", "Gerätefehler"_cp}},
      {27, {"Out of paper", "Kein Papier im Drucker"_cp}},
      {39, {"CASE ELSE expected", "CASE ELSE erwartet"_cp}},
      {52, {"Bad file number", "Falsche Dateinummer"_cp}},
      {53, {"File not found", "Datei nicht gefunden"_cp}},
      {54, {"Bad file mode", "Falscher Dateimodus"_cp}},
      {55, {"File already open", "Datei ist schon geöffnet"_cp}},
      {57, {"Device I/O error", "Ein-/Ausgabefehler am Gerät"_cp}},
      {58, {"File already exists", "Datei existiert bereits"_cp}},
      {59, {"Bad record length", "Falsche Satzlänge"_cp}},
      {61, {"Disk is full", "Datenträger ist voll"_cp}},
      {62, {"Input past end", "Lesen über das Dateiende hinaus"_cp}},
      {63, {"Bad record number", "Falsche Satznummer"_cp}},
      {64, {"Bad filename", "Ungültiger Dateiname"_cp}},
      {67, {"Directory is full", "Verzeichnis ist voll"_cp}},
      {68, {"Device unavailable", "Gerät nicht verfügbar"_cp}},
      {70, {"Write protect violation", "Datenträger ist schreibgeschützt"_cp}},
      {71, {"Drive not ready", "Laufwerk nicht bereit"_cp}},
      {72, {"Disk media error", "Datenträger ist beschädigt"_cp}},
      {73, {"Network not installed", "Netzwerk nicht installiert"_cp}},
      {74, {"Rename across disks", "Umbenennen über Laufwerke hinweg"_cp}},
      {75, {"Access denied", "Zugriff verweigert"_cp}},
      {76, {"Path not found", "Pfad nicht gefunden"_cp}},
      {77, {"Invalid drive spec", "Ungültige Laufwerksangabe"_cp}},
      {78, {"Too many handles", "Zu viele offene Dateien"_cp}},
  };
  return messages;
}

}  // namespace

// The text is put together once and kept in the object, because what() hands out a pointer into
// it. Number 53 gives "File not found (53)"; a number without an entry, such as 86, gives
// "Unprintable error (86)".
RuntimeError::RuntimeError(int number)
    : number_(number), text_(ErrorMessage(number) + " (" + std::to_string(number) + ")") {}

// Throws by value, so a handler can catch RuntimeError by reference and read number().
void Raise(int number) {
  throw RuntimeError(number);
}

void IllegalFunctionCall() {
  Raise(err::kIllegalFunctionCall);
}

std::string ErrorMessage(int number) {
  auto it = Messages().find(number);
  return it == Messages().end() ? "Unprintable error" : it->second.english;
}

std::string GermanErrorMessage(int number) {
  auto it = Messages().find(number);
  // Both branches are views in the same encoding; the result is a copy that the caller owns.
  return std::string(it == Messages().end() ? "Unbekannter Fehler"_cp : it->second.german);
}

}  // namespace runtime
