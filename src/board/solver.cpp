#include "board/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace korvane {

namespace {

// The search works on its own copy of the board, a bit set over the smallest rectangle holding
// every cell that can ever hold a peg, numbered row by row; after the last bit come the head of
// the peg list and "no cell". Everything is written back at the end.
constexpr int kMostBits = kGridRows * (kLastCellColumn + 1);
constexpr int kMaxIndex = kMostBits + 2;
constexpr int kMostWords = (kMostBits + 63) / 64;
constexpr std::uint8_t kForeign = 255;  // a stale link to a cell the search never touches

// The jump directions in the order the search tries them.
struct Step {
    int dr;
    int dc;
};
constexpr std::array<Step, 8> kSearchSteps{{
    {+1, 0}, {-1, 0}, {0, +1}, {0, -1}, {+1, +1}, {-1, -1}, {+1, -1}, {-1, +1},
}};

int search_directions(GridKind kind, bool diagonal_move) {
    if (kind == GridKind::Hex) return 6;
    return diagonal_move ? 8 : 4;
}

// The cells a jump may pass over or land on; the bookkeeping columns are never board cells.
bool in_cell_area(Cell c) { return c.row >= 0 && c.row < kGridRows && c.column >= 0 && c.column <= kLastCellColumn; }

// Below this many pegs a position is searched faster than it is looked up.
constexpr int kFewestPegsInTable = 6;

// ---------------------------------------------------------------------------------------------
// Sets of cells.

template <int W>
struct Bits {
    std::array<std::uint64_t, W> w{};

    bool test(int b) const { return (w[static_cast<std::size_t>(b >> 6)] >> (b & 63)) & 1; }
    void flip(int b) { w[static_cast<std::size_t>(b >> 6)] ^= std::uint64_t{1} << (b & 63); }
    void clear(int b) { w[static_cast<std::size_t>(b >> 6)] &= ~(std::uint64_t{1} << (b & 63)); }
    bool none() const {
        std::uint64_t any = 0;
        for (const std::uint64_t x : w) any |= x;
        return any == 0;
    }
    int count() const {
        int n = 0;
        for (std::uint64_t x : w) {
            // The machine's own instruction is not there on every target.
            x -= (x >> 1) & 0x5555555555555555ull;
            x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
            x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
            n += static_cast<int>((x * 0x0101010101010101ull) >> 56);
        }
        return n;
    }
    Bits operator&(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] & o.w[i];
        return r;
    }
    Bits operator|(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] | o.w[i];
        return r;
    }
    Bits operator~() const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = ~w[i];
        return r;
    }
    // Bit b of the result is bit b + s of this set (s may be negative); bits from beyond either
    // end are 0.
    Bits from_offset(int s) const {
        Bits r;
        if constexpr (W == 1) {
            r.w[0] = s >= 0 ? w[0] >> s : w[0] << -s;
        } else if (s >= 0) {
            const int q = s >> 6;
            const int t = s & 63;
            for (int i = 0; i < W; ++i) {
                const std::uint64_t lo = i + q < W ? w[i + q] : 0;
                const std::uint64_t hi = i + q + 1 < W ? w[i + q + 1] : 0;
                r.w[i] = t == 0 ? lo : (lo >> t) | (hi << (64 - t));
            }
        } else {
            const int q = (-s) >> 6;
            const int t = (-s) & 63;
            for (int i = 0; i < W; ++i) {
                const std::uint64_t hi = i - q >= 0 ? w[i - q] : 0;
                const std::uint64_t lo = i - q - 1 >= 0 ? w[i - q - 1] : 0;
                r.w[i] = t == 0 ? hi : (hi << t) | (lo >> (64 - t));
            }
        }
        return r;
    }

    friend bool operator==(const Bits&, const Bits&) = default;
    bool operator<(const Bits& o) const {
        for (int i = W - 1; i >= 0; --i)
            if (w[i] != o.w[i]) return w[i] < o.w[i];
        return false;
    }
    std::uint64_t hash() const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const std::uint64_t x : w) {
            h ^= x;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 29);
    }
};

using WideBits = Bits<kMostWords>;

// ---------------------------------------------------------------------------------------------
// The board as the search sees it, built once per search.

struct Layout {
    int first_row = 0;
    int first_column = 0;
    int width = 1;
    int bits = 0;  // cells of the rectangle; a bit that is not a cell never holds a peg
    int head = 0;  // bits
    int none = 1;  // bits + 1
    int directions = 4;
    std::array<Cell, kMaxIndex> cell{};
    std::array<bool, kMaxIndex> is_cell{};
    std::array<bool, kMaxIndex> column_zero{};
    // The jump from cell b in direction k passes over over[b * 8 + k] and lands on to[b * 8 + k];
    // both are "no cell" where the board has no such jump, and valid[k] holds the cells that have.
    std::array<std::uint8_t, kMaxIndex * 8> over{};
    std::array<std::uint8_t, kMaxIndex * 8> to{};
    std::array<WideBits, 8> valid{};
    std::array<int, 8> offset{};  // to - from is twice this many bits
    WideBits pegs{};
    std::array<std::uint8_t, kMaxIndex> next{};
    std::array<std::uint8_t, kMaxIndex> previous{};
    int tail = 0;
    int list_length = 0;
    // peg_count counts the pegs: only then is "one peg left" what the search stops at, and only
    // then may it skip what it has proved.
    bool counted = false;
    // Permutations of the cells that map the board onto itself and jumps onto jumps; the identity
    // first.
    std::vector<std::array<std::uint8_t, kMaxIndex>> symmetries;
    // No sequence of jumps can take the start down to one peg, whatever the order of the list.
    bool start_hopeless = false;
    // The cells that may hold the last peg.
    std::vector<int> last_cells;

    int bit_of(Cell c) const {
        const int r = c.row - first_row;
        const int k = c.column - first_column;
        if (r < 0 || k < 0 || k >= width || r * width + k >= bits) return none;
        return is_cell[r * width + k] ? r * width + k : none;
    }
};

// Walks the list and checks that it is one and holds exactly the pegs of the board: every cell
// one of the board's cells holding a peg, none twice, the backward links the mirror of the
// forward ones.
bool read_list(const BoardState& state, std::vector<Cell>& members) {
    const PegList& list = state.pegs;
    members.clear();
    std::array<std::array<bool, kGridColumns>, kGridRows> seen{};
    if (!list.empty()) {
        Cell c = list.first();
        Cell before = kPegListHead;
        for (;;) {
            if (!state.grid.in_row_range(c.row, c.column) || seen[c.row][c.column]) return false;
            if (state.grid.at(c.row, c.column) != kPeg || list.previous(c) != before) return false;
            seen[c.row][c.column] = true;
            members.push_back(c);
            if (c == list.tail) break;
            before = c;
            c = list.next(c);
        }
        if (list.next(list.tail) != kPegListHead) return false;
    }
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c <= kLastCellColumn; ++c)
            if (state.grid.in_row_range(r, c) && state.grid.at(r, c) == kPeg && !seen[r][c]) return false;
    return true;
}

