/*
 * Turns script text into a list of steps in one pass from left to right. Doubled braces become
 * literal brace keys, a braced group goes to ParseBraced, which may add several steps, and other
 * characters pass through code page 437 to a key. The first error ends the pass, and the steps
 * gathered before it stay in the result beside the error text.
 */
#include "host/headless/key_script.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "host/keys.h"
#include "text/cp437.h"

namespace host {

namespace {
int ButtonNumber(const std::string& name) {
  const std::string n = Lower(name);
  if (n == "left") return 0;
  if (n == "right") return 1;
  if (n == "middle") return 2;
  return -1;
}

bool ParseCell(const std::string& text, int& row, int& col) {
  char comma = 0;
  std::istringstream in(text);
  return static_cast<bool>(in >> row >> comma >> col) && comma == ',';
}

// Parses the text between braces into steps; returns an error text or "".
std::string ParseBraced(const std::string& body, std::vector<ScriptStep>& steps) {
  std::istringstream in(body);
  std::string head;
  in >> head;
  std::string rest;
  std::getline(in, rest);
  // With nothing but blanks, find_first_not_of gives npos and the erase clears the string, so a
  // name followed only by blanks still counts as having no arguments.
  rest.erase(0, rest.find_first_not_of(' '));
  const std::string h = Lower(head);
  ScriptStep step;
  if (h == "wait") {
    std::istringstream n(rest);
    if (!(n >> step.ticks) || step.ticks < 0) return "{wait N} needs a tick count";
    step.kind = ScriptStep::Kind::kWait;
    steps.push_back(step);
    return "";
  }
  if (h == "altdown" || h == "altup") {
    step.kind = h == "altdown" ? ScriptStep::Kind::kAltDown : ScriptStep::Kind::kAltUp;
    steps.push_back(step);
    return "";
  }
  if (h == "mouse") {
    if (!ParseCell(rest, step.row, step.col)) return "{mouse ROW,COL} needs a cell";
    step.kind = ScriptStep::Kind::kMouseTo;
    steps.push_back(step);
    return "";
  }
  if (h == "press" || h == "release") {
    step.kind = ScriptStep::Kind::kButton;
    step.button = ButtonNumber(rest);
    step.down = h == "press";
    if (step.button < 0) return "{" + head + " BUTTON} needs left, right or middle";
    steps.push_back(step);
    return "";
  }
  // {click left 5,10} becomes three steps: a move to row 5, column 10, then a press and a release.
  // Without a cell the move is left out and the click falls where the pointer already is. The cell
  // is read as one word, so "5, 10" with a blank is an error here, though {mouse 5, 10} is
  // accepted.
  if (h == "click") {
    std::istringstream w(rest);
    std::string button, cell;
    w >> button >> cell;
    const int b = ButtonNumber(button);
    if (b < 0) return "{click BUTTON ROW,COL} needs left, right or middle";
    if (!cell.empty()) {
      ScriptStep move;
      move.kind = ScriptStep::Kind::kMouseTo;
      if (!ParseCell(cell, move.row, move.col)) return "{click BUTTON ROW,COL} needs a cell";
      steps.push_back(move);
    }
    ScriptStep press;
    press.kind = ScriptStep::Kind::kButton;
    press.button = b;
    press.down = true;
    steps.push_back(press);
    press.down = false;
    steps.push_back(press);
    return "";
  }
  // Only a word without arguments can be a key; an unknown one falls through to the error at the
  // end.
  if (rest.empty()) {
    if (auto key = NamedKey(head)) {
      step.key = *key;
      step.alt = h.rfind("alt+", 0) == 0;
      steps.push_back(step);
      return "";
    }
  }
  // Any other word with arguments is a command for the driver ({printer 1 paper-out}).
  if (!rest.empty() || h == "noop") {
    // The name is not checked here: HeadlessHost looks it up when the step runs, so a misspelt
    // command with arguments parses and is reported only then.
    step.kind = ScriptStep::Kind::kCommand;
    step.name = h;
    std::istringstream w(rest);
    for (std::string word; w >> word;) step.words.push_back(word);
    steps.push_back(step);
    return "";
  }
  return "unknown key {" + body + "}";
}
}  // namespace

ParsedScript ParseKeyScript(const std::string& utf8) {
  ParsedScript out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char c = utf8[i];
    // The doubled brace has to be tested before the single one, or "{{" would be read as the start
    // of a group.
    if (c == '{' && i + 1 < utf8.size() && utf8[i + 1] == '{') {
      out.steps.push_back({.key = CharacterKey('{')});
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < utf8.size() && utf8[i + 1] == '}') {
      out.steps.push_back({.key = CharacterKey('}')});
      i += 2;
      continue;
    }
    if (c == '{') {
      const auto end = utf8.find('}', i);
      if (end == std::string::npos) {
        out.error = "unclosed { in key script";
        return out;
      }
      if (std::string err = ParseBraced(utf8.substr(i + 1, end - i - 1), out.steps); !err.empty()) {
        out.error = err;
        return out;
      }
      i = end + 1;
      continue;
    }
    if (c == '}') {
      out.error = "a lone } in key script (write }} for a brace)";
      return out;
    }
    if (c == '\n' || c == '\r') {  // line ends in a key file are layout, not keys
      ++i;
      continue;
    }
    // The loop has no increment of its own, so this call has to move i past the whole character,
    // which may be several bytes long.
    const char32_t u = text::cp437::DecodeUtf8(utf8, i);
    auto byte = text::cp437::FromUnicode(u);
    if (!byte) {
      out.error = "a character outside code page 437 in key script";
      return out;
    }
    out.steps.push_back({.key = CharacterKey(*byte)});
  }
  return out;
}

}  // namespace host
