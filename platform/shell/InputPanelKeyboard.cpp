/*
 * Turns the input panel's keyboard into plain data: key rectangles, the character a key sends and
 * the text it shows. The board is described as rows of cells in half-key units, which Layout
 * scales to a client area; KeyAt then hit-tests the rectangles it is given. Shift is applied to a
 * letter in Typed alone, and Label builds on that, so a caption follows the same rule as the
 * character sent.
 */
#include "shell/InputPanelKeyboard.h"

#include <map>
#include <string_view>

#include "shell/HangulComposer.h"

namespace ce {

namespace {

// Rows of the board in half-key units: 20 across, five rows.
constexpr int kHalves = 20;
constexpr int kRows = 5;

struct Cell {
    int kind;
    char key;
    int halves;
};

void AddRow(std::vector<Cell>& row, std::string_view keys) {
    for (char c : keys) {
        row.push_back(Cell{SIPKEY_CHAR, c, 2});
    }
}

std::vector<std::vector<Cell>> Rows() {
    std::vector<std::vector<Cell>> rows(kRows);
    AddRow(rows[0], "1234567890");
    AddRow(rows[1], "qwertyuiop");
    // A negative kind is a gap: it takes up width but yields no key. Here 1 + 9 * 2 = 19 halves,
    // which leaves one free on the right and centres the nine letters.
    rows[2].push_back(Cell{-1, 0, 1});
    AddRow(rows[2], "asdfghjkl");
    rows[3].push_back(Cell{SIPKEY_SHIFT, 0, 3});
    AddRow(rows[3], "zxcvbnm");
    rows[3].push_back(Cell{SIPKEY_BACK, 0, 3});
    rows[4] = {Cell{SIPKEY_MODE, 0, 4}, Cell{SIPKEY_SPACE, 0, 12}, Cell{SIPKEY_ENTER, 0, 4}};
    return rows;
}

bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Labels are what libhangul composes for the key alone, so a key always shows what it types.
const std::u16string& JamoOf(char typed) {
    // References into a std::map survive later insertions, so the one returned stays valid as more
    // labels are cached.
    static std::map<char, std::u16string> cache;
    auto it = cache.find(typed);
    if (it == cache.end()) {
        it = cache.emplace(typed, HangulComposer::Jamo(typed)).first;
    }
    return it->second;
}

} // namespace

std::vector<InputPanelKey> InputPanelKeyboard::Layout(const RECT& client) {
    std::vector<InputPanelKey> keys;
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    std::vector<std::vector<Cell>> rows = Rows();
    for (int r = 0; r < kRows; ++r) {
        // Multiplying before dividing makes neighbouring rows share an edge and spreads the
        // rounding: a height of 82 gives edges at 0, 16, 32, 49, 65 and 82. The columns work the
        // same way.
        int top = client.top + height * r / kRows;
        int bottom = client.top + height * (r + 1) / kRows;
        int at = 0;
        for (const Cell& cell : rows[static_cast<std::size_t>(r)]) {
            int left = client.left + width * at / kHalves;
            at += cell.halves;
            int right = client.left + width * at / kHalves;
            if (cell.kind >= 0) {
                keys.push_back(InputPanelKey{cell.kind, cell.key, RECT{left, top, right, bottom}});
            }
        }
    }
    return keys;
}

int InputPanelKeyboard::KeyAt(const std::vector<InputPanelKey>& keys, POINT point) {
    // PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to one
    // key only.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (PtInRect(&keys[i].rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

char InputPanelKeyboard::Typed(const InputPanelKey& key, bool shift) {
    if (shift && IsLetter(key.key)) {
        return static_cast<char>(key.key - 'a' + 'A');
    }
    return key.key;
}

std::u16string InputPanelKeyboard::Label(const InputPanelKey& key, bool hangul, bool shift) {
    switch (key.kind) {
    case SIPKEY_CHAR: {
        char typed = Typed(key, shift);
        // Tests the unshifted key, because IsLetter rejects the capital that Typed may have
        // returned.
        if (hangul && IsLetter(key.key)) {
            return JamoOf(typed);
        }
        return std::u16string(1, static_cast<char16_t>(typed));
    }
    case SIPKEY_SHIFT:
        return u"⇧";
    case SIPKEY_MODE:
        return u"한/영";
    case SIPKEY_SPACE:
        return u"␣";
    case SIPKEY_BACK:
        return u"←";
    case SIPKEY_ENTER:
        return u"⏎";
    default:
        return std::u16string();
    }
}

std::u16string InputPanelKeyboard::Name(const InputPanelKey& key, bool hangul, bool shift) {
    switch (key.kind) {
    case SIPKEY_SHIFT:
        return u"시프트";
    case SIPKEY_SPACE:
        return u"스페이스";
    case SIPKEY_BACK:
        return u"백스페이스";
    case SIPKEY_ENTER:
        return u"엔터";
    default:
        return Label(key, hangul, shift);
    }
}

} // namespace ce