// The symmetries of the board under the jumps in force: linear maps of the lattice that permute
// the jump directions, followed by the shift that brings the image back onto the board.
void find_symmetries(Layout& layout) {
    std::array<std::uint8_t, kMaxIndex> identity{};
    for (int b = 0; b < kMaxIndex; ++b) identity[b] = static_cast<std::uint8_t>(b);
    layout.symmetries.assign(1, identity);
    std::vector<int> cells;
    for (int b = 0; b < layout.bits; ++b)
        if (layout.is_cell[b]) cells.push_back(b);
    if (cells.empty()) return;

    auto is_direction = [&](int dr, int dc) {
        for (int k = 0; k < layout.directions; ++k)
            if (kSearchSteps[k].dr == dr && kSearchSteps[k].dc == dc) return true;
        return false;
    };
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            for (int c = -1; c <= 1; ++c)
                for (int d = -1; d <= 1; ++d) {
                    const int determinant = a * d - b * c;
                    if (determinant != 1 && determinant != -1) continue;
                    if (a == 1 && b == 0 && c == 0 && d == 1) continue;  // the identity, already in
                    bool permutes = true;
                    for (int k = 0; k < layout.directions && permutes; ++k) {
                        const Step s = kSearchSteps[k];
                        permutes = is_direction(a * s.dr + b * s.dc, c * s.dr + d * s.dc);
                    }
                    if (!permutes) continue;
                    // The image's first cell in visiting order must land on the board's first.
                    auto image = [&](Cell p) { return Cell{a * p.row + b * p.column, c * p.row + d * p.column}; };
                    Cell lowest = image(layout.cell[cells.front()]);
                    for (const int i : cells) {
                        const Cell q = image(layout.cell[i]);
                        if (q.row < lowest.row || (q.row == lowest.row && q.column < lowest.column)) lowest = q;
                    }
                    const Cell first = layout.cell[cells.front()];
                    std::array<std::uint8_t, kMaxIndex> map = identity;
                    bool onto = true;
                    for (const int i : cells) {
                        const Cell q = image(layout.cell[i]);
                        const int j = layout.bit_of({q.row - lowest.row + first.row, q.column - lowest.column + first.column});
                        onto = onto && j != layout.none;
                        map[i] = static_cast<std::uint8_t>(j);
                    }
                    if (onto) layout.symmetries.push_back(map);
                }
}

// Jumps change the pegs of three cells in a line, so any labelling of the cells by bit vectors
// that sums to zero over every line of a jump gives a sum over the pegs that no jump changes
// (the position classes of the square board and their hexagonal and board-specific
// counterparts). All such labellings are found by elimination over GF(2); a start whose sum
// differs from that of every single peg can never be brought down to one.
void check_position_class(Layout& layout) {
    const int n = layout.bits;
    std::vector<WideBits> rows;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < layout.directions; ++k) {
            const int o = layout.over[static_cast<std::size_t>(i) * 8 + static_cast<std::size_t>(k)];
            if (o == layout.none) continue;
            WideBits r;
            r.flip(i);
            r.flip(o);
            r.flip(layout.to[static_cast<std::size_t>(i) * 8 + static_cast<std::size_t>(k)]);
            rows.push_back(r);
        }
    // Reduced row echelon form.
    std::vector<int> pivot_row(static_cast<std::size_t>(n), -1);
    std::size_t rank = 0;
    for (int column = 0; column < n && rank < rows.size(); ++column) {
        std::size_t pick = rank;
        while (pick < rows.size() && !rows[pick].test(column)) ++pick;
        if (pick == rows.size()) continue;
        std::swap(rows[rank], rows[pick]);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (r != rank && rows[r].test(column))
                for (int w = 0; w < kMostWords; ++w) rows[r].w[w] ^= rows[rank].w[w];
        pivot_row[static_cast<std::size_t>(column)] = static_cast<int>(rank);
        ++rank;
    }
    // One invariant labelling per free cell: the cell itself, and each pivot cell that its row
    // ties to it.
    std::vector<WideBits> labellings;
    for (int free = 0; free < n; ++free) {
        if (!layout.is_cell[free] || pivot_row[static_cast<std::size_t>(free)] >= 0) continue;
        WideBits f;
        f.flip(free);
        for (int column = 0; column < n; ++column) {
            const int r = pivot_row[static_cast<std::size_t>(column)];
            if (r >= 0 && rows[static_cast<std::size_t>(r)].test(free)) f.flip(column);
        }
        labellings.push_back(f);
    }
    std::vector<bool> start(labellings.size(), false);
    for (std::size_t j = 0; j < labellings.size(); ++j) start[j] = (labellings[j] & layout.pegs).count() % 2 == 1;
    // A single peg on cell x sums to the labels of x: only such cells can hold the last peg.
    layout.last_cells.clear();
    for (int x = 0; x < n; ++x) {
        if (!layout.is_cell[x]) continue;
        bool same = true;
        for (std::size_t j = 0; j < labellings.size() && same; ++j) same = labellings[j].test(x) == start[j];
        if (same) layout.last_cells.push_back(x);
    }
    layout.start_hopeless = layout.last_cells.empty();
}

