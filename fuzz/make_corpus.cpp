// Writes the seed corpora of the fuzz targets from the game's own writers: saved games (with
// moves to take back and moves to replay) and saved boards of catalogue boards, preferences
// files, and copies of the committed picture and help files.
//   make_corpus CORPUS_DIR DATA_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/board_grid.h"
#include "board/move_history.h"
#include "board/peg_list.h"
#include "board/rules.h"
#include "board/transforms.h"
#include "files/preferences_file.h"
#include "files/saved_files.h"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& text) {
    if (text.empty()) {
        std::fprintf(stderr, "nothing to write for %s\n", path.c_str());
        std::exit(1);
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
}

BoardState catalogue_state(int index) {
    BoardState state;
    load_catalogue_board(state.grid, index);
    state.grid_kind = state.grid.kind_marker();
    peg_list_reset(state.pegs);
    for_each_board_cell(state.grid, [&](int r, int c) {
        if (state.grid.at(r, c) == kPeg) {
            peg_list_append(state.pegs, {r, c});
            ++state.peg_count;
        }
    });
    return state;
}

// Plays up to `moves` moves (the first legal jump of the first movable peg each time), then
// takes `undos` of them back.
void play(BoardState& state, int moves, int undos, bool diagonal) {
    for (int m = 0; m < moves; ++m) {
        const auto pegs = movable_pegs(state, diagonal);
        if (pegs.empty()) break;
        state.selected_cell = pegs.front();
        const auto targets = peg_targets(state, diagonal);
        if (targets.size() < 2) break;
        state.target_cell = targets[1];
        make_move_on_board(state);
    }
    for (int u = 0; u < undos && state.undo_count > 0; ++u) undo_move_on_board(state);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus CORPUS_DIR DATA_DIR\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    const fs::path data = argv[2];
    for (const char* target : {"fuzz_kvb", "fuzz_preferences", "fuzz_help", "fuzz_picture"})
        fs::create_directories(corpus / target);

    struct Game { int index, moves, undos; bool diagonal; };
    for (const Game& g : {Game{0, 0, 0, false}, Game{0, 6, 2, false}, Game{2, 13, 4, false},
                          Game{5, 10, 0, true}, Game{11, 3, 3, false}, Game{20, 8, 1, false},
                          Game{-1, 0, 0, false}}) {
        BoardState state = catalogue_state(g.index);
        play(state, g.moves, g.undos, g.diagonal);
        write(corpus / "fuzz_kvb" / ("game_b" + std::to_string(g.index) + "_m" + std::to_string(g.moves) + ".kvb"),
              game_file_text(state, g.index));
    }
    for (int index : {0, 2, 7, 14, 20}) {
        BoardState state = catalogue_state(index);
        to_board_form(state.grid);
        write(corpus / "fuzz_kvb" / ("board_b" + std::to_string(index) + ".kvb"),
              board_file_text(state.grid, state.grid_kind, state.peg_count));
    }

    int n = 0;
    for (const Preferences& p : {kDefaultPreferences, Preferences{1, 0, 0, 6}, Preferences{1, 1, 1, 1},
                                 Preferences{0, 0, 1, 4}})
        write(corpus / "fuzz_preferences" / ("prefs_" + std::to_string(++n) + ".prf"), preferences_file_text(p));

    fs::copy_file(data / "KORVANE.HLX", corpus / "fuzz_help" / "KORVANE.HLX", fs::copy_options::overwrite_existing);
    fs::copy_file(data / "KORVANE.PIC", corpus / "fuzz_picture" / "KORVANE.PIC", fs::copy_options::overwrite_existing);
    return 0;
}
