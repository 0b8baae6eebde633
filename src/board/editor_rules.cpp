#include "board/editor_rules.h"

#include "board/rules.h"
#include "board/transforms.h"

namespace korvane {

std::vector<Cell> reverse_jump(BoardState& state, bool diagonal_move) {
    const Cell from = state.selected_cell;
    const Cell to = state.target_cell;
    if (!on_jump_line(from, to, state.grid_kind, diagonal_move)) return {};
    state.over_cell = jumped_cell(from, to);
    const Cell over = state.over_cell;
    if (cell_value(state.grid, over) != kHole || cell_value(state.grid, to) != kHole) return {};
    state.grid.at(from.row, from.column) = kHole;
    state.grid.at(over.row, over.column) = kPeg;
    state.grid.at(to.row, to.column) = kPeg;
    ++state.peg_count;
    return {from, over, to};
}

EditorClick editor_click(BoardState& state, Cell cell, bool right_button, bool diagonal_move) {
    // In editor form every row's range is its working range.
    if (!state.grid.in_row_range(cell.row, cell.column)) return {};
    std::int16_t& v = state.grid.at(cell.row, cell.column);
    if (v == kNoCell) return {};
    EditorClick click{true, {}};
    if (!right_button) {
        v = next_in_click_cycle(v);
        click.changed.push_back(cell);
        if (v == kPeg) ++state.peg_count;
        if (v == kEditorOnly) --state.peg_count;
        state.selected_cell = cell;
    } else if (v == kPeg) {
        state.selected_cell = cell;
    } else if (v == kHole && cell_value(state.grid, state.selected_cell) == kPeg) {
        state.target_cell = cell;
        click.changed = reverse_jump(state, diagonal_move);
    }
    return click;
}

}  // namespace korvane
