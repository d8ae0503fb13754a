// Icon IDR_MAINFRAME: an envelope with a stamp, 32 x 32 and 16 x 16 in the 16 Windows colours.
#include <array>

#include "Windows.h"
#include "res/resource.h"
#include "user/Resources.h"

namespace {

// Pixels not drawn; no other pixel of the icon uses this colour.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// Maps one letter of the drawings below to its colour. It is constexpr so that Decode can run at
// compile time.
constexpr COLORREF ColourOf(char c) {
    switch (c) {
    case 'K':
        return RGB(0, 0, 0);
    case 'N':
        return RGB(0, 0, 128);
    case 'G':
        return RGB(128, 128, 128);
    case 'S':
        return RGB(192, 192, 192);
    case 'W':
        return RGB(255, 255, 255);
    case 'R':
        return RGB(255, 0, 0);
    case 'Y':
        return RGB(255, 255, 0);
    // Takes '.' and also any letter not listed above, so a mistyped letter shows as a hole in the
    // icon, not as a build error.
    default:
        return kTransparent;
    }
}

// Turns N strings into N * N pixels, row by row from the top. N comes from the number of rows and
// is also the width, so only square drawings work and each string needs N characters. A string one
// short gets a transparent last pixel from its terminating zero; a still shorter one fails to
// compile, as the read leaves the literal.
template <int N> constexpr std::array<COLORREF, N * N> Decode(const char* const (&rows)[N]) {
    std::array<COLORREF, N * N> pixels{};
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // In the large drawing, row 6 column 1 is 'N', so pixel 6 * 32 + 1 = 193 is navy.
            pixels[y * N + x] = ColourOf(rows[y][x]);
        }
    }
    return pixels;
}

// K black, N navy, G grey, S silver, W white, R red, Y yellow, '.' transparent.
// clang-format off
constexpr const char* kLargeRows[32] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN.",
    ".NNSSSSSSSSSSSSSSSSSSSSSSSSSSNNG",
    ".NWNSSSSSSSSSSSSSSSSSSSSSSSSNWNG",
    ".NWWNNSSSSSSSSSSSSSSSSSSSSNNWWNG",
    ".NWWWWNSSSSSSSSSSSSSSSSSSNWWWWNG",
    ".NWWWWWNSSSSSSSSSSSSSSSSNWWWWWNG",
    ".NWWWWWWNNSSSSSSSSSSSSNNWWWWWWNG",
    ".NWWWWWWWWNSSSSSSSSSSNWWWWWWWWNG",
    ".NWWWWWWWWWNSSSSSSSSNWWWWWWWWWNG",
    ".NWWWWWWWWWWNNSSSSNNWWWWWWWWWWNG",
    ".NWWWWWWWWWWWWNSSNWWWWWWWWWWWWNG",
    ".NWWWWWWWWWWWWWNNWWWWWWWWWWWWWNG",
    ".NWWWWWWWWWWWWWWWWWWWWRRRRRRRWNG",
    ".NWWWWWWWWWWWWWWWWWWWWRYYYYYRWNG",
    ".NWWWKKKKKKKKKKKKWWWWWRYRRRYRWNG",
    ".NWWWWWWWWWWWWWWWWWWWWRYRRRYRWNG",
    ".NWWWKKKKKKKKKWWWWWWWWRYRRRYRWNG",
    ".NWWWWWWWWWWWWWWWWWWWWRYYYYYRWNG",
    ".NWWWWWWWWWWWWWWWWWWWWRRRRRRRWNG",
    ".NWWWWWWWWWWWWWWWWWWWWWWWWWWWWNG",
    ".NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNG",
    "..GGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "................................",
    "................................",
    "................................",
    "................................",
};
// Drawn separately, not scaled from the large one: the stamp is 4 x 4 pixels here against 7 x 7
// there, and the envelope starts at column 0.
constexpr const char* kSmallRows[16] = {
    "................",
    "................",
    "................",
    "NNNNNNNNNNNNNNN.",
    "NNSSSSSSSSSSSNNG",
    "NWNSSSSSSSSSNWNG",
    "NWWNSSSSSSSNWWNG",
    "NWWWNNSSSNNWWWNG",
    "NWWWWWNSNWWWWWNG",
    "NWWWWWWNWWRRRRNG",
    "NWWWWWWWWWRYYRNG",
    "NWKKKKKWWWRYYRNG",
    "NWWWWWWWWWRRRRNG",
    "NNNNNNNNNNNNNNNG",
    ".GGGGGGGGGGGGGGG",
    "................",
};
// clang-format on

constexpr auto kLarge = Decode(kLargeRows);
// Both pixel arrays are constants with static storage, so they are ready before the registrar
// below runs and the pointers it passes on stay valid.
constexpr auto kSmall = Decode(kSmallRows);

// Its constructor registers both sizes under one icon id during static initialisation, each with
// its width, height, pixels and the colour to leave out.
struct MainFrameIconRegistrar {
    MainFrameIconRegistrar() {
        ce::RegisterIconResource(IDR_MAINFRAME, {{32, 32, kLarge.data(), kTransparent},
                                                 {16, 16, kSmall.data(), kTransparent}});
    }
} registrar;

} // namespace