// Returns false for a peg list that is not the list of the board's pegs.
bool build_layout(const BoardState& state, bool diagonal_move, Layout& layout) {
    std::vector<Cell> members;
    if (!read_list(state, members)) return false;
    const BoardGrid& grid = state.grid;
    layout.directions = search_directions(state.grid_kind, diagonal_move);

    // The cells that can ever hold a peg: the pegs and, repeatedly, every hole that a jump
    // between two of these can reach.
    std::array<std::array<bool, kGridColumns>, kGridRows> live{};
    for (const Cell c : members) live[c.row][c.column] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int r = 0; r < kGridRows; ++r)
            for (int c = 0; c <= kLastCellColumn; ++c) {
                if (live[r][c] || !grid.in_row_range(r, c) || grid.at(r, c) != kHole) continue;
                for (int k = 0; k < layout.directions; ++k) {
                    const Cell o{r - kSearchSteps[k].dr, c - kSearchSteps[k].dc};
                    const Cell p{r - 2 * kSearchSteps[k].dr, c - 2 * kSearchSteps[k].dc};
                    if (in_cell_area(o) && in_cell_area(p) && live[o.row][o.column] && live[p.row][p.column]) {
                        live[r][c] = grew = true;
                        break;
                    }
                }
            }
    }
    // The board's own cells join them, so that its shape, and with it its symmetry, is whole.
    for_each_board_cell(grid, [&](int r, int c) {
        if (grid.in_row_range(r, c) && (grid.at(r, c) == kHole || grid.at(r, c) == kPeg)) live[r][c] = true;
    });
    live[0][0] = false;

    int top = kGridRows, bottom = -1, left = kGridColumns, right = -1;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c <= kLastCellColumn; ++c)
            if (live[r][c]) {
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
    if (bottom >= 0) {
        layout.first_row = top;
        layout.first_column = left;
        layout.width = right - left + 1;
        layout.bits = (bottom - top + 1) * layout.width;
    }
    layout.head = layout.bits;
    layout.none = layout.bits + 1;
    for (int b = 0; b < layout.bits; ++b) {
        const Cell c{layout.first_row + b / layout.width, layout.first_column + b % layout.width};
        layout.cell[b] = c;
        layout.is_cell[b] = live[c.row][c.column];
        layout.column_zero[b] = c.column == 0;
        if (layout.is_cell[b] && grid.at(c.row, c.column) == kPeg) layout.pegs.flip(b);
    }
    layout.cell[layout.head] = kPegListHead;
    layout.column_zero[layout.head] = true;
    layout.column_zero[layout.none] = true;

    for (int k = 0; k < 8; ++k)
        layout.offset[k] = kSearchSteps[k].dr * layout.width + kSearchSteps[k].dc;
    for (int b = 0; b <= layout.none; ++b)
        for (int k = 0; k < 8; ++k) {
            int o = layout.none;
            int t = layout.none;
            if (b < layout.bits && layout.is_cell[b] && k < layout.directions) {
                const Cell p = layout.cell[b];
                o = layout.bit_of({p.row + kSearchSteps[k].dr, p.column + kSearchSteps[k].dc});
                t = layout.bit_of({p.row + 2 * kSearchSteps[k].dr, p.column + 2 * kSearchSteps[k].dc});
                if (o == layout.none || t == layout.none) o = t = layout.none;
            }
            layout.over[static_cast<std::size_t>(b) * 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(o);
            layout.to[static_cast<std::size_t>(b) * 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(t);
            if (o != layout.none) layout.valid[static_cast<std::size_t>(k)].flip(b);
        }

    // The links as they stand, stale ones included, so that writing them back leaves every link
    // the search did not touch as it was.
    auto link = [&](std::int16_t row, std::int16_t column) -> std::uint8_t {
        const Cell c{row, column};
        if (c == kPegListHead) return static_cast<std::uint8_t>(layout.head);
        const int b = layout.bit_of(c);
        return b == layout.none ? kForeign : static_cast<std::uint8_t>(b);
    };
    const PegList& list = state.pegs;
    for (int b = 0; b <= layout.head; ++b) {
        if (b < layout.bits && !layout.is_cell[b]) continue;
        const Cell c = layout.cell[b];
        layout.next[b] = link(list.next_row[c.row][c.column], list.next_column[c.row][c.column]);
        layout.previous[b] = link(list.previous_row[c.row][c.column], list.previous_column[c.row][c.column]);
    }
    layout.tail = list.empty() ? layout.head : layout.bit_of(list.tail);
    layout.list_length = static_cast<int>(members.size());

    find_symmetries(layout);
    layout.counted = state.peg_count == layout.list_length;
    if (layout.counted) check_position_class(layout);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Positions proved unsolvable. A key is the set of pegs itself, so a lookup never mistakes one
// position for another; a full bucket forgets its smallest position, which costs time only.

template <int W>
class DeadTable {
public:
    static constexpr int kBucketWords = 8;  // one cache line
    static constexpr int kPerBucket = kBucketWords / W;
    static constexpr std::size_t kBucketBytes = kBucketWords * sizeof(std::uint64_t);
    static constexpr std::size_t kRecent = std::size_t{1} << 15;
    static constexpr std::size_t kFirstBytes = std::size_t{4} << 20;

    // Takes at most `bytes`, starting small: fresh memory costs the system time to clear, and
    // most searches need little of it. Gives up quietly (and the search goes on without the
    // table, or without growing it) when the memory is not there.
    void allocate(std::size_t bytes) {
        if (bytes < kBucketBytes) return;
        // The most recently proved positions also go into a table small enough to stay in the
        // cache: a good share of the positions met again were proved not long before.
        const std::size_t recent = 16 * kRecent * sizeof(Bits<W>) <= bytes ? kRecent : 0;
        most_buckets_ = std::min<std::size_t>((bytes - recent * sizeof(Bits<W>)) / kBucketBytes, 0xFFFFFFFFu);
        if (!resize(std::min(most_buckets_, kFirstBytes / kBucketBytes))) return;
        recent_.assign(recent, Bits<W>{});
    }
    bool ready() const { return slots_ != nullptr; }
    std::size_t bytes() const { return buckets_ * kBucketBytes + recent_.size() * sizeof(Bits<W>); }

    void prefetch(const Bits<W>& key) const {
#if defined(__GNUC__) || defined(__clang__)
        if (slots_) __builtin_prefetch(bucket(key.hash()));
#else
        (void)key;
#endif
    }
    bool contains(const Bits<W>& key) const {
        if (!slots_) return false;
        const std::uint64_t h = key.hash();
        if (!recent_.empty() && recent_[h & (kRecent - 1)] == key) return true;
        const std::uint64_t* b = bucket(h);
        for (int e = 0; e < kPerBucket; ++e)
            if (std::memcmp(b + e * W, key.w.data(), sizeof(key.w)) == 0) return true;
        return false;
    }
    void insert(const Bits<W>& key) {
        if (!slots_) return;
        const std::uint64_t h = key.hash();
        if (!recent_.empty()) recent_[h & (kRecent - 1)] = key;
        if (place(key, h) && 4 * ++filled_ > 3 * buckets_ * kPerBucket && buckets_ < most_buckets_)
            resize(std::min(most_buckets_, 2 * buckets_));
    }

private:
    // A full bucket gives up its position of fewest pegs, the cheapest to prove again. True when
    // the key took an empty slot.
    bool place(const Bits<W>& key, std::uint64_t h) {
        std::uint64_t* b = bucket(h);
        int victim = 0;
        int fewest = 1 << 30;
        for (int e = 0; e < kPerBucket; ++e) {
            Bits<W> there;
            std::memcpy(there.w.data(), b + e * W, sizeof(there.w));
            if (there == key) return false;
            const int pegs = there.count();  // 0: an empty slot
            if (pegs < fewest) {
                fewest = pegs;
                victim = e;
            }
        }
        std::memcpy(b + victim * W, key.w.data(), sizeof(key.w));
        return fewest == 0;
    }
    // Moves every position into a table of `buckets` buckets; false (and the table as it was)
    // without the memory.
    bool resize(std::size_t buckets) {
        std::unique_ptr<std::uint64_t, Free> raw(static_cast<std::uint64_t*>(std::calloc(buckets * kBucketBytes + 64, 1)));
        if (!raw) return false;
        const auto address = reinterpret_cast<std::uintptr_t>(raw.get());
        std::uint64_t* const old_slots = slots_;
        const std::size_t old_buckets = buckets_;
        std::unique_ptr<std::uint64_t, Free> old_raw = std::move(raw_);
        raw_ = std::move(raw);
        slots_ = reinterpret_cast<std::uint64_t*>((address + 63) & ~std::uintptr_t{63});
        buckets_ = buckets;
        filled_ = 0;
        for (std::size_t i = 0; i < old_buckets * kPerBucket; ++i) {
            Bits<W> key;
            std::memcpy(key.w.data(), old_slots + (i / kPerBucket) * kBucketWords + (i % kPerBucket) * W, sizeof(key.w));
            if (!key.none()) filled_ += place(key, key.hash());
        }
        return true;
    }
    // The hash's high half picks the bucket, its low half the recent slot.
    std::uint64_t* bucket(std::uint64_t h) const { return slots_ + ((h >> 32) * buckets_ >> 32) * kBucketWords; }

    struct Free {
        void operator()(std::uint64_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint64_t, Free> raw_;
    std::uint64_t* slots_ = nullptr;
    std::size_t buckets_ = 0;
    std::size_t most_buckets_ = 0;
    std::size_t filled_ = 0;
    std::vector<Bits<W>> recent_;
};

// The pegs that can jump in each direction of the layout (jumps[k]: a peg on the from cell, a peg
// to pass over, a hole to land on); returns the pegs that can jump at all.
template <int W>
Bits<W> jumps_of_pegs(const Layout& layout, const std::array<Bits<W>, 8>& valid, const Bits<W>& pegs,
                      std::array<Bits<W>, 8>& jumps) {
    Bits<W> movable;
    const Bits<W> holes = ~pegs;
    for (int k = 0; k < layout.directions; ++k) {
        const int s = layout.offset[static_cast<std::size_t>(k)];
        jumps[k] = valid[k] & pegs & pegs.from_offset(s) & holes.from_offset(2 * s);
        movable = movable | jumps[k];
    }
    return movable;
}

// ---------------------------------------------------------------------------------------------
// Positions with a number each: the sizes of the plain search's trees below unsolvable
// positions. Keys are whole sets of pegs; a lost entry costs time only.

template <int W>
class CountTable {
public:
    void allocate(std::size_t bytes) {
        most_ = 1;
        while (2 * most_ * sizeof(Entry) <= bytes) most_ *= 2;
        if (most_ * sizeof(Entry) > bytes) return;
        resize(std::min(most_, (std::size_t{1} << 20) / sizeof(Entry)));
    }
    std::size_t bytes() const { return (mask_ + 1) * sizeof(Entry) * (raw_ != nullptr); }
    bool find(const Bits<W>& key, std::uint64_t& value) const {
        if (!raw_) return false;
        const std::uint64_t h = key.hash();
        for (std::size_t i = 0; i < kProbes; ++i) {
            const Entry& e = raw_.get()[(h + i) & mask_];
            if (e.value == 0) return false;
            if (e.key == key) {
                value = e.value - 1;
                return true;
            }
        }
        return false;
    }
    void insert(const Bits<W>& key, std::uint64_t value) {
        if (!raw_) return;
        if (place(key, value + 1) && 4 * ++filled_ > 3 * (mask_ + 1) && mask_ + 1 < most_) resize(2 * (mask_ + 1));
    }

private:
    static constexpr std::size_t kProbes = 4;
    struct Entry {
        Bits<W> key;
        std::uint64_t value;  // the number plus one; 0: an empty slot
    };
    struct Free {
        void operator()(Entry* p) const { std::free(p); }
    };
    bool place(const Bits<W>& key, std::uint64_t stored) {
        const std::uint64_t h = key.hash();
        std::size_t slot = h & mask_;
        bool empty = false;
        for (std::size_t i = 0; i < kProbes; ++i) {
            const Entry& e = raw_.get()[(h + i) & mask_];
            if (e.value == 0 || e.key == key) {
                slot = (h + i) & mask_;
                empty = e.value == 0;
                break;
            }
        }
        raw_.get()[slot] = {key, stored};
        return empty;
    }
    void resize(std::size_t entries) {
        std::unique_ptr<Entry, Free> raw(static_cast<Entry*>(std::calloc(entries, sizeof(Entry))));
        if (!raw) return;
        std::unique_ptr<Entry, Free> old = std::move(raw_);
        const std::size_t old_entries = old ? mask_ + 1 : 0;
        raw_ = std::move(raw);
        mask_ = entries - 1;
        filled_ = 0;
        for (std::size_t i = 0; i < old_entries; ++i)
            if (old.get()[i].value != 0) filled_ += place(old.get()[i].key, old.get()[i].value);
    }
    std::unique_ptr<Entry, Free> raw_;
    std::size_t mask_ = 0;
    std::size_t most_ = 0;
    std::size_t filled_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The search after the plain start: whether a position can be taken down to one peg, and how.
// It tries the jumps in an order of its own that depends on nothing but the position (not on
// the peg list, not on what it has met before), so the first solution it finds for a position
// is always the same; what it remembers only spares it the positions it has already proved
// unsolvable, mirror images included.

using MoveId = std::uint16_t;  // cell * 8 + direction

enum class Answer { Solvable, Unsolvable, Stopped };

template <int W>
class Prover {
public:
    Prover(const Layout& layout, const SearchHooks& hooks, std::size_t bytes) : layout_(layout), hooks_(hooks) {
        // Most of the memory goes to the unsolvable positions; the solvable ones and the tree
        // sizes need far fewer entries.
        dead_.allocate(bytes - bytes / 4);
        solvable_.allocate(bytes / 8);
        counts_.allocate(bytes / 8);
        depths_ = std::max(1, layout.list_length) + 1;
        width_ = std::max(1, layout.list_length) * layout.directions + 1;
        moves_at_.assign(static_cast<std::size_t>(depths_) * static_cast<std::size_t>(width_), 0);
        keys_at_.assign(static_cast<std::size_t>(depths_) * static_cast<std::size_t>(width_), Bits<W>{});
        path_.assign(static_cast<std::size_t>(depths_), 0);
        for (int k = 0; k < layout.directions; ++k)
            for (int i = 0; i < W; ++i) valid_[k].w[i] = layout.valid[k].w[i];
        rank_moves();
        images_ = static_cast<int>(layout.symmetries.size()) - 1;
        if constexpr (W == 1)
            for (std::size_t s = 0; s < layout.symmetries.size(); ++s)
                for (int b = 0; b < layout.bits; ++b)
                    single_word_bit_[s][static_cast<std::size_t>(b)] = std::uint64_t{1} << layout.symmetries[s][static_cast<std::size_t>(b)];
    }

    std::size_t bytes() const { return dead_.bytes() + solvable_.bytes() + counts_.bytes(); }
    std::uint64_t moves() const { return moves_; }
    std::uint64_t skipped() const { return skipped_; }

    // Whether `pegs` (`count` of them) can be taken down to one peg; with `path`, the jumps of
    // the first solution in this search's order.
    Answer solve(const Bits<W>& pegs, int count, std::vector<MoveId>* path) {
        if (layout_.start_hopeless) return Answer::Unsolvable;  // every position of the search shares the start's class
        set_position(pegs, count);
        want_path_ = path != nullptr;
        const Answer a = solve_here(0);
        if (a == Answer::Solvable && path) path->assign(path_.begin(), path_.begin() + (count - 1));
        return a;
    }

    // How many moves the plain search makes below an unsolvable position before it gives up on
    // it: the number of all sequences of jumps from there, whatever the order of the list.
    // Counts beyond `cap` are given as `cap`.
    Answer count_tree(const Bits<W>& pegs, int count, std::uint64_t cap, std::uint64_t& out) {
        set_position(pegs, count);
        return count_here(0, cap, out);
    }

private:
    void set_position(const Bits<W>& pegs, int count) {
        pegs_ = pegs;
        peg_count_ = count;
        for (int s = 0; s < images_; ++s) {
            image_[s] = {};
            for (int b = 0; b < layout_.bits; ++b)
                if (pegs_.test(b)) image_[s].flip(layout_.symmetries[static_cast<std::size_t>(s) + 1][b]);
        }
    }

    bool stop() { return hooks_.stop_requested && hooks_.stop_requested(); }

    // Jumps that clear the outer cells and land nearer the middle first: pegs left out on the
    // rim are the ones that strand a game. The distance is taken on the lattice as drawn.
    void rank_moves() {
        rank_.assign(static_cast<std::size_t>(kMaxIndex) * 8, 0);
        const bool hex = layout_.directions == 6;
        auto place = [&](int b, double& x, double& y) {
            const Cell c = layout_.cell[static_cast<std::size_t>(b)];
            x = hex ? c.column - 0.5 * c.row : c.column;
            y = hex ? 0.8660254 * c.row : c.row;
        };
        double cx = 0, cy = 0;
        int n = 0;
        for (int b = 0; b < layout_.bits; ++b) {
            if (!layout_.is_cell[b]) continue;
            double x, y;
            place(b, x, y);
            cx += x;
            cy += y;
            ++n;
        }
        if (n == 0) return;
        cx /= n;
        cy /= n;
        auto far = [&](int b) {
            double x, y;
            place(b, x, y);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy);
        };
        for (int b = 0; b < layout_.bits; ++b)
            for (int k = 0; k < layout_.directions; ++k) {
                const std::size_t m = static_cast<std::size_t>(b) * 8 + static_cast<std::size_t>(k);
                if (!layout_.is_cell[b] || layout_.over[m] == layout_.none) continue;
                rank_[m] = static_cast<float>(far(b) + far(layout_.over[m]) - far(layout_.to[m]));
            }
    }

    Answer solve_here(int depth) {
        if (peg_count_ == 1) return Answer::Solvable;
        MoveId* list = moves_at(depth);
        const int n = generate(list);
        const bool remembered = peg_count_ - 1 >= kFewestPegsInTable;
        // All the children's entries are fetched at once, so that the memory fetches overlap.
        Bits<W>* keys = keys_at(depth);
        if (remembered)
            for (int i = 0; i < n; ++i) {
                keys[i] = child_key(list[i]);
                dead_.prefetch(keys[i]);
            }
        for (int i = 0; i < n; ++i) {
            const MoveId m = list[i];
            const Bits<W>& key = keys[i];
            if (remembered) {
                if (dead_.contains(key)) {
                    ++skipped_;
                    continue;
                }
                if (!want_path_ && solvable_.contains(key)) return Answer::Solvable;
            }
            make(m);
            if (stop()) {
                undo(m);
                return Answer::Stopped;
            }
            const Answer a = solve_here(depth + 1);
            undo(m);
            if (a == Answer::Stopped) return a;
            if (a == Answer::Solvable) {
                path_[static_cast<std::size_t>(depth)] = m;
                if (remembered) solvable_.insert(key);
                return a;
            }
        }
        if (peg_count_ >= kFewestPegsInTable) dead_.insert(canonical());
        return Answer::Unsolvable;
    }

    // Counts up to `cap` and no further: a count that reaches it is given as `cap`. A count cut
    // short is remembered as one, and serves again only for a cap no higher.
    Answer count_here(int depth, std::uint64_t cap, std::uint64_t& out) {
        out = 0;
        const bool remembered = peg_count_ >= kFewestPegsInTable;
        Bits<W> key;
        if (remembered) {
            key = pegs_;
            std::uint64_t stored = 0;
            if (counts_.find(key, stored)) {
                const std::uint64_t value = stored >> 1;
                if ((stored & 1) != 0 || value >= cap) {
                    out = std::min(value, cap);
                    return Answer::Unsolvable;
                }
            }
        }
        MoveId* list = moves_at(depth);
        const int n = generate(list, false);
        std::uint64_t total = 0;
        // Counting is not searching: these jumps are not moves made.
        // Mirror images are not looked for: a count is cheaper to make again than to name.
        for (int i = 0; i < n && total < cap; ++i) {
            flip_pegs(list[i]);
            --peg_count_;
            std::uint64_t below = 0;
            const Answer a = stop() ? Answer::Stopped : count_here(depth + 1, cap - total - 1, below);
            flip_pegs(list[i]);
            ++peg_count_;
            if (a == Answer::Stopped) return a;
            total = std::min(cap, total + 1 + below);
        }
        if (remembered) counts_.insert(key, total << 1 | static_cast<std::uint64_t>(total < cap));
        out = total;
        return Answer::Unsolvable;
    }

    Bits<W>* keys_at(int depth) {
        return &keys_at_[static_cast<std::size_t>(depth) * static_cast<std::size_t>(width_)];
    }
    MoveId* moves_at(int depth) {
        return &moves_at_[static_cast<std::size_t>(depth) * static_cast<std::size_t>(width_)];
    }

    // Every legal jump, best first (see rank_moves); in plain cell and direction order when the
    // order does not matter.
    int generate(MoveId* out, bool ranked = true) const {
        const int dirs = layout_.directions;
        std::array<Bits<W>, 8> jumps;
        const Bits<W> movable = jumps_of_pegs(layout_, valid_, pegs_, jumps);
        int count = 0;
        for (int w = 0; w < W; ++w)
            for (std::uint64_t bits = movable.w[static_cast<std::size_t>(w)]; bits != 0; bits &= bits - 1) {
                const int p = w * 64 + std::countr_zero(bits);
                for (int k = 0; k < dirs; ++k) {
                    out[count] = static_cast<MoveId>(p * 8 + k);
                    count += static_cast<int>(jumps[k].test(p));
                }
            }
        // Best first; equal ones keep their order.
        for (int i = 1; ranked && i < count; ++i) {
            const MoveId m = out[i];
            int j = i;
            for (; j > 0 && rank_[out[j - 1]] < rank_[m]; --j) out[j] = out[j - 1];
            out[j] = m;
        }
        return count;
    }

    void make(MoveId m) {
        flip_all(m);
        --peg_count_;
        ++moves_;
    }
    void undo(MoveId m) {
        flip_all(m);
        ++peg_count_;
    }
    void flip_pegs(MoveId m) {
        pegs_.flip(m >> 3);
        pegs_.flip(layout_.over[m]);
        pegs_.flip(layout_.to[m]);
    }
    void flip_all(MoveId m) {
        const int f = m >> 3;
        const int o = layout_.over[m];
        const int t = layout_.to[m];
        pegs_.flip(f);
        pegs_.flip(o);
        pegs_.flip(t);
        for (int s = 0; s < images_; ++s) flip3(image_[s], s + 1, f, o, t);
    }
    void flip3(Bits<W>& set, int symmetry, int f, int o, int t) const {
        if constexpr (W == 1) {
            const auto& bit = single_word_bit_[static_cast<std::size_t>(symmetry)];
            set.w[0] ^= bit[f] | bit[o] | bit[t];
        } else {
            const auto& map = layout_.symmetries[static_cast<std::size_t>(symmetry)];
            set.flip(map[f]);
            set.flip(map[o]);
            set.flip(map[t]);
        }
    }
    // The smallest of the position's images names the position and all its mirror images.
    Bits<W> canonical() const {
        Bits<W> best = pegs_;
        for (int s = 0; s < images_; ++s)
            if (image_[s] < best) best = image_[s];
        return best;
    }
    // The same for the position after move m.
    Bits<W> child_key(MoveId m) const {
        const int f = m >> 3;
        const int o = layout_.over[m];
        const int t = layout_.to[m];
        Bits<W> best = pegs_;
        flip3(best, 0, f, o, t);
        for (int s = 0; s < images_; ++s) {
            Bits<W> image = image_[s];
            flip3(image, s + 1, f, o, t);
            if (image < best) best = image;
        }
        return best;
    }

    const Layout& layout_;
    const SearchHooks& hooks_;
    DeadTable<W> dead_;
    DeadTable<W> solvable_;
    CountTable<W> counts_;
    int depths_ = 0;
    int width_ = 0;
    std::vector<MoveId> moves_at_;
    std::vector<Bits<W>> keys_at_;
    std::vector<MoveId> path_;
    bool want_path_ = false;

    Bits<W> pegs_;
    int peg_count_ = 0;
    std::array<Bits<W>, 8> valid_{};
    std::vector<float> rank_;  // how early each jump is tried: higher first
    static constexpr int kMostImages = 11;  // the hexagonal lattice has 12 symmetries
    int images_ = 0;
    std::array<Bits<W>, kMostImages> image_{};
    // For boards of up to 64 cells: the bit of each cell's image under each symmetry.
    std::array<std::array<std::uint64_t, (W == 1 ? kMaxIndex : 1)>, kMostImages + 1> single_word_bit_{};

    std::uint64_t moves_ = 0;
    std::uint64_t skipped_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The search itself.

enum class LoopEnd { Running, Found, NotFound, Stopped };

template <int W>
class Search {
public:
    Search(const Layout& layout, BoardState& state, const SearchOptions& options, const SearchHooks& hooks)
        : layout_(layout), state_(state), options_(options), hooks_(hooks) {
        // Every move leaves one peg fewer, so at most list_length - 1 moves are ever on the board.
        depths_ = std::max(1, layout.list_length);
        width_ = layout.list_length * layout.directions + 1;
        candidates_.assign(static_cast<std::size_t>(depths_) * static_cast<std::size_t>(width_), 0);
        count_.assign(static_cast<std::size_t>(depths_), 0);
        tried_.assign(static_cast<std::size_t>(depths_), 0);
        made_.assign(static_cast<std::size_t>(depths_), 0);
        movable_.assign(static_cast<std::size_t>(layout.list_length) + 1, 0);
        for (int i = 0; i < W; ++i) pegs_.w[i] = layout.pegs.w[i];
        for (int k = 0; k < layout.directions; ++k)
            for (int i = 0; i < W; ++i) valid_[k].w[i] = layout.valid[k].w[i];
        next_ = layout.next;
        previous_ = layout.previous;
        tail_ = layout.tail;
        peg_count_ = state.peg_count;
    }

    SearchOutcome run(SearchStats& stats) {
        const int start_pegs = peg_count_;
        int d = 0;
        const std::uint64_t budget = options_.exact_moves;
        // A short plain start answers the easy positions before any memory is taken; what
        // follows decides whether the plain search would answer within the budget.
        const bool plain_only = budget >= kPlainOnly || !layout_.counted;
        LoopEnd step = advance_plainly(d, plain_only ? budget : budget / kPlainStartShare);
        if (step == LoopEnd::Running) {
            if (plain_only) {
                step = advance_plainly(d, ~std::uint64_t{0}, true);
            } else {
                prover_ = std::make_unique<Prover<W>>(layout_, hooks_, options_.dead_table_bytes);
                step = finish(d);
            }
        }
        if (step == LoopEnd::Found) take_back_into_redo_stack(start_pegs);
        write_back();
        stats.moves_made = moves_ + (prover_ ? prover_->moves() : 0);
        stats.positions_skipped = prover_ ? prover_->skipped() : 0;
        stats.table_bytes = prover_ ? prover_->bytes() : 0;
        stats.symmetries = static_cast<int>(layout_.symmetries.size());
        prover_.reset();
        switch (step) {
        case LoopEnd::Found: return SearchOutcome::Found;
        case LoopEnd::Stopped: return SearchOutcome::Stopped;
        default: return SearchOutcome::NotFound;
        }
    }

private:
    // Budgets of this many moves or more are never reached: the plain search alone.
    static constexpr std::uint64_t kPlainOnly = std::uint64_t{1} << 40;
    static constexpr std::uint64_t kPlainStartShare = 50;

    // The plain search, from the stop check at the top of its loop, until it ends or it is about
    // to make one move more than `budget` (Running: candidate tried_[d] of depth d is next).
    LoopEnd advance_plainly(int& d, std::uint64_t budget, bool chosen = false) {
        for (;; chosen = false) {
            if (!chosen) {
                if (hooks_.stop_requested && hooks_.stop_requested()) {
                    while (d > 0) undo(--d);
                    return LoopEnd::Stopped;
                }
                const int count = generate(candidates_at(d));
                count_[d] = count;
                if (count > 0) {
                    tried_[d] = 0;
                } else {
                    for (;;) {
                        if (--d < 0) return LoopEnd::NotFound;
                        undo(d);
                        if (++tried_[d] < count_[d]) break;
                    }
                    if (d == 3 && hooks_.progress) report_progress();
                }
            }
            if (moves_ >= budget) return LoopEnd::Running;
            make(d, candidates_at(d)[tried_[d]]);
            if (peg_count_ == 1) return LoopEnd::Found;
            ++d;
        }
    }

    // The plain search is about to make candidate tried_[d] of depth d. Every candidate it has
    // still to try either leads to a position that cannot be solved, below which it will make
    // exactly as many moves as there are sequences of jumps, whatever the order of its list, or
    // is the first one that can be solved, which it will not leave again. So the number of moves
    // until it makes that one is known without making them: when they fit in the budget, the
    // plain search is run up to and into it, and the same question is asked there; when they do
    // not, the plain search would not answer within the budget and the answer is this search's
    // own, for the start.
    LoopEnd finish(int& d) {
        const std::uint64_t budget = options_.exact_moves;
        for (;;) {
            Bits<W> here = pegs_;
            int here_pegs = peg_count_;
            int level = d;
            int index = tried_[d];
            std::uint64_t before = 0;  // plain moves until the solvable candidate is made
            bool solvable = false;
            bool over_budget = false;
            for (;;) {
                if (index < count_[level]) {
                    Bits<W> child = here;
                    flip_move(child, candidates_at(level)[index]);
                    const Answer a = prover_->solve(child, here_pegs - 1, nullptr);
                    if (a == Answer::Stopped) return stop_all(d);
                    if (a == Answer::Solvable) {
                        solvable = true;
                        break;
                    }
                    std::uint64_t below = 0;
                    if (prover_->count_tree(child, here_pegs - 1, budget + 1, below) == Answer::Stopped) return stop_all(d);
                    before += 1 + below;
                    if (moves_ + before > budget) {
                        over_budget = true;
                        break;
                    }
                    ++index;
                    continue;
                }
                if (level == 0) break;  // nothing left that can be solved
                --level;
                flip_move(here, made_[static_cast<std::size_t>(level)]);
                ++here_pegs;
                index = tried_[level] + 1;
            }
            if (over_budget || (solvable && moves_ + before + 1 > budget)) return answer_for_the_start(d);
            if (!solvable) return advance_plainly(d, ~std::uint64_t{0}, true);
            const LoopEnd step = advance_plainly(d, moves_ + before + 1, true);
            if (step != LoopEnd::Running) return step;
        }
    }

    // The plain search would not answer within the budget: every plain move is taken back and
    // the answer is the one this search gives for the start. On success its solution is made on
    // the board, so that it is taken back into the redo stack like the plain search's.
    LoopEnd answer_for_the_start(int& d) {
        while (d > 0) undo(--d);
        std::vector<MoveId> path;
        const Answer a = prover_->solve(pegs_, peg_count_, &path);
        if (a == Answer::Stopped) return LoopEnd::Stopped;
        if (a == Answer::Unsolvable) return LoopEnd::NotFound;
        for (const MoveId m : path) make(d++, m);
        return LoopEnd::Found;
    }

    LoopEnd stop_all(int& d) {
        while (d > 0) undo(--d);
        return LoopEnd::Stopped;
    }

    void flip_move(Bits<W>& set, MoveId m) const {
        set.flip(m >> 3);
        set.flip(layout_.over[m]);
        set.flip(layout_.to[m]);
    }

    MoveId* candidates_at(int d) {
        return &candidates_[static_cast<std::size_t>(d) * static_cast<std::size_t>(width_)];
    }

    // The candidates of the position in the order the game's search lists them: the pegs in list
    // order, each with its jumps in direction order. Pegs without a jump add nothing, so the walk
    // ends once the last peg that can jump has been listed.
    int generate(MoveId* out) {
        if (tail_ == layout_.head) return 0;
        const int dirs = layout_.directions;
        std::array<Bits<W>, 8> jumps;
        const Bits<W> movable = jumps_of_pegs(layout_, valid_, pegs_, jumps);
        if (movable.none()) return 0;
        int found = 0;
        std::uint8_t* in_order = movable_.data();
        Bits<W> left = movable;
        if (options_.from_head) {
            for (int p = next_[layout_.head];; p = next_[p]) {
                in_order[found] = static_cast<std::uint8_t>(p);
                found += static_cast<int>(movable.test(p));
                left.clear(p);
                if (left.none() || p == tail_) break;
            }
        } else {
            for (int p = tail_;;) {
                in_order[found] = static_cast<std::uint8_t>(p);
                found += static_cast<int>(movable.test(p));
                left.clear(p);
                if (left.none()) break;
                p = previous_[p];
                if (layout_.column_zero[p]) break;
            }
        }
        int count = 0;
        for (int i = 0; i < found; ++i) {
            const int p = in_order[i];
            for (int k = 0; k < dirs; ++k) {
                out[count] = static_cast<MoveId>(p * 8 + k);
                count += static_cast<int>(jumps[k].test(p));
            }
        }
        return count;
    }

    void append(int p) {
        next_[tail_] = static_cast<std::uint8_t>(p);
        previous_[p] = static_cast<std::uint8_t>(tail_);
        next_[p] = static_cast<std::uint8_t>(layout_.head);
        tail_ = p;
    }
    void remove(int p) {
        const int n = next_[p];
        const int q = previous_[p];
        previous_[n] = static_cast<std::uint8_t>(q);
        next_[q] = static_cast<std::uint8_t>(n);
        if (p == tail_) tail_ = q;
    }
    // The same steps, in the same order, as the game's own search move and take-back.
    void make(int d, MoveId m) {
        const int f = m >> 3;
        const int o = layout_.over[m];
        const int t = layout_.to[m];
        made_[d] = m;
        deepest_ = std::max(deepest_, d);
        pegs_.flip(f);
        pegs_.flip(o);
        pegs_.flip(t);
        append(t);
        remove(f);
        remove(o);
        --peg_count_;
        ++moves_;
    }
    void undo(int d) {
        const MoveId m = made_[d];
        const int f = m >> 3;
        const int o = layout_.over[m];
        const int t = layout_.to[m];
        pegs_.flip(f);
        append(f);
        pegs_.flip(o);
        append(o);
        pegs_.flip(t);
        remove(t);
        ++peg_count_;
    }

    void report_progress() {
        int n[4];
        int t[4];
        for (int k = 0; k < 4; ++k) {
            n[k] = count_[static_cast<std::size_t>(k)];
            t[k] = tried_[static_cast<std::size_t>(k)] + 1;
        }
        hooks_.progress(progress_bar_x(n, t));
    }


    void take_back_into_redo_stack(int start_pegs) {
        state_.redo_count = 0;
        for (int d = start_pegs - peg_count_ - 1; peg_count_ < start_pegs; --d) {
            undo(d);
            const MoveId m = made_[static_cast<std::size_t>(d)];
            const Cell from = layout_.cell[m >> 3];
            const Cell to = layout_.cell[layout_.to[m]];
            ++state_.redo_count;
            if (state_.redo_count <= kMaxStackedMoves)
                state_.redo_stack[static_cast<std::size_t>(state_.redo_count)] = {
                    static_cast<std::int16_t>(from.column), static_cast<std::int16_t>(to.column),
                    static_cast<std::int16_t>(from.row), static_cast<std::int16_t>(to.row)};
        }
    }

    void write_back() {
        BoardGrid& grid = state_.grid;
        PegList& list = state_.pegs;
        for (int b = 0; b < layout_.bits; ++b) {
            if (!layout_.is_cell[b]) continue;
            const Cell c = layout_.cell[b];
            grid.at(c.row, c.column) = pegs_.test(b) ? kPeg : kHole;
        }
        auto set = [](LinkTable& rows, LinkTable& columns, Cell at, Cell to) {
            rows[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)] = static_cast<std::int16_t>(to.row);
            columns[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)] = static_cast<std::int16_t>(to.column);
        };
        for (int b = 0; b <= layout_.head; ++b) {
            if (b < layout_.bits && !layout_.is_cell[b]) continue;
            const Cell c = layout_.cell[b];
            if (next_[b] != kForeign) set(list.next_row, list.next_column, c, layout_.cell[next_[b]]);
            if (previous_[b] != kForeign) set(list.previous_row, list.previous_column, c, layout_.cell[previous_[b]]);
        }
        list.tail = layout_.cell[tail_];
        state_.peg_count = peg_count_;
        // The records the search pushed stay in the stack's unused entries, as the game's do.
        for (int d = 0; d <= deepest_; ++d) {
            const int entry = state_.undo_count + 1 + d;
            if (entry < 1 || entry > kMaxStackedMoves) continue;
            const MoveId m = made_[static_cast<std::size_t>(d)];
            const Cell f = layout_.cell[m >> 3];
            const Cell o = layout_.cell[layout_.over[m]];
            const Cell t = layout_.cell[layout_.to[m]];
            state_.undo_stack[static_cast<std::size_t>(entry)] = {
                static_cast<std::int16_t>(f.column), static_cast<std::int16_t>(o.column),
                static_cast<std::int16_t>(t.column), static_cast<std::int16_t>(f.row),
                static_cast<std::int16_t>(o.row), static_cast<std::int16_t>(t.row)};
        }
    }

    const Layout& layout_;
    BoardState& state_;
    const SearchOptions& options_;
    const SearchHooks& hooks_;

    int depths_ = 0;
    int width_ = 0;
    std::vector<MoveId> candidates_;
    std::vector<int> count_;
    std::vector<int> tried_;
    std::vector<MoveId> made_;
    std::vector<std::uint8_t> movable_;
    int deepest_ = -1;

    Bits<W> pegs_;
    std::array<Bits<W>, 8> valid_{};
    std::array<std::uint8_t, kMaxIndex> next_{};
    std::array<std::uint8_t, kMaxIndex> previous_{};
    int tail_ = 0;
    int peg_count_ = 0;

    std::unique_ptr<Prover<W>> prover_;  // only for a search that outlasts its plain start

    std::uint64_t moves_ = 0;
};

template <int W>
SearchOutcome run_search(const Layout& layout, BoardState& state, const SearchOptions& options,
                         const SearchHooks& hooks, SearchStats& stats) {
    auto search = std::make_unique<Search<W>>(layout, state, options, hooks);
    return search->run(stats);
}

}  // namespace

std::size_t search_memory_bytes() {
    constexpr std::size_t kMB = std::size_t{1} << 20;
#if defined(__EMSCRIPTEN__)
    return 256 * kMB;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 256 * kMB;
    const std::size_t eighth = static_cast<std::size_t>(pages) / 8 * static_cast<std::size_t>(page_size);
    return std::clamp(eighth, 16 * kMB, 1024 * kMB);
#endif
}

int progress_bar_x(const int (&count)[4], const int (&tried)[4]) {
    float share = static_cast<float>(tried[3]) / static_cast<float>(count[3]);
    for (int k = 2; k >= 0; --k)
        share = (static_cast<float>(tried[k] - 1) + share) / static_cast<float>(count[k]);
    const float x = share * 75.0f + 519.0f;
    return static_cast<int>(std::nearbyint(x));
}

SearchOutcome search_solution_on_board(BoardState& state, const SearchOptions& options,
                                       const SearchHooks& hooks, SearchStats* stats) {
    SearchStats local;
    SearchStats& out = stats ? *stats : local;
    out = {};
    auto layout = std::make_unique<Layout>();
    if (!build_layout(state, options.diagonal_move, *layout)) return SearchOutcome::NotFound;
    switch ((layout->bits + 63) / 64) {
    case 0:
    case 1: return run_search<1>(*layout, state, options, hooks, out);
    case 2: return run_search<2>(*layout, state, options, hooks, out);
    case 3: return run_search<3>(*layout, state, options, hooks, out);
    default: return run_search<4>(*layout, state, options, hooks, out);
    }
}

}  // namespace korvane
