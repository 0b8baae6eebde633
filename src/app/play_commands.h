// The commands of play's menus and Alt keys (play_commands.cpp).
#pragma once

#include "ui/menu_bar.h"

namespace korvane {

// Where the play loop goes on after a command.
enum class PlayContinuation { ResumeLoop, TitleLoop, StartGame, BeginPlay, PlayLoopEntry, EditorEntry };

PlayContinuation dispatch_play_command(PlayCommand command);
// How a play menu shows a command: grey, or checked.
ItemDecoration decorate_play_item(int command);
// Whether a command that leaves the game asks "Save before proceding?" first.
bool unsaved_game();

}  // namespace korvane
