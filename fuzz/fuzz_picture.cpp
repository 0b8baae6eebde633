// The picture file reader on arbitrary text; what it accepts is turned into the game's images
// and drawn, as start-up and the screens do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/images.h"
#include "display/screen.h"
#include "fuzz_checks.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_picture_text(text);
    if (!parsed) return 0;
    load_pictures(*parsed);
    for (const ImageBuffer& image : pictures.cell_image) {
        put_image(100, 100, image, PutMode::Pset);
        put_image(600, 440, image, PutMode::Xor);
    }
    put_image(200, 20, pictures.logo_image, PutMode::Pset);
    return 0;
}
