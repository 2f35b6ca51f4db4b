#pragma once
// Many edits at once: a JSON document in the form of the dump (app/dump.h), whole or in part,
// applied through the editors' own rules. Objects are found by their identity keys ("slot",
// "design", a system's or planet's "number", "region"); a field the document leaves out stays
// as it is, and only a field whose value differs from the savegame's is applied.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "app/document.h"
#include "gamedata/game_text.h"
#include "platform/messages.h"

namespace q3 {

// One reason a document is refused, at its JSON Pointer into the document:
// "/systems/3/planets/1/natural_temperature: 300 is outside 0..255".
struct ApplyFault {
  std::string pointer;
  std::string message;
  std::string Text() const { return pointer.empty() ? message : pointer + ": " + message; }
};

// Reads the document's text. Malformed JSON is one fault naming its line and column
// (pointer empty): "line 3, column 14: ...".
struct ParsedChanges {
  nlohmann::json json;
  std::vector<ApplyFault> faults;
};
ParsedChanges ParseChanges(std::string_view text);

// Applies every change of the document, in this order: settings, players, races, designs,
// systems, lanes, exploration, planets, regions. Returns every fault found; when there is one
// the document may be partly changed, so a caller that must keep it applies to a copy
// (CloneDocument) or throws it away.
std::vector<ApplyFault> ApplyChanges(Document& doc, const nlohmann::json& changes, const Configuration& config,
                                     MessageSink& sink, Progress& progress);

// What the area appliers share: the document, the faults found so far, and checked reads of a
// document's values. Each check records a fault and returns null when the value is refused.
class ApplyContext {
 public:
  ApplyContext(Document& doc, const Configuration& config, MessageSink& sink, Progress& progress)
      : doc(doc), config(config), sink(sink), progress(progress) {}

  Document& doc;
  const Configuration& config;
  MessageSink& sink;
  Progress& progress;
  std::vector<ApplyFault> faults;
  // The galaxy's systems as dumped before the document's first change, when the document
  // changes players too: what the players part changes in the galaxy (owners' names, the
  // species a race change replaces) then still counts as unchanged where the document left it.
  std::optional<nlohmann::json> galaxyAsOpened;

  void Fault(std::string pointer, std::string message) { faults.push_back({std::move(pointer), std::move(message)}); }
  bool Failed() const { return !faults.empty(); }

  // The pointer of a member or an element: Child("/systems/3", "name") is "/systems/3/name".
  static std::string Child(std::string_view pointer, std::string_view key);
  static std::string Child(std::string_view pointer, std::size_t index);

  // value must be an object whose keys are all among keys; each other key is a fault
  // ("unknown key"). False when value is not an object.
  bool Object(const nlohmann::json& value, const std::string& pointer, std::initializer_list<std::string_view> keys);
  // value must be an array; false (after a fault) when it is not.
  bool Array(const nlohmann::json& value, const std::string& pointer);
  // A whole number in lo..hi ("300 is outside 0..255").
  std::optional<long long> WholeNumber(const nlohmann::json& value, const std::string& pointer, long long lo,
                                       long long hi);
  // A finite number.
  std::optional<double> Number(const nlohmann::json& value, const std::string& pointer);
  std::optional<bool> Boolean(const nlohmann::json& value, const std::string& pointer);
  std::optional<std::string> String(const nlohmann::json& value, const std::string& pointer);
  // A name the savegame can hold, at most maxChars characters.
  std::optional<GameText> Name(const nlohmann::json& value, const std::string& pointer, std::size_t maxChars);
  // A field no editor changes (offsets, counts, identities, what is shown only): a fault when
  // the document's value differs from the savegame's.
  void Unchangeable(const nlohmann::json& value, const nlohmann::json& current, const std::string& pointer);
  // The identity key of an object: present, a whole number in 0..count-1 ("no system 300
  // (0..254)"), and not named twice in one list (seen remembers it).
  std::optional<std::size_t> Identity(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                                      std::size_t count, std::string_view what, std::vector<bool>& seen);
};

// The areas, each in its own file; each checks its whole part and applies what it can, adding
// its faults to the context.
void ApplySettings(ApplyContext& ctx, const nlohmann::json& settings, const std::string& pointer);
// Players, then their races.
void ApplyPlayers(ApplyContext& ctx, const nlohmann::json& players, const std::string& pointer);
void ApplyDesigns(ApplyContext& ctx, const nlohmann::json& designs, const std::string& pointer);
// Systems, lanes, exploration, planets, regions.
void ApplySystems(ApplyContext& ctx, const nlohmann::json& systems, const std::string& pointer);

}  // namespace q3
