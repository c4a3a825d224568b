/*
 * Draws a caption as three offset copies, highlight, shadow and face, returned as a list of
 * passes. DrawCaption serves both painting and measuring: Paint measures first to place the text
 * vertically, and AdjustBounds measures to fit the label to text plus depths. Setters that change
 * the size call AdjustBounds, which does nothing unless auto_size is on.
 */
#include "frame/controls/label_3d.h"

#include <algorithm>
#include <utility>

#include "platform/core/text.h"
#include "platform/ui/application.h"

namespace korva::frame {

namespace {

// The caption as drawn: "&&" is one ampersand, a single "&" marks the accelerator.
std::string without_prefix(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Skips the mark and copies the next character unseen, so the second "&" of a pair
        // survives: "A&&B&C" gives "A&BC". A lone "&" at the end is dropped.
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        else if (s[i] == '&')
            continue;
        out += s[i];
    }
    return out;
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Yields at least one line: an empty text gives one empty line, and a final line break adds
    // one.
    for (;;) {
        size_t e = s.find('\n', start);
        std::string line = s.substr(start, e == std::string::npos ? e : e - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (e == std::string::npos) break;
        start = e + 1;
    }
    return lines;
}

}  // namespace

TLabel3D::TLabel3D(ui::Component* owner) : Label(owner) {
    font().color = 0x808080;  // grey (128, 128, 128)
    transparent = false;      // opaque
}

void TLabel3D::SetStyle(TLabelStyle s) {
    if (s == style_) return;
    // Raised and floating share the same colour order; any other change of style swaps highlight
    // and shadow. The depths are then reset, overriding values set through SetDepthHigh or
    // SetDepthShadow.
    bool raised_floating =
        (style_ == lsRaised && s == lsFloating) || (style_ == lsFloating && s == lsRaised);
    if (!raised_floating) std::swap(color_high_, color_shadow_);
    if (s == lsFloating) {
        depth_shadow_ = 5;
        depth_high_ = 0;
    } else {
        depth_shadow_ = 1;
        depth_high_ = 1;
    }
    style_ = s;
    AdjustBounds();
    invalidate();
}

void TLabel3D::SetColorHigh(ui::Color c) {
    if (c == color_high_) return;
    color_high_ = c;
    invalidate();
}

void TLabel3D::SetColorShadow(ui::Color c) {
    if (c == color_shadow_) return;
    color_shadow_ = c;
    invalidate();
}

void TLabel3D::SetDepthHigh(int d) {
    // Clamped before the comparison, so a negative depth on a label already at 0 changes nothing.
    d = std::max(d, 0);
    if (d == depth_high_) return;
    depth_high_ = d;
    AdjustBounds();
    invalidate();
}

void TLabel3D::SetDepthShadow(int d) {
    d = std::max(d, 0);
    if (d == depth_shadow_) return;
    depth_shadow_ = d;
    AdjustBounds();
    invalidate();
}

void TLabel3D::SetAutoSize(bool v) {
    if (v == auto_size) return;
    auto_size = v;
    AdjustBounds();
}

void TLabel3D::SetWordWrap(bool v) {
    if (v == word_wrap) return;
    word_wrap = v;
    AdjustBounds();
}

void TLabel3D::SetTransparent(bool v) {
    if (v == transparent) return;
    transparent = v;
    invalidate();
}

void TLabel3D::SetLayout(ui::TextLayout l) {
    if (l == layout) return;
    layout = l;
    invalidate();
}

void TLabel3D::SetShowAccelChar(bool v) {
    if (v == show_accel_char) return;
    show_accel_char = v;
    invalidate();
}

void TLabel3D::set_alignment(ui::Alignment a) {
    if (a == alignment()) return;
    Label::set_alignment(a);
    invalidate();
}

void TLabel3D::set_text(const std::string& s) {
    if (s == text_) return;
    Label::set_text(s);
    invalidate();
    // Runs after the base has stored the text, since the measuring reads text_.
    AdjustBounds();
}

void TLabel3D::set_enabled(bool v) {
    Label::set_enabled(v);
    invalidate();
}

std::string TLabel3D::shown_caption(bool measure) const {
    std::string s = core::utf8_substr(text_, 0, 255);
    // A caption that would show nothing is measured as one blank, so the label keeps a width.
    if (measure && (s.empty() || (show_accel_char && s == "&"))) s = " ";
    return show_accel_char ? without_prefix(s) : s;
}

// The extent of the text from r's top left corner: the widest line and the lines' height;
// with word wrap, lines break at blanks to fit r's width.
ui::Rect TLabel3D::measure_text(const std::string& text, ui::Rect r) const {
    ui::Application* app = application();
    auto width = [&](const std::string& s) { return app ? app->text_width(font(), s) : 0; };
    int line_height = app ? app->text_height(font()) : 0;
    std::vector<std::string> lines;
    for (const std::string& line : split_lines(text)) {
        if (!word_wrap) {
            lines.push_back(line);
            continue;
        }
        std::string current;
        for (const std::string& word : core::split(line, ' ')) {
            std::string tried = current.empty() ? word : current + " " + word;
            // Breaks only when the line already holds something, so a word wider than r stays
            // whole on its own line and the result can exceed r's width.
            if (!current.empty() && width(tried) > r.right - r.left) {
                lines.push_back(current);
                current = word;
            } else {
                current = tried;
            }
        }
        lines.push_back(current);
    }
    int w = 0;
    for (const std::string& line : lines)
        w = std::max(w, width(line));
    return {r.left, r.top, r.left + w, r.top + line_height * static_cast<int>(lines.size())};
}

// Leaves r at the face's rectangle. With depths 1 and 1 and a text of 40 by 12, measuring from (0,
// 0) puts the highlight at (0, 0), the shadow at (2, 2) and the face at (1, 1), so r ends at right
// 41, bottom 13. Floating depths, 0 and 5, put the face right over the highlight.
std::vector<TextPass> TLabel3D::DrawCaption(ui::Rect& r, bool measure) const {
    std::string text = shown_caption(measure);
    int both = depth_high_ + depth_shadow_;
    std::vector<TextPass> passes;
    auto draw = [&](ui::Color color) {
        if (measure) {
            ui::Rect m = measure_text(text, r);
            r.right = m.right;
            r.bottom = m.bottom;
        }
        passes.push_back({text, color, r});
    };
    // Keeps room for the offsets, so wrapped lines break early enough for the shadow copy to fit
    // the width.
    r.right -= both;
    r.bottom -= both;
    draw(color_high_);
    r = {r.left + both, r.top + both, r.right + both, r.bottom + both};
    draw(color_shadow_);
    r = {r.left - depth_shadow_, r.top - depth_shadow_, r.right - depth_shadow_,
         r.bottom - depth_shadow_};
    draw(enabled() ? font().color : ui::colors::gray_text);
    return passes;
}

std::vector<TextPass> TLabel3D::Paint() const {
    ui::Rect client{0, 0, width(), height()};
    if (layout != ui::TextLayout::Top) {
        // Measures on a copy, because DrawCaption moves and shrinks the rectangle it is given.
        ui::Rect m = client;
        DrawCaption(m, true);
        int shift = height() - m.bottom;
        client.top += layout == ui::TextLayout::Bottom ? shift : shift / 2;
        client.bottom += layout == ui::TextLayout::Bottom ? shift : shift / 2;
    }
    return DrawCaption(client, false);
}

void TLabel3D::AdjustBounds() {
    if (!auto_size) return;
    // Starts from the current width, which is where word wrap breaks the lines.
    ui::Rect r{0, 0, width(), height()};
    DrawCaption(r, true);
    // The measured rectangle is the face's; the shadow reaches depth_shadow_ further, so right 41
    // gives a width of 42.
    int w = r.right + depth_shadow_;
    int h = r.bottom + depth_shadow_;
    int l = left();
    // Holds the right edge still: left 10 and width 100 shrinking to 42 gives left 68, still
    // ending at 110.
    if (alignment() == ui::Alignment::Right) l = left() + width() - w;
    set_bounds(l, top(), w, h);
}

}  // namespace korva::frame
