#include "input/keyboard_pointer.h"

namespace korvane {

KeyboardPointer keyboard_pointer;

}  // namespace korvane
