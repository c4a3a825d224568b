#pragma once
// Plain values shared by the controls: colours, fonts, keys, shortcuts, modal results.
#include <cstdint>
#include <string>
#include <string_view>

namespace korva::ui {

// Colours as the original stored them: 0x00BBGGRR, system colours with the high bit set.
using Color = uint32_t;
namespace colors {
inline constexpr Color black = 0x000000, maroon = 0x000080, green = 0x008000, olive = 0x008080,
                       navy = 0x800000, purple = 0x800080, teal = 0x808000, gray = 0x808080,
                       silver = 0xC0C0C0, red = 0x0000FF, lime = 0x00FF00, yellow = 0x00FFFF,
                       blue = 0xFF0000, fuchsia = 0xFF00FF, aqua = 0xFFFF00, white = 0xFFFFFF;
inline constexpr Color btn_face = 0x8000000F, window = 0x80000005, window_text = 0x80000008,
                       gray_text = 0x80000011, highlight = 0x8000000D, highlight_text = 0x8000000E,
                       info_bk = 0x80000018;
}  // namespace colors

enum FontStyle : uint8_t { fs_bold = 1, fs_italic = 2, fs_underline = 4, fs_strike_out = 8 };

struct Font {
    std::string name = "Tahoma";
    int size = 8;
    uint8_t style = 0;  // FontStyle bits
    Color color = colors::window_text;
    bool operator==(const Font&) const = default;
};

// A control's place in its parent: left and top edges, width and height.
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return left == 0 && top == 0 && width == 0 && height == 0; }
};

enum class Alignment { Left, Right, Center };
enum class TextLayout { Top, Center, Bottom };
enum class Align { None, Top, Bottom, Left, Right, Client };

// Modifier keys held with a key.
enum Shift : uint8_t { ss_none = 0, ss_shift = 1, ss_alt = 2, ss_ctrl = 4 };
using ShiftState = uint8_t;

// Virtual key codes as the original used them.
namespace keys {
inline constexpr int back = 8, tab = 9, enter = 13, shift = 16, control = 17, menu = 18,
                     escape = 27, space = 32, prior = 33, next = 34, end = 35, home = 36, left = 37,
                     up = 38, right = 39, down = 40, insert = 45, del = 46, f1 = 112, f2 = 113,
                     f3 = 114, f4 = 115, f5 = 116, f6 = 117, f7 = 118, f8 = 119, f9 = 120,
                     f10 = 121, f11 = 122, f12 = 123;
}  // namespace keys

// A menu shortcut: the key code with modifier bits, as the original encoded it.
using ShortCut = uint16_t;
inline constexpr ShortCut sc_shift = 0x2000, sc_ctrl = 0x4000, sc_alt = 0x8000;
ShortCut make_shortcut(int key, ShiftState shift);
// "Ctrl+S", "Esc", "Alt+Enter", "Ctrl+Del", "F3", "Ins"; 0 for text that names no key.
ShortCut text_to_shortcut(std::string_view text);
std::string shortcut_to_text(ShortCut sc);

// The character after a single '&' of a caption, upper case; 0 when none ("&&" is a literal &).
char32_t accelerator_of(std::string_view caption);
// A caption as drawn: without its accelerator marks ("&&" stays one "&").
std::string without_accelerator(std::string_view caption);

enum class ModalResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10
};

enum class CheckState { Unchecked, Checked, Grayed };

}  // namespace korva::ui
