#include "files/saved_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "board/peg_list.h"
#include "board/rules.h"
#include "files/paths.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr int kGridValues = kGridRows * kGridColumns;  // 231
constexpr int kUndoFields = 6;
constexpr int kRedoFields = 4;
constexpr int kEmptyRowFirst = 20;
constexpr int kEmptyRowLast = 0;
// The largest file the game writes is about 20 000 bytes (both stacks full, every value six
// characters wide). Anything far beyond that is not a KVB file, and reading it would only cost.
constexpr std::uintmax_t kLargestFileRead = 1 << 20;

// Header rows of column 18.
constexpr int kKindRow = 1;
constexpr int kPegCountRow = 2;
constexpr int kUndoCountRow = 4;
constexpr int kRedoCountRow = 5;
constexpr int kBoardIndexRow = 6;
constexpr int kSpareRow = 7;

bool fits_16_bits(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// ---- Numbers as the DOS game read them -------------------------------------------------------

class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    // The next number, or nullopt for the end of the text, something that is not a number, or
    // a number beyond 16 bits.
    std::optional<std::int16_t> next() {
        while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) return std::nullopt;
        bool negative = false;
        if (text_[pos_] == '-' || text_[pos_] == '+') negative = text_[pos_++] == '-';
        const std::size_t digits_start = pos_;
        long magnitude = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            // Stop growing once out of range; the digits are still consumed.
            if (magnitude <= 32768) magnitude = magnitude * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (pos_ == digits_start) return std::nullopt;
        if (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != ',') return std::nullopt;
        // A comma ends a number just like a line end; spaces before it belong to the number.
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        const long value = negative ? -magnitude : magnitude;
        if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
        return static_cast<std::int16_t>(value);
    }

    bool only_blanks_left() const {
        for (std::size_t i = pos_; i < text_.size(); ++i)
            if (!is_blank(text_[i])) return false;
        return true;
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// ---- Checks on a grid read from a file -------------------------------------------------------

// The editor's working columns: every board the game makes fits inside them.
bool range_fits(int row, int first, int last, GridKind kind) {
    if (first == kEmptyRowFirst && last == kEmptyRowLast) return true;
    const int lowest = kind == GridKind::Square ? 1 : (row + 2) / 2;
    const int highest = kind == GridKind::Square ? 12 : (row + 23) / 2;
    return lowest <= first && first <= last && last <= highest;
}

bool grid_well_formed(const BoardGrid& grid, GridKind kind) {
    for (int c = 0; c <= kLastCellColumn; ++c)
        if (grid.at(0, c) != kNoCell || grid.at(kGridRows - 1, c) != kNoCell) return false;
    for (int r = kFirstBoardRow; r <= kLastBoardRow; ++r) {
        const int first = grid.first_column(r);
        const int last = grid.last_column(r);
        if (!range_fits(r, first, last, kind)) return false;
        for (int c = 0; c <= kLastCellColumn; ++c) {
            const std::int16_t v = grid.at(r, c);
            const bool inside = c >= first && c <= last;
            if (inside ? (v != kHole && v != kPeg && v != kNoCell) : (v != kHole && v != kNoCell))
                return false;
        }
    }
    return true;
}

bool on_board(const BoardGrid& grid, Cell cell) { return grid.in_row_range(cell.row, cell.column); }

// A jump of play runs two steps along one of the grid's lines. The file does not tell whether
// diagonal moves were allowed on a square board, so both of its diagonals are taken.
bool jump_line(Cell from, Cell to, GridKind kind) {
    const int dr = to.row - from.row;
    const int dc = to.column - from.column;
    if ((dr == 0 && (dc == 2 || dc == -2)) || (dc == 0 && (dr == 2 || dr == -2))) return true;
    if (kind == GridKind::Hex) return (dr == 2 && dc == 2) || (dr == -2 && dc == -2);
    return (dr == 2 || dr == -2) && (dc == 2 || dc == -2);
}

Cell midpoint(Cell from, Cell to) { return {(from.row + to.row) / 2, (from.column + to.column) / 2}; }

std::int16_t& cell_of(BoardGrid& grid, Cell cell) { return grid.at(cell.row, cell.column); }

bool move_on_board(const BoardGrid& grid, Cell from, Cell over, Cell to, GridKind kind) {
    return jump_line(from, to, kind) && over == midpoint(from, to) && on_board(grid, from) &&
           on_board(grid, over) && on_board(grid, to);
}

// Undo takes the top record back first: each must find its landing peg and its two holes.
bool undo_stack_replays(const KvbContents& file) {
    BoardGrid grid = file.grid;
    for (int i = file.undo_count; i >= 1; --i) {
        const MoveRecord& m = file.undo_stack[i];
        if (!move_on_board(grid, m.from(), m.over(), m.to(), file.grid_kind)) return false;
        if (cell_of(grid, m.to()) != kPeg || cell_of(grid, m.over()) != kHole ||
            cell_of(grid, m.from()) != kHole)
            return false;
        cell_of(grid, m.from()) = kPeg;
        cell_of(grid, m.over()) = kPeg;
        cell_of(grid, m.to()) = kHole;
    }
    return true;
}

// Redo replays the top record first, from the position the game was saved in.
bool redo_stack_replays(const KvbContents& file) {
    BoardGrid grid = file.grid;
    for (int i = file.redo_count; i >= 1; --i) {
        const RedoRecord& m = file.redo_stack[i];
        const Cell over = midpoint(m.from(), m.to());
        if (!move_on_board(grid, m.from(), over, m.to(), file.grid_kind)) return false;
        if (cell_of(grid, m.from()) != kPeg || cell_of(grid, over) != kPeg ||
            cell_of(grid, m.to()) != kHole)
            return false;
        cell_of(grid, m.from()) = kHole;
        cell_of(grid, over) = kHole;
        cell_of(grid, m.to()) = kPeg;
    }
    return true;
}

int pegs_on_board(const BoardGrid& grid) {
    int pegs = 0;
    for_each_board_cell(grid, [&](int r, int c) { pegs += grid.at(r, c) == kPeg; });
    return pegs;
}

std::optional<KvbContents> parse_kvb(std::string_view text, bool check_peg_count) {
    NumberReader reader(text);
    KvbContents file;
    for (int k = 0; k < kGridValues; ++k) {
        const auto v = reader.next();
        if (!v) return std::nullopt;
        file.grid.at(k / kGridColumns, k % kGridColumns) = *v;
    }
    const auto header = [&](int row) { return static_cast<int>(file.grid.at(row, kHeaderColumn)); };
    if (header(kKindRow) != 0 && header(kKindRow) != 1) return std::nullopt;
    file.grid_kind = header(kKindRow) == 1 ? GridKind::Hex : GridKind::Square;
    file.peg_count = header(kPegCountRow);
    file.undo_count = header(kUndoCountRow);
    file.redo_count = header(kRedoCountRow);
    file.board_index = header(kBoardIndexRow);
    if (file.undo_count < 0 || file.undo_count > kMaxStackedMoves) return std::nullopt;
    if (file.redo_count < 0 || file.redo_count > kMaxStackedMoves) return std::nullopt;

    std::int16_t fields[kUndoFields];
    const auto read_fields = [&](int n) {
        for (int f = 0; f < n; ++f) {
            const auto v = reader.next();
            if (!v) return false;
            fields[f] = *v;
        }
        return true;
    };
    if (file.undo_count > 0) {
        for (int i = 0; i <= file.undo_count; ++i) {
            if (!read_fields(kUndoFields)) return std::nullopt;
            file.undo_stack[i] = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
        }
    }
    if (file.redo_count > 0) {
        for (int i = 0; i <= file.redo_count; ++i) {
            if (!read_fields(kRedoFields)) return std::nullopt;
            file.redo_stack[i] = {fields[0], fields[1], fields[2], fields[3]};
        }
    }
    if (!reader.only_blanks_left()) return std::nullopt;

    if (!grid_well_formed(file.grid, file.grid_kind)) return std::nullopt;
    if (!undo_stack_replays(file) || !redo_stack_replays(file)) return std::nullopt;
    if (check_peg_count && file.peg_count != pegs_on_board(file.grid)) return std::nullopt;
    return file;
}

// ---- Writing -------------------------------------------------------------------------------

// " 8 ", "-1 ", " 20 ", each ended with CR LF.
void put_value(std::string& out, int value) {
    out += value < 0 ? '-' : ' ';
    out += std::to_string(value < 0 ? -value : value);
    out += " \r\n";
}

void put_grid(std::string& out, const BoardGrid& grid) {
    for (const auto& row : grid.value)
        for (const std::int16_t v : row) put_value(out, v);
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The folder the game folder names, or none when it is not set: an empty path would quietly
// mean the working directory.
std::optional<fs::path> game_folder() {
    if (game_paths.game_folder.empty()) return std::nullopt;
    return game_paths.game_folder;
}

std::optional<fs::path> working_directory() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (ec || here.empty()) return std::nullopt;
    return here;
}

}  // namespace

