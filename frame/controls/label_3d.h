#pragma once
// A label drawn three times with small offsets (a highlight, a shadow and the face), so that
// its caption looks raised, lowered or floating. Otherwise a plain label: alignment, layout,
// word wrap, automatic size, accelerator with a focus control, transparency.
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace korva::frame {

enum TLabelStyle { lsRaised, lsLowered, lsFloating };

// One pass of the caption: its text, colour and rectangle.
struct TextPass {
    std::string text;
    ui::Color color;
    ui::Rect rect;
};

class TLabel3D : public ui::Label {
public:
    explicit TLabel3D(ui::Component* owner);
    std::string class_name() const override { return "TLabel3D"; }

    TLabelStyle Style() const { return style_; }
    void SetStyle(TLabelStyle s);
    ui::Color ColorHigh() const { return color_high_; }
    void SetColorHigh(ui::Color c);
    ui::Color ColorShadow() const { return color_shadow_; }
    void SetColorShadow(ui::Color c);
    int DepthHigh() const { return depth_high_; }
    void SetDepthHigh(int d);  // a negative depth is 0
    int DepthShadow() const { return depth_shadow_; }
    void SetDepthShadow(int d);
    bool AutoSize() const { return auto_size; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return word_wrap; }
    void SetWordWrap(bool v);
    bool Transparent() const { return transparent; }
    void SetTransparent(bool v);
    void SetLayout(ui::TextLayout l);
    void SetShowAccelChar(bool v);
    void set_alignment(ui::Alignment a) override;
    void set_text(const std::string& s) override;
    void set_enabled(bool v) override;

    // The three passes that draw the caption into r (highlight, shadow, face); r ends where
    // the face was drawn. With measure, r's right and bottom become the text's extent.
    std::vector<TextPass> DrawCaption(ui::Rect& r, bool measure) const;
    // What painting the client area draws: the three passes, placed by the layout.
    std::vector<TextPass> Paint() const;
    // Sizes the label to its text plus both depths (with AutoSize); a right-aligned label keeps
    // its right edge.
    void AdjustBounds();

protected:
    void font_changed() override { AdjustBounds(); }

private:
    std::string shown_caption(bool measure) const;
    ui::Rect measure_text(const std::string& text, ui::Rect r) const;

    TLabelStyle style_ = lsRaised;
    ui::Color color_high_ = ui::colors::white;
    ui::Color color_shadow_ = ui::colors::black;
    int depth_high_ = 1;
    int depth_shadow_ = 1;
};

}  // namespace korva::frame
