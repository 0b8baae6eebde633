// The general handler of failures, and the about box.
#pragma once

#include <exception>

#include "board/game_error.h"

namespace korvane {

// The general handler has shown its message: the program ends here, without the shutdown.
struct ProgramAborted {
    int number = 0;
};

// The number a failure that escaped every guarded operation is reported with.
int error_number_of(std::exception_ptr failure);

// Shows "Error" and the number, waits for a key or click, then throws ProgramAborted.
[[noreturn]] void general_error_handler(int number);

void show_about_box();

}  // namespace korvane