// ---- Names ---------------------------------------------------------------------------------

std::string normalise_file_name(std::string_view typed) {
    std::string name(typed.substr(0, 8));
    if (const auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    return name + ".KVB";
}

bool file_name_usable(std::string_view normalised) {
    if (normalised.empty() || normalised.front() == '.') return false;
    for (const char ch : normalised) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

fs::path find_any_case(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / fs::path(std::string(name));
    std::error_code ec;
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    std::optional<std::string> match;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_ignoring_case(entry, name) && (!match || entry < *match)) match = std::move(entry);
    }
    return match ? folder / *match : exact;
}

// ---- Writing -------------------------------------------------------------------------------

bool stamp_game_header(BoardState& state, int board_index) {
    if (state.undo_count < 0 || state.undo_count > kMaxStackedMoves || state.redo_count < 0 ||
        state.redo_count > kMaxStackedMoves || !fits_16_bits(state.peg_count) || !fits_16_bits(board_index))
        return false;
    const auto put = [&](int row, int value) { state.grid.at(row, kHeaderColumn) = static_cast<std::int16_t>(value); };
    put(kKindRow, static_cast<int>(state.grid_kind));
    put(kPegCountRow, state.peg_count);
    put(kUndoCountRow, state.undo_count);
    put(kRedoCountRow, state.redo_count);
    put(kBoardIndexRow, board_index);
    put(kSpareRow, 0);
    return true;
}

