#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/keys.h"

namespace korvane {
namespace {

TEST(Keys, AltLettersFollowTheKeyboardRows) {
    struct Case { char letter; int scan_code; };
    for (const Case& c : {Case{'q', 16}, Case{'p', 25}, Case{'a', 30}, Case{'l', 38}, Case{'z', 44}, Case{'m', 50},
                          Case{'K', 37}, Case{'X', 45}}) {
        EXPECT_EQ(keys::alt_letter(c.letter), c.scan_code) << c.letter;
        EXPECT_EQ(keys::letter_of_alt(c.scan_code), c.letter >= 'a' ? c.letter - 'a' + 'A' : c.letter) << c.letter;
    }
    EXPECT_EQ(keys::alt_letter('1'), 0);
    for (const int between : {15, 26, 29, 39, 43, 51}) EXPECT_EQ(keys::letter_of_alt(between), 0) << between;
}

TEST(Keys, ScriptsNameTheSameKeys) {
    using keys::extended;
    const std::map<std::string, std::string> cases = {
        {"Enter", std::string(1, keys::kEnter)}, {"Esc", std::string(1, keys::kEscape)},
        {"Backspace", std::string(1, keys::kBackspace)}, {"Tab", std::string(1, keys::kTab)},
        {"Up", extended(keys::kUp)}, {"Down", extended(keys::kDown)}, {"Left", extended(keys::kLeft)},
        {"Right", extended(keys::kRight)}, {"Home", extended(keys::kHome)}, {"End", extended(keys::kEnd)},
        {"PgUp", extended(keys::kPageUp)}, {"PgDn", extended(keys::kPageDown)}, {"Ins", extended(keys::kInsert)},
        {"Del", extended(keys::kDelete)}, {"F1", extended(keys::kF1)}, {"F10", extended(keys::kF10)},
        {"F11", extended(keys::kF11)}, {"F12", extended(keys::kF12)}, {"Alt+1", extended(keys::kAlt1)},
        {"Alt+0", extended(keys::kAlt0)}, {"Alt+K", extended(keys::alt_letter('k'))}, {"Ctrl+C", std::string(1, keys::kCtrlC)},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(platform::script_key(name), key) << name;
}

// The browser's key mapping is JavaScript inside the web back end; it must hand the game the
// same codes as the other back ends.
std::string web_platform_source() {
    std::ifstream in(std::string(KORVANE_TEST_DATA_DIR) + "/../src/platform/web/web_platform.cpp");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Keys, TheBrowserMapsKeysToTheSameCodes) {
    const std::string js = web_platform_source();
    ASSERT_FALSE(js.empty());

    std::smatch block;
    ASSERT_TRUE(std::regex_search(js, block, std::regex(R"(const cursor_keys = \{([^}]*)\})")));
    std::map<std::string, int> cursor;
    const std::string entries = block[1];
    const std::regex entry(R"((\w+): (\d+))");
    for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator(); ++it)
        cursor[(*it)[1]] = std::stoi((*it)[2]);
    std::map<std::string, int> want = {
        {"Home", keys::kHome}, {"ArrowUp", keys::kUp}, {"PageUp", keys::kPageUp}, {"ArrowLeft", keys::kLeft},
        {"ArrowRight", keys::kRight}, {"End", keys::kEnd}, {"ArrowDown", keys::kDown}, {"PageDown", keys::kPageDown},
        {"Insert", keys::kInsert}, {"Delete", keys::kDelete}, {"F11", keys::kF11}, {"F12", keys::kF12},
    };
    for (int f = 1; f <= 10; ++f) want["F" + std::to_string(f)] = keys::kF1 + f - 1;
    EXPECT_EQ(cursor, want);

    std::string rows;
    for (const keys::LetterRow& row : keys::kLetterRows)
        rows += (rows.empty() ? "" : ", ") + std::string("['") + std::string(row.letters) + "', " +
                std::to_string(row.first_scan_code) + "]";
    EXPECT_NE(js.find("const rows = [" + rows + "];"), std::string::npos) << rows;

    const auto has = [&](const std::string& text) { return js.find(text) != std::string::npos; };
    EXPECT_TRUE(has("case 'Enter': return " + std::to_string(keys::kEnter) + ";"));
    EXPECT_TRUE(has("case 'Escape': return " + std::to_string(keys::kEscape) + ";"));
    EXPECT_TRUE(has("case 'Backspace': return " + std::to_string(keys::kBackspace) + ";"));
    EXPECT_TRUE(has("case 'Tab': return e.shiftKey ? extended(" + std::to_string(keys::kBackTab) + ") : " +
                    std::to_string(keys::kTab) + ";"));
    EXPECT_TRUE(has("digit[1] === '0' ? " + std::to_string(keys::kAlt0) + " : " + std::to_string(keys::kAlt1 - 1) +
                    " + Number(digit[1])"));
    EXPECT_TRUE(has("key !== " + std::to_string(keys::kCtrlC)));
}

}  // namespace
}  // namespace korvane
