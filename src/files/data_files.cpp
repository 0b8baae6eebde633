#include "files/data_files.h"

#include "files/paths.h"

namespace korvane {

std::optional<PictureData> read_picture_file(const std::filesystem::path& path) {
    const FileText file = read_file_capped(path, kPictureFileCap);
    if (!file.text) return std::nullopt;
    return parse_picture_text(*file.text);
}

std::optional<std::string> read_help_file(std::string_view name) {
    const auto path = find_data_file(name);
    if (!path) return std::nullopt;
    return read_file_capped(*path, kHelpFileCap).text;
}

}  // namespace korvane
