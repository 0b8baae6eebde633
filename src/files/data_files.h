// The two data files the game reads at run time besides its own folder's: the picture file
// KORVANE.PIC and the help file KORVANE.HLX, looked up with find_data_file and read by the
// rules of read_file_capped, each with its own size cap.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "display/images.h"

namespace korvane {

inline constexpr std::string_view kPictureFileName = "KORVANE.PIC";

// The picture file at `path`, read and checked; nothing when it is not a regular file of at
// most kPictureFileCap bytes or its text is not a picture file (parse_picture_text). Start-up
// stops with "Can't find KORVANE.PIC file." either way.
std::optional<PictureData> read_picture_file(const std::filesystem::path& path);

// The bytes of the help file named `name`, found with find_data_file; nothing when there is no
// such regular file of at most kHelpFileCap bytes (the viewer shows its file error).
std::optional<std::string> read_help_file(std::string_view name);

}  // namespace korvane
