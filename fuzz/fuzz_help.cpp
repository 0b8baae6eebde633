// The help viewer on an arbitrary help file: the bytes become KORVANE.HLX in a scratch working
// directory and the viewer runs on a headless machine with a short script that opens the index,
// pages forward through all six topics, back through some, and leaves. A file the viewer
// cannot use must end in its message, never in a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "display/board_renderer.h"
#include "display/images.h"
#include "files/data_files.h"
#include "display/screen.h"
#include "files/help_viewer.h"
#include "files/paths.h"
#include "fuzz_checks.h"
#include "input/mymo.h"
#include "platform/headless/headless_platform.h"
#include "ui/widgets.h"

using namespace korvane;
using korvane::fuzzing::check;

namespace {

std::filesystem::path folder;

constexpr const char* kScript =
    "key 1\n"
    "key n\nkey n\nkey n\nkey n\nkey n\n"  // topics 2 to 6
    "key n\n"                              // back to the index
    "key 4\nkey p\nkey Left\nkey p\nkey p\n"
    "key 6\nkey Up\n"
    "key 2\nkey Esc\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto data = read_picture_file(KORVANE_FUZZ_DATA_DIR "/KORVANE.PIC");
    check(data.has_value(), "the committed picture file");
    load_pictures(*data);
    char pattern[] = "/tmp/korvane-fuzz-help-XXXXXX";
    check(mkdtemp(pattern) != nullptr, "a scratch folder");
    folder = pattern;
    // The working directory is searched first for data files.
    std::filesystem::current_path(folder);
    game_paths.data_dirs = {folder};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((folder / kHelpFileName).c_str(), "wb");
    check(file != nullptr, "the scratch help file can be written");
    if (size > 0) check(std::fwrite(data, 1, size, file) == size, "the whole help file written");
    std::fclose(file);

    screen = {};
    control_table = {};
    mouse_driver = {};
    auto headless = std::make_unique<platform::HeadlessPlatform>(kScript);
    machine = headless.get();
    mouse_reset();
    try {
        run_help_viewer();
    } catch (const platform::ScriptFinished&) {
    }
    machine = nullptr;
    return 0;
}
