// Reading a changes document and the checks every area shares; the settings area.
#include "app/apply.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/dump.h"
#include "app/settings_form.h"

namespace q3 {

using nlohmann::json;

namespace {

// Dumps the value on one line with no indentation, replacing bytes that are not valid UTF-8 rather
// than throwing, so a fault message can quote any value the parser accepted.
std::string Shown(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Names the value's kind as a person would read it; objects are what is left after the other five
// tests.
std::string TypeName(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "true or false";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "a list";
  return "an object";
}

// Compares byte by byte through tolower on unsigned char, so only single-byte letters fold;
// strings of different byte lengths never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Builds the refusal text, e.g. expected "a string" and the value 7 give "must be a string, not a
// number (7)"; objects, lists and null are named but not quoted.
std::string Refused(std::string_view expected, const json& value) {
  return "must be " + std::string(expected) + ", not " + TypeName(value) +
         (value.is_primitive() && !value.is_null() ? " (" + Shown(value) + ")" : std::string());
}

}  // namespace

// On malformed input the returned json is left empty and exactly one fault with an empty pointer
// is added, so callers must check faults before using json.
ParsedChanges ParseChanges(std::string_view text) {
  ParsedChanges parsed;
  try {
    parsed.json = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts bytes; a person counts lines and columns.
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." keeps
    // only its reason.
    if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    parsed.faults.push_back({"", "line " + std::to_string(line) + ", column " + std::to_string(column) +
                                     ": malformed JSON: " + what});
  } catch (const json::exception& e) {
    // A number too large for any JSON number type ("1e400") has no position to name.
    std::string what = e.what();
    if (const auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    parsed.faults.push_back({"", "malformed JSON: " + what});
  }
  return parsed;
}

// Appends one JSON Pointer step, escaping '~' as "~0" and '/' as "~1": "/players" and key "a/b"
// give "/players/a~1b".
std::string ApplyContext::Child(std::string_view pointer, std::string_view key) {
  std::string out(pointer);
  out += '/';
  for (const char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// List steps need no escaping: "/players" and 2 give "/players/2".
std::string ApplyContext::Child(std::string_view pointer, std::size_t index) {
  return std::string(pointer) + '/' + std::to_string(index);
}

// A non-object is refused and the caller stops; each unknown key gets its own fault but the result
// is still true, so the known keys are checked too.
bool ApplyContext::Object(const json& value, const std::string& pointer,
                          std::initializer_list<std::string_view> keys) {
  if (!value.is_object()) {
    Fault(pointer, Refused("an object", value));
    return false;
  }
  for (const auto& [key, member] : value.items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) Fault(Child(pointer, key), "unknown key");
  return true;
}

bool ApplyContext::Array(const json& value, const std::string& pointer) {
  if (value.is_array()) return true;
  Fault(pointer, Refused("a list", value));
  return false;
}

// Accepts unsigned, signed or floating values with no fraction (3.0 gives 3, 3.5 is refused as not
// whole); lo and hi are both inclusive.
std::optional<long long> ApplyContext::WholeNumber(const json& value, const std::string& pointer, long long lo,
                                                   long long hi) {
  const auto outside = [&] {
    Fault(pointer, Shown(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return std::nullopt;
  };
  if (value.is_number_unsigned()) {
    const auto v = value.get<unsigned long long>();
    // With a negative hi no unsigned value fits, and casting hi to unsigned would give a huge
    // bound, so that case is ruled out first.
    if (hi < 0 || v > static_cast<unsigned long long>(hi) || static_cast<long long>(v) < lo) return outside();
    return static_cast<long long>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<long long>();
    if (v < lo || v > hi) return outside();
    return v;
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // NaN and infinities fail isfinite and fall through to the "a whole number" refusal rather
    // than the range message.
    if (std::isfinite(v) && v == std::floor(v)) {
      if (v < double(lo) || v > double(hi)) return outside();
      return static_cast<long long>(v);
    }
  }
  Fault(pointer, Refused("a whole number", value));
  return std::nullopt;
}

std::optional<double> ApplyContext::Number(const json& value, const std::string& pointer) {
  if (value.is_number()) {
    const double v = value.get<double>();
    if (std::isfinite(v)) return v;
  }
  Fault(pointer, Refused("a number", value));
  return std::nullopt;
}

std::optional<bool> ApplyContext::Boolean(const json& value, const std::string& pointer) {
  if (value.is_boolean()) return value.get<bool>();
  Fault(pointer, Refused("true or false", value));
  return std::nullopt;
}

std::optional<std::string> ApplyContext::String(const json& value, const std::string& pointer) {
  if (value.is_string()) return value.get<std::string>();
  Fault(pointer, Refused("a string", value));
  return std::nullopt;
}

// The length limit is checked on the converted game text, not on the UTF-8 input, so maxChars
// counts what the savegame stores.
std::optional<GameText> ApplyContext::Name(const json& value, const std::string& pointer, std::size_t maxChars) {
  const auto text = String(value, pointer);
  if (!text) return std::nullopt;
  auto converted = GameTextFromUtf8(*text);
  if (!converted.Ok()) {
    Fault(pointer, converted.error);
    return std::nullopt;
  }
  if (converted.text.size() > maxChars) {
    Fault(pointer, "longer than " + std::to_string(maxChars) + " characters (" +
                       std::to_string(converted.text.size()) + ")");
    return std::nullopt;
  }
  return std::move(converted.text);
}

// Compares whole JSON values, so a dumped value fed back unchanged passes silently and only a real
// difference is refused.
void ApplyContext::Unchangeable(const json& value, const json& current, const std::string& pointer) {
  if (value != current) Fault(pointer, "cannot be changed (" + Shown(current) + " -> " + Shown(value) + ")");
}

// Reads the key that says which item an entry means, checks it lies in 0..count-1 and marks it in
// seen; the caller keeps seen across one list so an item named twice is refused at its second
// mention.
std::optional<std::size_t> ApplyContext::Identity(const json& object, const std::string& pointer,
                                                  std::string_view key, std::size_t count, std::string_view what,
                                                  std::vector<bool>& seen) {
  // A non-object was already reported by Object(); a second fault here would repeat it.
  if (!object.is_object()) return std::nullopt;  // Object() says so
  const auto found = object.find(key);
  if (found == object.end()) {
    Fault(pointer, "names no " + std::string(what) + " (\"" + std::string(key) + "\" is missing)");
    return std::nullopt;
  }
  const std::string at = Child(pointer, key);
  // With count 0 the range would be 0..-1, so a plainer message is given instead.
  if (count == 0) {
    Fault(at, "no " + std::string(what) + " " + Shown(*found) + " (there is none)");
    return std::nullopt;
  }
  const auto index = WholeNumber(*found, at, 0, static_cast<long long>(count) - 1);
  if (!index) {
    // Say which thing is missing, not only the range.
    if (found->is_number() && !faults.empty() && faults.back().pointer == at)
      faults.back().message = "no " + std::string(what) + " " + Shown(*found) + " (0.." +
                              std::to_string(count - 1) + ")";
    return std::nullopt;
  }
  // seen grows to count on first use, so the caller may pass it empty.
  if (seen.size() < count) seen.resize(count);
  if (seen[std::size_t(*index)]) {
    Fault(at, std::string(what) + " " + std::to_string(*index) + " is named twice");
    return std::nullopt;
  }
  seen[std::size_t(*index)] = true;
  return std::size_t(*index);
}

void ApplySettings(ApplyContext& ctx, const json& settings, const std::string& pointer) {
  if (!ctx.Object(settings, pointer,
                  {"turn_length", "turn_length_unlimited", "combat_limit", "combat_timer", "difficulty",
                   "difficulty_name", "senate_victory", "antaran_x_victory"}))
    return;
  // Each key is compared with the dump of the stored settings; a value equal to the stored one is
  // skipped before any range check.
  const json current = DumpSettings(ctx.doc.settings);
  // Through the main window's controls, with the ranges of its spin buttons (as `q3save set`).
  SettingsForm form = FillForm(ctx.doc.settings);
  // Held until after the loop so "difficulty" and "difficulty_name" can be checked against each
  // other before either is set.
  std::optional<int> difficulty;
  for (const auto& [key, value] : settings.items()) {
    const auto stored = current.find(key);
    // An unknown key was named by Object(); a value as stored is no change.
    if (stored == current.end() || value == *stored) continue;
    const std::string at = ApplyContext::Child(pointer, key);
    if (key == "turn_length") {
      if (const auto v = ctx.WholeNumber(value, at, kTurnLengthMin, kTurnLengthMax)) form.turnLength = std::to_string(*v);
    } else if (key == "turn_length_unlimited") {
      if (const auto v = ctx.WholeNumber(value, at, 0, 1)) form.turnLengthUnlimited = *v == 1;
    } else if (key == "combat_limit") {
      // -1 is unlimited, as stored.
      if (const auto v = ctx.WholeNumber(value, at, -1, kCombatLimitMax)) {
        // -1 ticks unlimited and leaves the form's limit text as it was; 0 or more clears
        // unlimited and sets the limit.
        form.combatLimitUnlimited = *v == -1;
        if (*v >= 0) form.combatLimit = std::to_string(*v);
      }
    } else if (key == "combat_timer") {
      // Stored in seconds; the editor sets whole minutes.
      if (const auto v = ctx.WholeNumber(value, at, kCombatTimerMin * 60LL, kCombatTimerMax * 60LL)) {
        // Example: 180 seconds becomes "3" minutes; 150 is in range but refused as not whole
        // minutes.
        if (*v % 60 != 0)
          ctx.Fault(at, std::to_string(*v) + " is not whole minutes (a multiple of 60 seconds)");
        else
          form.combatTimer = std::to_string(*v / 60);
      }
    } else if (key == "difficulty" || key == "difficulty_name") {
      std::optional<int> chosen;
      if (key == "difficulty") {
        if (const auto v = ctx.WholeNumber(value, at, 0, 3)) chosen = int(*v);
      } else if (const auto name = ctx.String(value, at)) {
        for (int i = 0; i < 4; ++i)
          if (SameIgnoringCase(*name, kDifficultyNames[i])) chosen = i;
        if (!chosen) ctx.Fault(at, "\"" + *name + "\" is not Easy, Medium, Hard or Impossible");
      }
      // The object's keys come in sorted order, so "difficulty" is seen first and a disagreeing
      // "difficulty_name" is the one faulted.
      if (chosen && difficulty && *chosen != *difficulty)
        ctx.Fault(at, "names another difficulty than " + std::string(key == "difficulty" ? "difficulty_name" : "difficulty"));
      else if (chosen)
        difficulty = chosen;
    } else if (key == "senate_victory") {
      if (const auto v = ctx.WholeNumber(value, at, 0, 1)) form.senateVictory = *v == 1;
    } else if (key == "antaran_x_victory") {
      if (const auto v = ctx.WholeNumber(value, at, 0, 1)) form.antaranXVictory = *v == 1;
    }
  }
  if (difficulty) form.difficulty = *difficulty;
  ReadForm(form, ctx.doc.settings);
}

// Faults are gathered rather than stopping at the first; only a top level that is not an object
// ends the checks early.
std::vector<ApplyFault> ApplyChanges(Document& doc, const json& changes, const Configuration& config,
                                     MessageSink& sink, Progress& progress) {
  ApplyContext ctx(doc, config, sink, progress);
  if (!ctx.Object(changes, "", {"format", "version", "settings", "players", "designs", "systems"})) return ctx.faults;
  // "format" and "version" may be left out; when present they must match exactly.
  if (const auto format = changes.find("format"); format != changes.end() && *format != kDumpFormat)
    ctx.Fault("/format", "must be \"" + std::string(kDumpFormat) + "\"");
  if (const auto version = changes.find("version"); version != changes.end() && *version != kDumpVersion)
    ctx.Fault("/version", "must be " + std::to_string(kDumpVersion) + " (this editor reads version " +
                              std::to_string(kDumpVersion) + ")");
  // Taken before ApplyPlayers runs, so it holds the galaxy as opened rather than after player
  // changes; it is only taken when both parts are present.
  if (changes.contains("players") && changes.contains("systems")) {
    // Messages from this dump go to a local sink and are dropped.
    RecordingSink quiet;  // a galaxy that does not read is reported by the systems part
    ctx.galaxyAsOpened = DumpSystems(doc, quiet, progress);
  }
  // The fixed order: settings, players and races, designs, then the galaxy.
  if (const auto part = changes.find("settings"); part != changes.end()) ApplySettings(ctx, *part, "/settings");
  if (const auto part = changes.find("players"); part != changes.end()) ApplyPlayers(ctx, *part, "/players");
  if (const auto part = changes.find("designs"); part != changes.end()) ApplyDesigns(ctx, *part, "/designs");
  if (const auto part = changes.find("systems"); part != changes.end()) ApplySystems(ctx, *part, "/systems");
  return ctx.faults;
}

}  // namespace q3
