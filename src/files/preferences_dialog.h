// The Preferences dialog: piece colour, undo and redo, the "Save change?" question and diagonal
// moves, edited in a working copy that only OK puts into effect.
#pragma once

namespace korvane {

enum PreferencesChoice : int { PreferencesOk = 1, PreferencesCancel = 2 };

struct PreferencesDialogResult {
    int choice = PreferencesCancel;
    // The diagonal setting differs from the one at entry: the possible moves of `board` are
    // already being counted again.
    bool diagonal_changed = false;
    // The piece colour differs from the one at entry: the palette has been rebuilt, which
    // cleared the screen.
    bool colour_changed = false;
};

// Modal: draws itself over the screen without saving it and returns on OK (Enter, Ctrl+C) or
// Cancel (Esc). The play screen is marked for a full redraw in any case; after OK the changed
// preferences are in effect. The caller has hidden the mouse pointer and redraws its screen.
PreferencesDialogResult run_preferences_dialog();

}  // namespace korvane
