/*
 * Converts stored colours and fonts to Qt's types. Colours with the top bit set are looked up in
 * the application palette at each call, so a conversion follows the palette of that moment; others
 * are split into their bytes.
 */
#include "platform/ui/qt/grid_style.h"

#include <QGuiApplication>
#include <QPalette>

namespace korva::ui::qt {

namespace {

QPalette::ColorRole system_role(Color c) {
    switch (c) {
        case colors::window:
            return QPalette::Base;
        case colors::window_text:
            return QPalette::Text;
        case colors::highlight:
            return QPalette::Highlight;
        case colors::highlight_text:
            return QPalette::HighlightedText;
        case colors::gray_text:
            return QPalette::PlaceholderText;
        case colors::info_bk:
            return QPalette::ToolTipBase;
        default:
            // System colours without a case of their own take the button colour.
            return QPalette::Button;
    }
}

}  // namespace

QColor to_qcolor(Color c) {
    if (c & 0x80000000u) return QGuiApplication::palette().color(system_role(c));
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QFont to_qfont(const Font& f) {
    QFont q(QString::fromStdString(f.name));
    // Qt accepts only point sizes above zero, so others become 8.
    q.setPointSize(f.size > 0 ? f.size : 8);
    q.setBold(f.style & fs_bold);
    q.setItalic(f.style & fs_italic);
    q.setUnderline(f.style & fs_underline);
    q.setStrikeOut(f.style & fs_strike_out);
    return q;
}

}  // namespace korva::ui::qt
