// Glyph tables of the terminal: the shapes of the box and shading bytes, their ASCII and
// line-drawing stand-ins, and the reverse look-up of typed characters.
#include "console/terminal/glyphs.h"

#include <langinfo.h>
#include <strings.h>
#include <wchar.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace norvalix::terminal {
namespace {

// What a box, shading or block byte looks like, for terminals that cannot show its glyph.
enum class Shape : std::uint8_t {
    none, hline, double_hline, vline, double_vline, ulcorner, urcorner, llcorner, lrcorner,
    double_corner, ltee, rtee, ttee, btee, plus, light_shade, medium_shade, dark_shade, block,
};

constexpr std::array<Shape, 256> make_shapes() {
    using S = Shape;
    std::array<Shape, 256> s{};
    // The double box (205, 186 and the four double corners) stays apart from the single one;
    // the mixed joints take the shape of their single stroke.
    constexpr std::pair<int, Shape> table[] = {
        {176, S::light_shade}, {177, S::medium_shade}, {178, S::dark_shade},
        {179, S::vline},    {180, S::rtee},     {181, S::rtee},     {182, S::rtee},
        {183, S::urcorner}, {184, S::urcorner}, {185, S::rtee},     {186, S::double_vline},
        {187, S::double_corner}, {188, S::double_corner}, {189, S::lrcorner},
        {190, S::lrcorner}, {191, S::urcorner}, {192, S::llcorner}, {193, S::btee},
        {194, S::ttee},     {195, S::ltee},     {196, S::hline},    {197, S::plus},
        {198, S::ltee},     {199, S::ltee},     {200, S::double_corner},
        {201, S::double_corner}, {202, S::btee}, {203, S::ttee},    {204, S::ltee},
        {205, S::double_hline}, {206, S::plus}, {207, S::btee},     {208, S::btee},
        {209, S::ttee},     {210, S::ttee},     {211, S::llcorner}, {212, S::llcorner},
        {213, S::ulcorner}, {214, S::ulcorner}, {215, S::plus},     {216, S::plus},
        {217, S::lrcorner}, {218, S::ulcorner}, {219, S::block},    {220, S::block},
        {221, S::block},    {222, S::block},    {223, S::block},    {254, S::block},
    };
    for (const auto& [byte, shape] : table) s[static_cast<std::size_t>(byte)] = shape;
    return s;
}
constexpr std::array<Shape, 256> shapes = make_shapes();

char ascii_for_shape(Shape shape) {
    switch (shape) {
        case Shape::none: break;
        case Shape::hline: return '-';
        case Shape::double_hline: return '=';
        case Shape::vline: return '|';
        case Shape::double_vline: return 'H';
        case Shape::light_shade: return '.';
        case Shape::medium_shade: return ':';
        case Shape::dark_shade: return '%';
        case Shape::block: return '#';
        case Shape::double_corner: return '#';
        case Shape::ulcorner: case Shape::urcorner: case Shape::llcorner: case Shape::lrcorner:
        case Shape::ltee: case Shape::rtee: case Shape::ttee: case Shape::btee:
        case Shape::plus: return '+';
    }
    return '?';
}

// The nearest plain ASCII character of every byte's glyph: the base letter of an accented one,
// an arrow as < > ^ v, a symbol without a likeness as '*'.
std::array<char, 256> make_ascii_substitutes() {
    // Bytes 0 to 31, 128 to 175 and 224 to 255; 176 to 223 are the shapes above.
    constexpr std::string_view controls = " oo*****#o#*****><|!PS-|^v><L-^v";
    constexpr std::string_view accented = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>";
    constexpr std::string_view greek = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
    static_assert(controls.size() == 32 && accented.size() == 48 && greek.size() == 32);
    std::array<char, 256> a{};
    for (std::size_t i = 0; i < 32; ++i) a[i] = controls[i];
    for (std::size_t i = 32; i < 127; ++i) a[i] = static_cast<char>(i);
    a[127] = '^';
    for (std::size_t i = 0; i < 48; ++i) a[128 + i] = accented[i];
    for (std::size_t i = 176; i < 224; ++i) a[i] = ascii_for_shape(shapes[i]);
    for (std::size_t i = 0; i < 32; ++i) a[224 + i] = greek[i];
    a[254] = ascii_for_shape(shapes[254]);
    return a;
}
const std::array<char, 256> ascii_substitutes = make_ascii_substitutes();

// The name of a shape in the terminal's line-drawing set (its acsc string pairs each name with
// what the terminal draws it by); 0 for the double lines, which have no line-drawing form and
// always take their ASCII stand-ins.
char line_drawing_name(Shape shape) {
    switch (shape) {
        case Shape::none: case Shape::double_hline: case Shape::double_vline:
        case Shape::double_corner: return 0;
        case Shape::hline: return 'q';
        case Shape::vline: return 'x';
        case Shape::ulcorner: return 'l';
        case Shape::urcorner: return 'k';
        case Shape::llcorner: return 'm';
        case Shape::lrcorner: return 'j';
        case Shape::ltee: return 't';
        case Shape::rtee: return 'u';
        case Shape::ttee: return 'w';
        case Shape::btee: return 'v';
        case Shape::plus: return 'n';
        case Shape::light_shade: return 'h';
        case Shape::medium_shade: return 'a';
        case Shape::dark_shade: case Shape::block: return '0';
    }
    return 0;
}

// What the terminal is sent, in its line-drawing set, for the character `name`; 0 when its
// set lacks it (the ASCII stand-in keeps the shape apart then, where a look-alike would merge
// the shades).
char in_line_drawing_set(const char* acsc, char name) {
    if (acsc == nullptr || name == 0) return 0;
    for (const char* pair = acsc; pair[0] != '\0' && pair[1] != '\0'; pair += 2) {
        if (pair[0] == name) return pair[1];
    }
    return 0;
}

std::array<std::pair<char32_t, unsigned char>, 256> make_reverse_glyphs() {
    std::array<std::pair<char32_t, unsigned char>, 256> r{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t cp = cp437_code_point(byte);
        // 0 and 32 share the blank; only glyphs outside ASCII are worth a look-up.
        r[byte] = {cp >= 0x80 ? cp : char32_t{0}, byte};
    }
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

GlyphTable make_glyphs(bool utf8, const char* acsc) {
    GlyphTable glyphs{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        Glyph& glyph = glyphs[byte];
        const auto cp = static_cast<wchar_t>(cp437_code_point(byte));
        if (utf8 && wcwidth(cp) == 1) {
            glyph.text = cp437_utf8(byte);
        } else if (b >= 32 && b < 127) {
            glyph.text = std::string(1, static_cast<char>(b));
        } else if (const char drawn = utf8 ? 0 : in_line_drawing_set(acsc, line_drawing_name(shapes[byte]));
                   drawn != 0) {
            glyph.text = std::string(1, drawn);
            glyph.line_drawing = true;
        } else {
            glyph.text = std::string(1, ascii_substitutes[byte]);
        }
    }
    return glyphs;
}

unsigned char cp437_byte_for(char32_t typed) {
    static const auto reverse = make_reverse_glyphs();
    const auto it = std::lower_bound(reverse.begin(), reverse.end(),
                                     std::pair<char32_t, unsigned char>{typed, 0});
    return it != reverse.end() && it->first == typed ? it->second : 0;
}

char ascii_substitute(unsigned char byte) { return ascii_substitutes[byte]; }

}  // namespace norvalix::terminal