bool stamp_board_header(BoardState& state) {
    if (!fits_16_bits(state.peg_count)) return false;
    for (int r = 0; r <= kLastBoardRow; ++r) state.grid.at(r, kHeaderColumn) = 0;
    state.grid.at(kKindRow, kHeaderColumn) = static_cast<std::int16_t>(state.grid_kind);
    state.grid.at(kPegCountRow, kHeaderColumn) = static_cast<std::int16_t>(state.peg_count);
    return true;
}

std::string game_file_text(const BoardState& state, int board_index) {
    BoardState stamped;
    stamped.grid = state.grid;
    stamped.grid_kind = state.grid_kind;
    stamped.peg_count = state.peg_count;
    stamped.undo_count = state.undo_count;
    stamped.redo_count = state.redo_count;
    if (!stamp_game_header(stamped, board_index)) return {};
    std::string out;
    out.reserve(static_cast<std::size_t>(kGridValues + kUndoFields * kStackEntries + kRedoFields * kStackEntries) * 5);
    put_grid(out, stamped.grid);
    if (state.undo_count > 0) {
        for (int i = 0; i <= state.undo_count; ++i) {
            const MoveRecord& m = state.undo_stack[i];
            for (const int v : {m.from_column, m.over_column, m.to_column, m.from_row, m.over_row, m.to_row})
                put_value(out, v);
        }
    }
    if (state.redo_count > 0) {
        for (int i = 0; i <= state.redo_count; ++i) {
            const RedoRecord& m = state.redo_stack[i];
            for (const int v : {m.from_column, m.to_column, m.from_row, m.to_row}) put_value(out, v);
        }
    }
    return out;
}

