#pragma once
// The component kinds as the ship editor sees them: the text of each in "Add Component", the
// model of each kind's dialog, the Components line and the Details rows.
//
// How a kind plugs in (one entry per kind, nothing else to touch in the core):
//   1. Write the kind's dialog model, a ComponentForm: it is built on the component, its
//      design and the technology catalogue and shows what the dialog shows when it opens;
//      Set(name, value) sets one control the way q3save's control list names it ("engine=KEY",
//      "speed=N"), Ok() is the dialog's OK and runs the kind's Apply on plain values.
//   2. Put its factory into the kind's row of the table in component_kinds.cpp
//      (kKinds[...].makeForm). A row whose makeForm is null is listed in "Add Component" but
//      cannot be added or edited yet.
//   3. GUI: register the kind's Qt dialog in gui/ships/component_dialogs.cpp (one row of the
//      same shape); the dialog holds the concrete form and moves values between it and widgets.
// The Components line and the Details rows are written here for every kind already.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "save/components.h"
#include "save/technologies.h"

namespace q3 {

class ShipDesign;

// The model of one component dialog.
class ComponentForm {
 public:
  virtual ~ComponentForm() = default;
  // Sets the control called name (as a control list names it) from text. The error text when the name
  // is unknown or the value is refused; nothing changes then.
  virtual std::optional<std::string> Set(std::string_view name, std::string_view value) = 0;
  // True for controls that are numbers typed in an edit: a control list sets them after the lists,
  // since choosing from a list may propose a number.
  virtual bool IsNumber(std::string_view name) const = 0;
  // "OK": applies the controls to the component and to its design's totals. False when there
  // is nothing to apply (a list without entries): the dialog then ends as if cancelled.
  virtual bool Ok() = 0;
};

using FormFactory = std::unique_ptr<ComponentForm> (*)(Component& component, ShipDesign& design,
                                                       const TechTable& techs);

struct ComponentKindInfo {
  ComponentKind kind;
  std::string_view addText;        // the "Add Component" line
  FormFactory makeForm = nullptr;  // null: the kind cannot be edited yet
};

// The eight choices of "Add Component", in its order.
std::span<const ComponentKindInfo> AddComponentChoices();
// The row of a kind; null for "tShipEmt", which has no dialog.
const ComponentKindInfo* FindKindInfo(ComponentKind kind);
// An "Add Component" text ("Shields") or a kind key ("ShldTech"), ignoring case; null for none.
const ComponentKindInfo* FindKindChoice(std::string_view textOrKey);

// A form for the component, or null when its kind has none (yet).
std::unique_ptr<ComponentForm> MakeForm(Component& component, ShipDesign& design, const TechTable& techs);

// A control list: comma-separated name=value pairs. None when a pair lacks its '='.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseControls(std::string_view controls);
// Sets the pairs on the form (lists first, then numbers, each group in the order given); the
// first refusal's text.
std::optional<std::string> ApplyControls(ComponentForm& form,
                                         const std::vector<std::pair<std::string, std::string>>& pairs);

// The Components line: count "%.2u", a blank, the technology's display name ("Unknown" when
// no technology has the key).
GameText ComponentLine(const Component& component, const TechTable& techs);

// The six Details rows (label, value), empty strings where a row shows nothing.
struct DetailRow {
  std::string label;
  GameText value;  // a number, or a technology's name
};
using DetailRows = std::array<DetailRow, 6>;
DetailRows ComponentDetails(const Component& component, const TechTable& techs);

// The component of a new kind choice: every field 0 or empty, count 0.
std::unique_ptr<Component> NewComponent(ComponentKind kind);

}  // namespace q3
