// What the engines derive from the rows, written out as text for a reader:
// scan/tables.txt holds it, and a test fails when the build derives something
// else. For the tests alone, as test_hooks_impl.h is.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_SHOW_TABLES_H
#define TARVEX_SCAN_SHOW_TABLES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scan/reading.h"
#include "scan/rows.h"
#include "scan/step_room.h"
#include "scan/stops.h"
#include "scan/test_hooks.h"
#include "scan/written.h"

namespace {

// A state's name, as rows.h spells it: a switch, so that the compiler asks
// for the name of a new state.
const char* StateName(State state) {
  switch (state) {
  case State::START: return "START";
  case State::SLASH: return "SLASH";
  case State::COMMENT: return "COMMENT";
  case State::LINE_COMMENT: return "LINE_COMMENT";
  case State::INCLUSION: return "INCLUSION";
  case State::LINE_INCLUSION: return "LINE_INCLUSION";
  case State::INCLUSION_STAR: return "INCLUSION_STAR";
  case State::COMMENT_STAR: return "COMMENT_STAR";
  case State::STRING_LIT: return "STRING_LIT";
  case State::STRING_ESCAPE: return "STRING_ESCAPE";
  case State::CHAR_LIT: return "CHAR_LIT";
  case State::CHAR_ESCAPE: return "CHAR_ESCAPE";
  }
  return "";
}

// A byte as a reader knows it: a C escape, itself, or SP for the space.
std::string ByteName(int b) {
  switch (b) {
  case '\t': return "\\t";
  case '\n': return "\\n";
  case '\f': return "\\f";
  case '\\': return "\\\\";
  case ' ': return "SP";
  }
  if (b > ' ' && b < 127) return std::string(1, static_cast<char>(b));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", b);
  return hex;
}

// The bytes of `set`, runs of three or more as a range.
std::string ByteList(const std::array<bool, 256>& set) {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    if (!set[b]) continue;
    int last = b;
    while (last + 1 < 256 && set[last + 1]) ++last;
    if (!text.empty()) text += ' ';
    if (last - b >= 2) {
      text += ByteName(b) + "-" + ByteName(last);
      b = last;
    } else {
      text += ByteName(b);
    }
  }
  return text;
}

// A set of bytes: listed, or as the bytes it lacks when it has most.
std::string SetText(const std::array<bool, 256>& set) {
  const auto count = std::count(set.begin(), set.end(), true);
  if (count == 0) return "none";
  if (count == 256) return "every byte";
  if (count <= 128) return ByteList(set);
  std::array<bool, 256> rest{};
  for (int b = 0; b < 256; ++b) rest[b] = !set[b];
  return "every byte but " + ByteList(rest);
}

// A row's text as a C string literal.
std::string Quoted(const char* text, int size) {
  std::string quoted = "\"";
  for (int i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"') {
      quoted += "\\\"";
    } else if (c == ' ') {
      quoted += ' ';
    } else {
      quoted += ByteName(c);
    }
  }
  return quoted + "\"";
}

std::string Line(const std::string& label, const std::string& value) {
  std::string line = "  " + label + ":";
  line.resize(std::max<std::size_t>(line.size() + 1, 32), ' ');
  return line + value + "\n";
}

// Nibble tables, their 16 entries each in hex, by the low and by the high half
// of a byte, or that the set does not fit them.
std::string NibbleTablesText(const std::string& label, const NibbleTables& tables) {
  if (!tables.fits) return Line(label, "do not fit: the bytes are compared one by one");
  auto entries = [](const std::array<unsigned char, 16>& table) {
    std::string text;
    for (unsigned char entry : table) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", entry);
      text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
  };
  return "  " + label + ", entries 0 to f:\n" + Line("  by low half", entries(tables.low)) +
         Line("  by high half", entries(tables.high));
}

// The bytes of state S grouped by the most their row stores past the
// cursor, the largest first.
template <State S>
std::string RoomByRow() {
  std::map<std::ptrdiff_t, std::array<bool, 256>, std::greater<>> by_room;
  for (int b = 0; b < 256; ++b) by_room[MostStoredInRoom(S, b)][b] = true;
  std::string text;
  for (const auto& [room, set] : by_room) {
    text += Line("  " + std::to_string(room) + (room == 1 ? " byte" : " bytes"), SetText(set));
  }
  return text;
}

// The bytes of state S grouped by the state their row moves to, under every
// look-ahead the row tells apart: one state, or several joined by "or" (the
// byte after decides), "the scan stops" last where the row may end the scan.
template <State S>
std::string NextStateByRow() {
  std::map<std::string, std::array<bool, 256>> by_next;
  for (int b = 0; b < 256; ++b) {
    std::vector<std::string> names;
    ForEachTrial(S, b, [&names](const Trial& t) {
      const std::string name = t.going ? StateName(t.next) : "the scan stops";
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    });
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name != "the scan stops"; });
    std::string key;
    for (const std::string& name : names) key += (key.empty() ? "" : " or ") + name;
    by_next[key][b] = true;
  }
  std::string text;
  for (const auto& [next, set] : by_next) text += Line("  " + next, SetText(set));
  return text;
}

