/*
 * Holds the built-in user guide as Markdown text and shows it in a dialog. The constructor stacks
 * a QTextBrowser, filled from kUserGuide through Qt's Markdown support, above a single Close
 * button. The object name "userGuide" lets the window be found by name. Nothing in the constructor
 * makes the dialog modal; whether it stays open beside the main window depends on how the caller
 * shows it.
 */
#include "gui/shell/user_guide_dlg.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace q3 {

// A raw string literal, so the Markdown's backticks, asterisks and quotes need no escaping. The
// text describes menus, shortcuts and behaviour that are implemented elsewhere, so a change to any
// of them has to be written into this text by hand.
const char* const kUserGuide = R"(# Quorvane 3 Savegame Editor: User Guide

The editor changes a Quorvane 3 savegame (`*.GAM`): the game settings, the galaxy, the players
and their races, and the ship designs. Every byte it does not understand is written back
unchanged.

## First steps

1. **File → Open** (Ctrl+O) a savegame; **File → Open Recent** lists the last eight.
2. The main window shows the game settings. Ticking **Unlimited** switches its number off.
3. Change what you need with the **Edit** menu, then **File → Save** (Ctrl+S). The replaced
   file is kept as `FILE.bak`; **File → Compare with Backup** lists what changed since (before
   the first save there is no backup yet).

**Edit → Undo** (Ctrl+Z) takes back every committed edit, one step at a time.

## The game's data

Names and tables (technologies, species, weapons, colours, habitability) come from the game's
installation. If none is found, choose the game's folder in **Edit → Settings → Game folder**.
Without it, savegames still open and save, but the Ships editor and the name lists are missing.

## Galaxy (Edit → Galaxy)

- The **System** list (filter box above it; typing a name jumps to it) and the map select each
  other.
- Name and coordinates are written when you press **OK**; number boxes take numbers only and
  are marked red while they hold an incomplete one.
- **Planets**: double-click to edit a planet and its regions. Planet edits, exploring systems and
  their planets are written at once and stay even after **Cancel**; the dialog says so, and
  Undo takes them back.
- **Lanes**: Edit, Add and Delete starlanes. **Edit → Recompute Lane Lengths** gives every lane
  the distance between its ends from the current coordinates.
- The key below the map shows each player's ring colour, starlanes, wormholes and unexplored
  systems.

## The galaxy map

- The wheel zooms, dragging pans and **Fit** shows the whole galaxy; hovering names a system.
- Tick **Move systems** above the map, then drag a system to move it: its X and Y follow (Z
  stays), Escape during the drag puts it back. Lane lengths stay as they were.
- **Shift**-drag from one system to another adds a starlane between them.
- Right-click a system for **Toggle Explored** (for the chosen player) and **Edit Planets**;
  right-click a lane to make it a **Starlane** or a **Wormhole**, or to **Delete** it.
- **Save Map Image...** below the map writes the map as a PNG picture (as it shows now) or as
  an SVG picture of the whole galaxy with names.
- Like the lists' edits, the map's are written with **OK** and dropped with **Cancel**; together
  they are one step of Undo.

## Players (Edit → Players)

Names, colours, flags and, with **Edit**, the race and its picks. The line under the race
groups lists everything **OK** will write.

## Ships (Edit → Ships)

Pick a player, then **Edit** a design, **Export** it to a ship design file (`*.SHP`) or
**Import** one in place of the selected design (you are asked first).

## Command line

`q3save` does the same edits in scripts: `q3save --help` lists its commands.
)";

CUserGuideDlg::CUserGuideDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("User Guide");
  setObjectName("userGuide");
  auto* layout = new QVBoxLayout(this);
  text_ = new QTextBrowser(this);
  // The text is decoded as UTF-8 because the menu paths contain the non-ASCII arrow "→", which a
  // Latin-1 conversion would garble.
  text_->setMarkdown(QString::fromUtf8(kUserGuide));
  // Links in the Markdown open in the system browser instead of being followed inside the text
  // browser.
  text_->setOpenExternalLinks(true);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The standard Close button carries RejectRole, so the box emits rejected and the dialog closes
  // through reject().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // This is only the starting size in pixels; the user can still resize the window.
  resize(620, 560);
}

}  // namespace q3
