#include <gtest/gtest.h>

#include <vector>

#include "board/board_state.h"
#include "board/move_history.h"
#include "board/peg_list.h"
#include "board/start_positions.h"
#include "board_fixtures.h"

namespace korvane {

namespace {

// Move A runs along the top row from (1, 3) over (1, 2) into (1, 1); move B down the right-hand
// column from (1, 5) over (2, 5) into (3, 5). Move C is the other jump A's pegs allow.
//     . o o . o
//             o
//             .
BoardState two_moves_board() {
    BoardState state = testing::no_cells();
    const std::int16_t top[] = {kHole, kPeg, kPeg, kHole, kPeg};
    for (int c = 1; c <= 5; ++c) state.grid.at(1, c) = top[c - 1];
    state.grid.at(2, 5) = kPeg;
    state.grid.at(3, 5) = kHole;
    const int ranges[][3] = {{1, 1, 5}, {2, 5, 5}, {3, 5, 5}};
    for (const auto& range : ranges) {
        state.grid.at(range[0], kFirstColumnSlot) = static_cast<std::int16_t>(range[1]);
        state.grid.at(range[0], kLastColumnSlot) = static_cast<std::int16_t>(range[2]);
    }
    prepare_board(state);
    return state;
}

struct Move {
    Cell from, to;
};
constexpr Move kMoveA{{1, 3}, {1, 1}};
constexpr Move kMoveB{{1, 5}, {3, 5}};
constexpr Move kMoveC{{1, 2}, {1, 4}};

MoveCells play(BoardState& state, Move move) {
    state.selected_cell = move.from;
    state.target_cell = move.to;
    return make_move_on_board(state);
}

using testing::peg_order;

TEST(MoveHistory, AMoveJumpsThePegAndGoesOnTheUndoStack) {
    BoardState state = two_moves_board();
    state.redo_stack[1] = {5, 5, 1, 3};
    state.redo_count = 1;
    state.possible_moves_known = true;

    state.selected_cell = kMoveA.from;
    state.target_cell = kMoveA.to;
    EXPECT_EQ(apply_move_to_board(state), (MoveCells{{1, 3}, {1, 2}, {1, 1}}));

    EXPECT_EQ(state.grid.at(1, 1), kPeg);
    EXPECT_EQ(state.grid.at(1, 2), kHole);
    EXPECT_EQ(state.grid.at(1, 3), kHole);
    EXPECT_EQ(state.over_cell, (Cell{1, 2}));
    EXPECT_EQ(state.peg_count, 3);
    EXPECT_EQ(peg_order(state.pegs), (std::vector<Cell>{{1, 5}, {2, 5}, {1, 1}}));
    ASSERT_EQ(state.undo_count, 1);
    EXPECT_EQ(state.undo_stack[1], (MoveRecord{3, 2, 1, 1, 1, 1}));
    EXPECT_EQ(state.redo_count, 1);  // applying leaves the redo stack alone
    EXPECT_FALSE(state.possible_moves_known);

    // A move down a column keeps rows and columns apart in the record.
    state.selected_cell = kMoveB.from;
    state.target_cell = kMoveB.to;
    EXPECT_EQ(apply_move_to_board(state), (MoveCells{{1, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(state.undo_stack[2], (MoveRecord{5, 5, 5, 1, 2, 3}));
}

TEST(MoveHistory, UndoRestoresTheBoardAndPutsTheMovedThenTheJumpedPegLast) {
    const BoardState start = two_moves_board();
    BoardState state = start;
    play(state, kMoveA);
    state.possible_moves_known = true;

    EXPECT_EQ(undo_move_on_board(state), (MoveCells{{1, 1}, {1, 2}, {1, 3}}));

    EXPECT_EQ(state.grid, start.grid);
    EXPECT_EQ(state.peg_count, 4);
    EXPECT_EQ(state.undo_count, 0);
    ASSERT_EQ(state.redo_count, 1);
    EXPECT_EQ(state.redo_stack[1], (RedoRecord{3, 1, 1, 1}));
    EXPECT_EQ(state.selected_cell, kMoveA.from);
    EXPECT_EQ(state.over_cell, (Cell{1, 2}));
    EXPECT_EQ(state.target_cell, kMoveA.to);
    EXPECT_FALSE(state.possible_moves_known);
    // Same pegs as at the start, in another order: the landing peg is gone, the two restored
    // pegs come last, the moved one first.
    EXPECT_EQ(peg_order(start.pegs), (std::vector<Cell>{{1, 2}, {1, 3}, {1, 5}, {2, 5}}));
    EXPECT_EQ(peg_order(state.pegs), (std::vector<Cell>{{1, 5}, {2, 5}, {1, 3}, {1, 2}}));
}

TEST(MoveHistory, RedoReplaysTheMoveAndPutsItBackOnTheUndoStack) {
    BoardState after_move = two_moves_board();
    play(after_move, kMoveA);
    BoardState state = after_move;
    undo_move_on_board(state);
    state.possible_moves_known = true;

    EXPECT_EQ(redo_move_on_board(state), (MoveCells{{1, 3}, {1, 2}, {1, 1}}));

    EXPECT_EQ(state.grid, after_move.grid);
    EXPECT_EQ(state.peg_count, after_move.peg_count);
    EXPECT_EQ(state.redo_count, 0);
    ASSERT_EQ(state.undo_count, 1);
    EXPECT_EQ(state.undo_stack[1], after_move.undo_stack[1]);
    EXPECT_EQ(state.over_cell, (Cell{1, 2}));
    EXPECT_EQ(peg_order(state.pegs), peg_order(after_move.pegs));
    EXPECT_FALSE(state.possible_moves_known);
}

TEST(MoveHistory, TwoUndoneMovesLieLatestFirstAndOnlyTheTopOneIsReplayed) {
    BoardState undone = two_moves_board();
    play(undone, kMoveA);
    play(undone, kMoveB);
    undo_move_on_board(undone);
    undo_move_on_board(undone);
    ASSERT_EQ(undone.redo_count, 2);
    EXPECT_EQ(undone.redo_stack[1], (RedoRecord{5, 5, 1, 3}));  // B
    EXPECT_EQ(undone.redo_stack[2], (RedoRecord{3, 1, 1, 1}));  // A, on top

    struct Case {
        const char* name;
        Move move;
        int redo_count;
    };
    const Case cases[] = {
        {"the top move is replayed and the one below stays", kMoveA, 1},
        {"another move empties the redo stack", kMoveC, 0},
        {"a move lower in the stack is not the top one", kMoveB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardState state = undone;
        const MoveCells cells = play(state, c.move);
        EXPECT_EQ(cells.front(), c.move.from);
        EXPECT_EQ(cells.back(), c.move.to);
        EXPECT_EQ(state.redo_count, c.redo_count);
        ASSERT_EQ(state.undo_count, 1);
        EXPECT_EQ(state.undo_stack[1].from(), c.move.from);
        EXPECT_EQ(state.undo_stack[1].to(), c.move.to);
        if (c.redo_count == 1) {
            EXPECT_EQ(state.redo_stack[1], (RedoRecord{5, 5, 1, 3}));
        }
    }
}

TEST(MoveHistory, InvertingTurnsTheBoardOverAndExchangesTheStacks) {
    // Both moves played and taken back: the redo stack holds B under A, and the undo stack still
    // holds A under B from before, so a jumped cell left as it was would be the wrong one.
    BoardState state = two_moves_board();
    const BoardState start = state;
    play(state, kMoveA);
    play(state, kMoveB);
    undo_move_on_board(state);
    undo_move_on_board(state);

    invert_position(state);

    for_each_board_cell(start.grid, [&](int r, int c) {
        const std::int16_t was = start.grid.at(r, c);
        const std::int16_t want = was == kPeg ? kHole : was == kHole ? kPeg : was;
        EXPECT_EQ(state.grid.at(r, c), want) << "(" << r << ", " << c << ")";
    });
    EXPECT_EQ(state.peg_count, 3);  // seven cells, four of them pegs before
    EXPECT_EQ(state.redo_count, 0);
    ASSERT_EQ(state.undo_count, 2);
    EXPECT_EQ(state.undo_stack[1], (MoveRecord{5, 5, 5, 1, 2, 3}));  // B, jumping (2, 5)
    EXPECT_EQ(state.undo_stack[2], (MoveRecord{3, 2, 1, 1, 1, 1}));  // A, jumping (1, 2)
}

TEST(MoveHistory, StacksRefuseAMovePastTheirLastEntry) {
    BoardState state = two_moves_board();
    state.undo_count = kMaxStackedMoves - 1;
    state.redo_count = kMaxStackedMoves - 1;
    const MoveRecord move{3, 2, 1, 1, 1, 1};
    const RedoRecord redo{3, 1, 1, 1};
    EXPECT_TRUE(push_undo(state, move));
    EXPECT_TRUE(push_redo(state, redo));
    EXPECT_EQ(state.undo_stack[kMaxStackedMoves], move);
    EXPECT_EQ(state.redo_stack[kMaxStackedMoves], redo);

    const BoardState full = state;
    EXPECT_FALSE(push_undo(state, move));
    EXPECT_FALSE(push_redo(state, redo));
    EXPECT_EQ(state, full);
}

TEST(MoveHistory, UndoAndRedoWithNothingToTakeChangeNothing) {
    BoardState state = two_moves_board();
    const BoardState before = state;
    EXPECT_TRUE(undo_move_on_board(state).empty());
    EXPECT_TRUE(redo_move_on_board(state).empty());
    EXPECT_EQ(state, before);
}

}  // namespace
}  // namespace korvane
