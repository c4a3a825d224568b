/*
 * Converts the toolkit's captions, fonts, colours and alignments to Qt's, and Qt's keys and
 * modifiers back to the toolkit's codes. The functions share no mutable state and do not call one
 * another, so they can be used in any order. Input with no counterpart gets a fixed fallback: an
 * unlisted face keeps its own name, a system colour gives no colour and an unmapped key gives 0.
 */
#include "platform/ui/qt/qt_style.h"

namespace korva::ui::qt {

// "&Abrir && sair" comes out as "Abrir & sair". A single mark is dropped wherever it stands, even
// as the last character, where the bounds test keeps the look-ahead inside the string.
QString plain_caption(const std::string& caption) {
    QString out;
    QString in = qstr(caption);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '&') {
            out += in[i];
        } else if (i + 1 < in.size() && in[i + 1] == '&') {
            out += '&';  // "&&" is a literal ampersand
            ++i;
        }
    }
    return out;
}

namespace {

// The Windows faces the screens name, and the metric-compatible faces (fonts-liberation)
// that stand in where they are not installed: the original's widths, and a fixed pitch where
// text lines up in columns.
struct Substitute {
    const char* face;
    const char* instead;
    QFont::StyleHint hint;
};
// The faces differ from one another even without regard to case, so at most one row applies to a
// font.
constexpr Substitute kSubstitutes[] = {
    {"Tahoma", "Liberation Sans", QFont::SansSerif},
    {"MS Sans Serif", "Liberation Sans", QFont::SansSerif},
    {"Microsoft Sans Serif", "Liberation Sans", QFont::SansSerif},
    {"Arial", "Liberation Sans", QFont::SansSerif},
    {"Verdana", "Liberation Sans", QFont::SansSerif},
    {"Times New Roman", "Liberation Serif", QFont::Serif},
    {"Courier New", "Liberation Mono", QFont::Monospace},
    {"Lucida Console", "Liberation Mono", QFont::Monospace},
};

}  // namespace

QFont to_qfont(const Font& font) {
    QFont f(qstr(font.name));
    for (const Substitute& s : kSubstitutes)
        if (QString::compare(qstr(font.name), s.face, Qt::CaseInsensitive) == 0) {
            // The named face stays first in the list, so it is still used where it is installed.
            f.setFamilies({qstr(font.name), s.instead});
            f.setStyleHint(s.hint);
        }
    // Qt refuses a point size of zero or less, so such a size becomes 8.
    f.setPointSize(font.size > 0 ? font.size : 8);
    f.setBold(font.style & fs_bold);
    f.setItalic(font.style & fs_italic);
    f.setUnderline(font.style & fs_underline);
    f.setStrikeOut(font.style & fs_strike_out);
    return f;
}

// The top bit marks a system colour. Otherwise red is the lowest byte and blue the third:
// 0x00804020 gives red 32, green 64 and blue 128.
std::optional<QColor> to_qcolor(Color c) {
    if (c & 0x80000000u) return std::nullopt;
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

Qt::Alignment to_qalignment(Alignment a, TextLayout layout) {
    Qt::Alignment h = a == Alignment::Right    ? Qt::AlignRight
                      : a == Alignment::Center ? Qt::AlignHCenter
                                               : Qt::AlignLeft;
    Qt::Alignment v = layout == TextLayout::Top      ? Qt::AlignTop
                      : layout == TextLayout::Bottom ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
    return h | v;
}

// Letters give their capital's ASCII code whatever the shift state, so Key_C is 67. The range
// tests rely on the keys of each range being consecutive, in Qt and from keys::f1 on.
int to_key_code(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return keys::f1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return keys::enter;
        case Qt::Key_Escape:
            return keys::escape;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; here it is Tab again, and to_shift tells the
        // two apart.
        case Qt::Key_Backtab:
            return keys::tab;
        case Qt::Key_Backspace:
            return keys::back;
        case Qt::Key_Space:
            return keys::space;
        case Qt::Key_PageUp:
            return keys::prior;
        case Qt::Key_PageDown:
            return keys::next;
        case Qt::Key_End:
            return keys::end;
        case Qt::Key_Home:
            return keys::home;
        case Qt::Key_Left:
            return keys::left;
        case Qt::Key_Up:
            return keys::up;
        case Qt::Key_Right:
            return keys::right;
        case Qt::Key_Down:
            return keys::down;
        case Qt::Key_Insert:
            return keys::insert;
        case Qt::Key_Delete:
            return keys::del;
        default:
            return 0;
    }
}

// Other modifiers, such as Meta or the keypad flag, are dropped.
ShiftState to_shift(Qt::KeyboardModifiers m) {
    ShiftState s = ss_none;
    if (m & Qt::ShiftModifier) s |= ss_shift;
    if (m & Qt::ControlModifier) s |= ss_ctrl;
    if (m & Qt::AltModifier) s |= ss_alt;
    return s;
}

}  // namespace korva::ui::qt