template <State S>
std::string StateTable() {
  constexpr int s = static_cast<int>(S);
  std::string text = "State " + std::to_string(s) + " " + StateName(S) + ": ";
  if (!kCopiesRuns[s]) {
    text += "decides each byte\n";
    text += Line("acts on", SetText(kActsOn[s]));
    for (int to = 1; to <= kStates; ++to) {
      std::array<bool, 256> settles{};
      for (int b = 0; b < 256; ++b) settles[b] = static_cast<int>(kSettlesIn[s][b]) == to;
      if (std::count(settles.begin(), settles.end(), true) == 0) continue;
      text += Line(std::string("copied with a run of ") + StateName(static_cast<State>(to)),
                   SetText(settles));
    }
  } else {
    text += "an engine copies its runs\n";
    text += Line("acts on", SetText(kActsOn[s]));
    text += Line("byte engine stops at", SetText(ByteStops<S>::kTable));
    text += Line("vector engine stops at", SetText(VectorStops<S>::kTable));
    text += Line("newlines", kCountsLines[s] ? "counted from the vector" : "stopped at");
    if constexpr (kLead<S> >= 0) {
      text += Line("lead", ByteName(kLead<S>) + ", a stop where followed by " +
                               SetText(AfterLeadSet<S>::kTable));
    }
    if constexpr (kDecidingAfter<S> != S) {
      text += Line("hands the byte after to", StateName(kDecidingAfter<S>));
    }
    text += NibbleTablesText("nibble tables of the stops", kNibbles<VectorStops<S>>);
    if constexpr (kLead<S> >= 0) {
      text += NibbleTablesText("nibble tables after the lead", kNibbles<AfterLeadSet<S>>);
    }
    std::string written;
    for (int b = 0; b < 256; ++b) {
      if (kRowKinds<S>[b] == RowKind::OTHER) continue;
      written +=
          Line("  " + ByteName(b), kRowKinds<S>[b] == RowKind::TAB
                                       ? std::string("a tab, with one store if short")
                                       : Quoted(kRowTexts<S>[b].text.data(), kRowTexts<S>[b].size));
    }
    text += written.empty() ? Line("rows the vector engine writes itself", "none")
                            : "  rows the vector engine writes itself, with one store:\n" + written;
  }
  text += "  next state after the row for\n" + NextStateByRow<S>();
  text += "  most stored past the cursor by the row for\n" + RoomByRow<S>();
  return text + "\n";
}

}  // namespace

std::string DerivedTables() {
  std::string text =
      "What the scanner's engines derive from its rows (scan/rows.h) at compile time.\n"
      "Written by the build; a test fails when this file differs from what it derives.\n"
      "Regenerate: TARVEX_UPDATE_TABLES=1 build/dev/tarvex_test --gtest_filter='DerivedTables*'\n"
      "Bytes as C escapes, themselves, or SP for the space; a-b is a range.\n"
      "Nibble tables (AVX2, NEON): a byte is in the set where its entries by its low and by its\n"
      "high half share a bit.\n\n";
  text += "Room in the output\n";
  text += Line("one store of a text or a tab", std::to_string(kOneStore) + " bytes");
  text += Line("longest row, copying states", std::to_string(LongestRow(true)) + " bytes");
  text += Line("longest row, deciding states", std::to_string(LongestRow(false)) + " bytes");
  text +=
      Line("per hit", std::to_string(LongestRow(true)) + " + " + std::to_string(LongestRow(false)) +
                          " = " + std::to_string(kLongestHit) +
                          " bytes (a byte handed to the rows, "
                          "and the byte after it when that decides)");
  text += Line("per step of " + std::to_string(kStep),
               std::to_string(kStep) + " + " + std::to_string(kStep) + " x " +
                   std::to_string(kLongestHit) + " = " + std::to_string(RoomFor(kStep)) + " bytes");
  std::array<bool, 256> acted{};
  for (std::size_t i = 0; i < kActedOn.second; ++i) {
    acted[static_cast<unsigned char>(kActedOn.first[i])] = true;
  }
  text += Line("bytes an engine hands to the rows", SetText(acted));
  text += Line("SSE2's C text mask", SetText(kCTextMask));
  text += "\n";
  ForEachState([&text](auto s) { text += StateTable<s.value>(); });
  return text;
}

#endif  // TARVEX_SCAN_SHOW_TABLES_H
