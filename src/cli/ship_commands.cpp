// design, edit-design, import-design: one ship design in full, the Ship Editor's edits on it,
// and a ship design file put in its place.
#include <optional>
#include <utility>

#include "app/json_players.h"
#include "cli/cli.h"
#include "save/ship_design.h"
#include "ships/component_edit.h"
#include "ships/component_kinds.h"
#include "ships/ship_editor.h"
#include "ships/ship_list.h"
#include "ships/weapon_kinds.h"

namespace q3::cli {

namespace {

// Prints the object FullDesignJson builds as text: a header line with name, role, hull, armor,
// graphic and warp, the totals, then each hull part and each component with its detail rows.
void PrintDesign(const nlohmann::json& d) {
  std::cout << d["index"] << "  " << TextOf(d["name"]) << "  role " << d["role"] << " " << TextOf(d["role_name"])
            << (d["obsolete"].get<bool>() ? "  obsolete" : "") << "\n  hull " << TextOf(d["hull"]) << " / "
            << TextOf(d["hull_option"]) << " (" << TextOf(d["hull_option_class"]) << ")  armor "
            << TextOf(d["armor_class"]) << " / " << TextOf(d["armor_thickness"]) << "  graphic " << d["hull_graphic"]
            << "  warp " << d["warp_flag"] << "\n ";
  // Totals print as name-value pairs in the order the JSON object iterates its keys.
  for (const auto& [name, value] : d["totals"].items()) std::cout << ' ' << name << ' ' << value;
  std::cout << '\n';
  for (const auto& p : d["hull_parts"])
    std::cout << "  part " << TextOf(p["kind"]) << ' ' << TextOf(p["key"]) << "  cost " << p["cost"] << "  "
              << p["values"].dump() << '\n';
  for (const auto& c : d["components"]) {
    // A component whose "line" is null prints "(not listed)" in place of a line number.
    std::cout << "  " << (c["line"].is_null() ? std::string("(not listed)") : TextOf(c["line"])) << "  ["
              << TextOf(c["kind"]) << ' ' << TextOf(c["technology"]) << "]  unit cost " << c["unit_cost"]
              << "  unit space " << c["unit_space"] << "  " << c["fields"].dump() << '\n';
    for (const auto& row : c["details"])
      std::cout << "      " << TextOf(row["label"]) << ' ' << TextOf(row["value"]) << '\n';
  }
}

// q3save's refusals of edit-design: exit 1, nothing written.
int Refuse(std::string_view what) {
  // The message goes to standard error with the command's prefix; the callers return before Save,
  // so a refusal leaves the savegame file untouched.
  std::cerr << "q3save edit-design: " << what << '\n';
  return kExitFailure;
}

// "LINE[:CONTROLS]" or "KIND[:CONTROLS]".
std::pair<std::string, std::string> SplitControls(const std::string& arg) {
  // Splits at the first colon only, so "3:a=1:b" gives "3" and "a=1:b"; with no colon the whole
  // text is the line or kind and the controls are empty.
  const auto colon = arg.find(':');
  if (colon == std::string::npos) return {arg, ""};
  return {arg.substr(0, colon), arg.substr(colon + 1)};
}

// Opens a form's dialog (a weapon-type one loads its weapon table first, its failure reported
// to the sink), sets a control list on it and presses its OK; the error text when refused.
std::optional<std::string> RunForm(ComponentForm& form, const std::string& controls, const WeaponTablePaths& tables,
                                   MessageSink& sink) {
  // Returns std::nullopt on success and otherwise one error text; the weapon table is loaded
  // before the controls are set, because a weapon-type form needs it to apply them.
  if (!LoadWeaponTable(form, tables, sink)) return std::string("the dialog cannot load its weapon table");
  const auto pairs = ParseControls(controls);
  if (!pairs) return "\"" + controls + "\" is not a list of name=value pairs";
  // ApplyControls' own error text is passed on unchanged.
  if (auto error = ApplyControls(form, *pairs)) return error;
  // Ok() returns false when the dialog refuses to apply; a weapon-table form gets the longer
  // message because it can also refuse for a missing table row.
  if (!form.Ok()) {
    if (dynamic_cast<const WeaponTableForm*>(&form))
      return std::string("nothing to apply: a list is empty or the weapon table has no row for the choice");
    return std::string("the dialog's list is empty: nothing to apply");
  }
  return std::nullopt;
}

// Turns a line argument into an index into the editor's current component list, filling error and
// returning nothing when it is not a number or not below LineCount: with 3 lines, "2" is accepted
// and "3" is refused. A negative number, converted to size_t, becomes very large and is refused
// too.
std::optional<int> LineOf(const ShipEditor& editor, const std::string& text, std::string& error) {
  const auto line = ParseNumber(text);
  if (!line) {
    error = "component line \"" + text + "\" is not a number";
    return std::nullopt;
  }
  if (std::size_t(*line) >= editor.LineCount()) {
    error = "no component line " + text + " (the list has " + std::to_string(editor.LineCount()) + " lines)";
    return std::nullopt;
  }
  return line;
}

}  // namespace

// Registers design, which shows one design, edit-design, which applies Ship Editor edits and
// saves, and import-design, which replaces a design from a ship design file and saves.
void AddShipCommands(CLI::App& app, Context& ctx) {
  {
    auto* cmd = app.add_subcommand("design", "Show one ship design in full");
    struct Options {
      std::string game;
      int player = 0, design = 0;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_option("--design", o->design, "Design index")->required()->type_name("I");
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      // CheckDesign must pass before the slot and design vectors are indexed with the given
      // numbers.
      if (!CheckDesign(*doc, o->player, o->design, "design")) return kExitUsage;
      auto read = ReadDesignAt(doc->image, doc->players.slots[std::size_t(o->player)].designs[std::size_t(o->design)]);
      // A design record that cannot be read from the image is reported as a corrupt savegame.
      if (!read) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      // Both output forms come from the same JSON, so text and --json always show the same data.
      const auto j = FullDesignJson(std::size_t(o->design), read->design, doc->techs);
      if (o->json)
        PrintJson(j);
      else
        PrintDesign(j);
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("edit-design", "Edit a ship design as the Ship Editor does and save");
    struct Options {
      std::string game;
      int player = 0, design = 0;
      WriteTarget target;
      std::optional<std::string> name, obsolete, hull, hullOption, armorClass, armorThickness;
      std::optional<int> role;
      // Each vector collects every occurrence of its option, in command-line order.
      std::vector<std::string> edits, deletes, adds;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_option("--design", o->design, "Design index")->required()->type_name("I");
    AddWriteOptions(*cmd, o->target);
    // Longer names are cut to kMaxDesignName by GameName below.
    cmd->add_option("--name", o->name, "New design name, UTF-8 (at most 127 characters are kept)")->type_name("TEXT");
    cmd->add_option("--obsolete", o->obsolete, "Obsolete flag")->check(CLI::IsMember({"0", "1"}));
    // The role range is taken from kRoles, so the check follows the size of that table.
    cmd->add_option("--role", o->role, "Role 0-9")->check(CLI::Range(0, int(kRoles.size()) - 1))->type_name("N");
    cmd->add_option("--hull", o->hull, "Hull Type by technology key")->type_name("KEY");
    cmd->add_option("--hull-option", o->hullOption, "Ship Type by technology key")->type_name("KEY");
    cmd->add_option("--armor-class", o->armorClass, "Armor Type by technology key")->type_name("KEY");
    cmd->add_option("--armor-thickness", o->armorThickness, "Armor Thickness by technology key")->type_name("KEY");
    auto* edit = cmd->add_option("--edit-component", o->edits, "Edit a Components line")->type_name("LINE[:CONTROLS]");
    auto* del = cmd->add_option("--delete-component", o->deletes, "Delete a Components line")->type_name("LINE");
    auto* add = cmd->add_option("--add-component", o->adds, "Add a component")->type_name("KIND[:CONTROLS]");
    // TakeAll with one value per occurrence keeps repeated flags separate, so "--add-component A
    // --add-component B" yields two entries in that order.
    for (auto* opt : {edit, del, add}) opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1);
    // cmd and the three option pointers are captured so parse_order can be matched against them
    // when the command runs.
    OnRun(*cmd, ctx, [&ctx, o, cmd, edit, del, add] {
      if (!CheckWriteTarget(o->target, "edit-design")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckDesign(*doc, o->player, o->design, "edit-design")) return kExitUsage;
      const auto slot = std::size_t(o->player), index = std::size_t(o->design);
      // The editor works on a copy of the design read from the image; an unreadable record is
      // reported as a corrupt savegame.
      auto editor = ShipEditor::Open(doc->image, doc->players.slots[slot].designs[index], doc->techs);
      if (!editor) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      // The four lists in the order the dialog shows them.
      const std::pair<HullList, const std::optional<std::string>*> lists[] = {
          {HullList::HullType, &o->hull},
          {HullList::ShipType, &o->hullOption},
          {HullList::ArmorType, &o->armorClass},
          {HullList::ArmorThickness, &o->armorThickness}};
      // The first hull-list selection that is refused ends the command before any later edit is
      // tried.
      for (const auto& [list, key] : lists)
        if (*key)
          if (auto error = editor->SelectKey(list, **key)) return Refuse(*error);
      if (o->role) editor->SetRole(*o->role);

      // The component options in command-line order.
      std::size_t nextEdit = 0, nextDelete = 0, nextAdd = 0;
      // parse_order lists each occurrence of each option in command-line order, and the three
      // counters step through the matching vectors in step with it. The order matters because each
      // line number is checked against the list as the earlier edits, deletes and adds left it.
      for (const CLI::Option* opt : cmd->parse_order()) {
        std::string error;
        if (opt == edit) {
          const auto [lineText, controls] = SplitControls(o->edits[nextEdit++]);
          const auto line = LineOf(*editor, lineText, error);
          if (!line) return Refuse(error);
          // EditForm returns nothing when the component on that line has no dialog.
          auto form = editor->EditForm(*line);
          if (!form)
            return Refuse("component line " + lineText + " (" + std::string(editor->LineComponent(*line)->KindKey()) +
                          ") has no dialog to edit it");
          if (auto e = RunForm(*form, controls, WeaponTablesOf(Config(ctx)), ctx.sink))
            return Refuse("line " + lineText + ": " + *e);
        } else if (opt == del) {
          const auto line = LineOf(*editor, o->deletes[nextDelete++], error);
          if (!line) return Refuse(error);
          editor->DeleteComponent(*line);
        } else if (opt == add) {
          const auto [kindText, controls] = SplitControls(o->adds[nextAdd++]);
          // An unknown kind name, a kind with no form, or a design that already holds 255
          // components is refused before a component is made.
          const ComponentKindInfo* kind = FindKindChoice(kindText);
          if (!kind) return Refuse("no component kind \"" + kindText + "\"");
          if (!kind->makeForm) return Refuse("components of kind \"" + kindText + "\" cannot be added yet");
          if (!editor->CanAddComponent()) return Refuse("the design holds 255 components, the most a record can");
          auto component = NewComponent(kind->kind);
          // The design pointer is set before MakeForm so the form works against the design being
          // edited.
          component->design = &editor->Design();
          auto form = MakeForm(*component, editor->Design(), doc->techs);
          // The new component is appended only after its dialog accepts the controls; on refusal
          // it is dropped.
          if (auto e = RunForm(*form, controls, WeaponTablesOf(Config(ctx)), ctx.sink))
            return Refuse(kindText + ": " + *e);
          editor->AppendComponent(std::move(component));
        }
      }

      GameText name = editor->Design().name;
      if (o->name) {
        // GameName returns nothing for an unusable name, and that is a usage error.
        auto typed = GameName(*o->name, kMaxDesignName, "edit-design", "--name");
        if (!typed) return kExitUsage;
        name = std::move(*typed);
      }
      // --obsolete "1" or "0" decides the flag; without it, any nonzero stored value keeps the
      // design obsolete.
      const ShipDesign& d = editor->Commit(name, o->obsolete ? *o->obsolete == "1" : editor->Design().obsolete != 0);
      // CommitDesign writes the committed design back into the document; a failure there is
      // reported as a corrupt savegame.
      if (!CommitDesign(*doc, slot, index, d)) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      return Save(ctx, *doc, o->target);
    });
  }
  {
    auto* cmd = app.add_subcommand("import-design", "Replace a ship design with a ship design file and save");
    struct Options {
      std::string game, file;
      int player = 0, design = 0;
      WriteTarget target;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_option("--design", o->design, "Design index")->required()->type_name("I");
    cmd->add_option("FILE", o->file, "The ship design file")->required()->type_name("FILE.SHP");
    AddWriteOptions(*cmd, o->target);
    OnRun(*cmd, ctx, [&ctx, o] {
      if (!CheckWriteTarget(o->target, "import-design")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckDesign(*doc, o->player, o->design, "import-design")) return kExitUsage;
      // Without a known players section offset the import has nowhere to write, which is treated
      // as a corrupt savegame.
      if (!doc->players.sectionOffset) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      auto& location = doc->players.slots[std::size_t(o->player)].designs[std::size_t(o->design)];
      // What goes wrong while the design file is read is about that file, not the savegame.
      const std::string game = std::exchange(ctx.sink.subject, o->file);
      if (!ImportDesignFile(doc->image, *doc->players.sectionOffset, location, o->file, ctx.sink)) return kExitFailure;
      ctx.sink.subject = game;
      doc->edited = true;
      return Save(ctx, *doc, o->target);
    });
  }
}

}  // namespace q3::cli
