#include "files/preferences_file.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include "files/paths.h"

namespace korvane {

namespace {

constexpr int kFieldWidth = 14;
// Longer than any value of a 16-bit field: such a word is not one of ours.
constexpr std::size_t kLongestNumber = 12;

bool is_separator(int ch) { return ch == ' ' || ch == ',' || ch == '\r' || ch == '\n' || ch == '\t'; }

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool same_name_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The next number of the file, skipping the separators before it; nothing at the end of the
// file or when the word there is not a whole decimal number that fits.
std::optional<int> read_number(std::istream& in) {
    int ch = in.get();
    while (ch != EOF && is_separator(ch)) ch = in.get();
    if (ch == EOF) return std::nullopt;
    std::string word;
    while (ch != EOF && !is_separator(ch)) {
        if (word.size() == kLongestNumber) return std::nullopt;
        word += static_cast<char>(ch);
        ch = in.get();
    }
    int value = 0;
    const char* last = word.data() + word.size();
    const auto [end, ec] = std::from_chars(word.data(), last, value);
    if (ec != std::errc{} || end != last) return std::nullopt;
    return value;
}

std::optional<Preferences> read_preferences(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<int, 4> values{};
    for (int& value : values) {
        const auto number = read_number(in);
        if (!number) return std::nullopt;
        value = *number;
    }
    const Preferences read{values[0], values[1], values[2], values[3]};
    if (!preferences_in_range(read)) return std::nullopt;
    return read;
}

void append_value(std::string& text, int value, bool padded) {
    const std::size_t start = text.size();
    text += value < 0 ? '-' : ' ';
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    text += std::to_string(magnitude);
    text += ' ';
    if (padded && text.size() - start < kFieldWidth) text.append(kFieldWidth - (text.size() - start), ' ');
}

// Writes the whole text to the file and makes sure it reached the disk.
bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
#if __has_include(<unistd.h>)
    ok = ok && ::fsync(::fileno(file)) == 0;
#endif
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

bool preferences_in_range(const Preferences& values) {
    auto flag = [](int value) { return value == 0 || value == 1; };
    return flag(values.diagonal_move) && flag(values.ask_save_change) && flag(values.undo_redo_enabled) &&
           values.piece_colour >= 1 && values.piece_colour <= 6;
}

std::filesystem::path preferences_file_path() {
    const std::filesystem::path exact = game_paths.game_folder / kPreferencesFileName;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    // Of several spellings, the first in name order, so that reading and saving always agree.
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(game_paths.game_folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& candidate = it->path();
        if (!same_name_any_case(candidate.filename().string(), kPreferencesFileName)) continue;
        if (!found || candidate.filename() < found->filename()) found = candidate;
    }
    return found ? *found : exact;
}

std::string preferences_file_text(const Preferences& values) {
    std::string text;
    append_value(text, values.diagonal_move, true);
    append_value(text, values.ask_save_change, true);
    append_value(text, values.undo_redo_enabled, true);
    append_value(text, values.piece_colour, false);
    text += "\r\n";
    return text;
}

void load_preferences() {
    preferences = read_preferences(preferences_file_path()).value_or(kDefaultPreferences);
}

bool save_preferences(const Preferences& values) {
    const std::filesystem::path target = preferences_file_path();
    const std::filesystem::path temp = game_paths.game_folder / kPreferencesTempName;
    std::error_code ec;
    if (!write_file(temp, preferences_file_text(values))) {
        // Only a file of our own is cleared away: a directory of that name is somebody else's.
        if (std::filesystem::is_regular_file(temp, ec)) std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace korvane
