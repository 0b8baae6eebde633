#include "board/peg_list.h"

#include <cstdint>

namespace korvane {

namespace {

void set_next(PegList& list, Cell cell, Cell next) {
    list.next_row[cell.row][cell.column] = static_cast<std::int16_t>(next.row);
    list.next_column[cell.row][cell.column] = static_cast<std::int16_t>(next.column);
}

void set_previous(PegList& list, Cell cell, Cell previous) {
    list.previous_row[cell.row][cell.column] = static_cast<std::int16_t>(previous.row);
    list.previous_column[cell.row][cell.column] = static_cast<std::int16_t>(previous.column);
}

}  // namespace

void peg_list_reset(PegList& list) { list.tail = kPegListHead; }

void peg_list_append(PegList& list, Cell cell) {
    set_next(list, list.tail, cell);
    set_previous(list, cell, list.tail);
    set_next(list, cell, kPegListHead);
    list.tail = cell;
}

void peg_list_remove(PegList& list, Cell cell) {
    const Cell next = list.next(cell);
    const Cell previous = list.previous(cell);
    // Removing the last cell writes the head's previous links; nothing reads them.
    set_previous(list, next, previous);
    set_next(list, previous, next);
    if (cell == list.tail) list.tail = previous;
}

}  // namespace korvane