std::string board_file_text(const BoardGrid& grid, GridKind kind, int peg_count) {
    BoardState stamped;
    stamped.grid = grid;
    stamped.grid_kind = kind;
    stamped.peg_count = peg_count;
    if (!stamp_board_header(stamped)) return {};
    std::string out;
    out.reserve(kGridValues * 5);
    put_grid(out, stamped.grid);
    return out;
}

bool write_kvb_text(const fs::path& folder, std::string_view name, std::string_view text) {
    const std::string used = normalise_file_name(name);
    if (!file_name_usable(used) || folder.empty() || text.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const fs::path target = find_any_case(folder, used);
    // Beside the old file, so that the rename stays on one file system; its name ends in
    // ".tmp", so the file list never shows one left by a crash.
    std::string temp_name = ".";
    temp_name += target.filename().string();
    temp_name += ".tmp";
    const fs::path temp = folder / temp_name;
    // Whatever holds the name (a leftover, or a link planted there) goes first: the text is
    // never written through a link into a file outside the folder.
    fs::remove(temp, ec);
    if (ec) return false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
        }
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

bool write_game_file(BoardState& state, int board_index, std::string_view name) {
    const auto folder = game_folder();
    if (!folder || !file_name_usable(normalise_file_name(name))) return false;
    if (!stamp_game_header(state, board_index)) return false;
    return write_kvb_text(*folder, name, game_file_text(state, board_index));
}

bool write_board_file(BoardState& state, std::string_view name) {
    const auto folder = working_directory();
    if (!folder || !file_name_usable(normalise_file_name(name))) return false;
    if (!stamp_board_header(state)) return false;
    return write_kvb_text(*folder, name, board_file_text(state.grid, state.grid_kind, state.peg_count));
}

// ---- Reading -------------------------------------------------------------------------------

std::optional<KvbContents> parse_board_text(std::string_view text) { return parse_kvb(text, false); }

std::optional<KvbContents> parse_game_text(std::string_view text) { return parse_kvb(text, true); }

std::optional<std::string> read_kvb_text(const fs::path& folder, std::string_view name) {
    const std::string used = normalise_file_name(name);
    if (!file_name_usable(used) || folder.empty()) return std::nullopt;
    const fs::path path = find_any_case(folder, used);
    std::error_code ec;
    // A directory or a pipe of that name is no file; a pipe would also never end.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kLargestFileRead) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    text.resize(static_cast<std::size_t>(kLargestFileRead) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestFileRead) return std::nullopt;
    return text;
}

std::optional<KvbContents> read_game_file(std::string_view name) {
    const auto folder = game_folder();
    if (!folder) return std::nullopt;
    const auto text = read_kvb_text(*folder, name);
    if (!text) return std::nullopt;
    return parse_game_text(*text);
}

std::optional<KvbContents> read_board_file(std::string_view name) {
    const auto folder = working_directory();
    if (!folder) return std::nullopt;
    const auto text = read_kvb_text(*folder, name);
    if (!text) return std::nullopt;
    return parse_board_text(*text);
}

void apply_loaded_game(BoardState& state, const KvbContents& loaded) {
    state.grid = loaded.grid;
    state.grid_kind = loaded.grid_kind;
    state.peg_count = loaded.peg_count;
    state.undo_count = loaded.undo_count;
    state.redo_count = loaded.redo_count;
    // Like the DOS loader, only the entries the file carries are replaced.
    if (loaded.undo_count > 0)
        for (int i = 0; i <= loaded.undo_count; ++i) state.undo_stack[i] = loaded.undo_stack[i];
    if (loaded.redo_count > 0)
        for (int i = 0; i <= loaded.redo_count; ++i) state.redo_stack[i] = loaded.redo_stack[i];
    peg_list_reset(state.pegs);
    reset_move_count(state);
    for_each_board_cell(state.grid, [&](int r, int c) {
        const std::int16_t v = state.grid.at(r, c);
        if (v >= 1 && v <= 7) peg_list_append(state.pegs, {r, c});
    });
}

void apply_loaded_board(BoardState& state, const KvbContents& loaded) {
    state.grid = loaded.grid;
    state.grid_kind = loaded.grid_kind;
}

}  // namespace korvane
