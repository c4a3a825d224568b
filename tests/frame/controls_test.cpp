// The numeric edit and the raised label.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/controls/label_3d.h"
#include "frame/controls/num_edit.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {
namespace {

// Every test starts with a shown form holding the numeric edit and a plain edit. The plain edit
// gives the focus somewhere else to be, which the tests of entering and leaving need. What the
// driver finds wrong becomes a non-fatal test failure through on_failure, and TearDown asks the
// driver for a last check.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : drv(ui::test_driver(app)) {
        app.loop().use_manual_clock();
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        form = ui::make<ui::Form>(&app);
        ne = ui::add<TNumEdit>(*form, "NumEdit1", {10, 10, 100, 21});
        other = ui::add<ui::Edit>(*form, "Edit1", {10, 40, 100, 21});
        form->show();
    }
    void TearDown() override { drv.verify(); }
    int beeps() { return ui::beep_count(app); }

    // Must stay above drv: members are built in declaration order, and drv is bound from app in
    // the initializer list.
    ui::Application app;
    ui::TestDriver& drv;
    ui::Form* form;
    TNumEdit* ne;
    ui::Edit* other;
};

// The comma is the decimal separator and full stops are dropped, so "1.234,5" reads as 1234.5. A
// second comma or a minus that is not in front is skipped while the digits go on: "1,2,3" gives
// 1.23 and "12-5" gives 125. Text equal to the control's own name counts as 0, but only in its
// exact spelling; "numedit1" falls through to the normal reading and leaves its digit 1.
TEST_F(ControlsTest, TextToValue) {
    const std::vector<std::pair<std::string, long double>> cases = {
        {"", 0},         {"-12,5", -12.5L}, {"12-5", 125},   {"1,2,3", 1.23L}, {"1.234,5", 1234.5L},
        {"-abc", 0},     {"NumEdit1", 0},   {"numedit1", 1}, {"  7 kg", 7},    {"-0", 0},
        {"-0,5", -0.5L},
    };
    for (const auto& [text, value] : cases) {
        ne->set_text(text);
        EXPECT_DOUBLE_EQ(static_cast<double>(ne->GetValue()), static_cast<double>(value))
            << "text '" << text << "'";
    }
}

// text() holds plain digits with a decimal comma; display_text() adds the thousands separators
// when they are switched on.
TEST_F(ControlsTest, ValueToTextAndWhatIsShown) {
    drv.focus(*other);
    ne->SetValue(1234.5L);
    EXPECT_EQ(ne->text(), "1234,50");
    EXPECT_EQ(ne->display_text(), "1.234,50");
    ne->SetShowSeparator(false);
    EXPECT_EQ(ne->display_text(), "1234,50");
    ne->SetShowSeparator(true);
    // With two decimals the half rounds away from zero, so -1234567.125 is written as -1234567,13.
    ne->SetValue(-1234567.125L);
    EXPECT_EQ(ne->display_text(), "-1.234.567,13");
    // The change of decimals starts from the written text, so the digit rounded away does not come
    // back: the result ends in ,130 and not in ,125.
    ne->SetDecimals(3);
    EXPECT_EQ(ne->text(), "-1234567,130") << "the text holds the value as it was written";
    ne->SetDecimals(0);
    EXPECT_EQ(ne->text(), "-1234567");
    ne->SetDecimals(2);
    ne->set_text("5");
    drv.focus(*ne);
    EXPECT_EQ(ne->text(), "5,00") << "entering rewrites the text from the value";
    EXPECT_EQ(ne->sel_length(), 4) << "and selects it all";
    EXPECT_EQ(ne->display_text(), "5,00");
    // Setting a value while the edit has the focus rewrites the text and selects it again; 0.004
    // rounds to 0,00, which is four characters.
    ne->SetValue(0.004L);
    EXPECT_EQ(ne->text(), "0,00");
    EXPECT_EQ(ne->sel_length(), 4);
    EXPECT_EQ(ne->alignment(), ui::Alignment::Right);
    EXPECT_EQ(ne->EditStyle(), 2u);
}

// The first four fields are the state before typing, the last two members what must hold after it.
// beeps counts only the beeps caused by the keys, one for each refused key.
struct KeyCase {
    const char* text;
    int caret, selected, decimals;
    std::string keys;  // typed in order; '\b' is backspace, '\r' Enter
    const char* after;
    int caret_after, beeps;
};

// Digits behind the comma are limited by cutting at the end, which is why the caret matters. In
// "12,34" with the caret at 4, a 9 would make "12,394", and the cut leaves "12,39"; at 5 the new
// digit itself would be the one too many, so it is refused. A comma typed into "12345" at 1 gives
// "1,2345", cut to "1,23". A change of sign moves the caret along with the digits.
TEST_F(ControlsTest, KeyFilter) {
    const std::vector<KeyCase> cases = {
        {"12,34", 4, 0, 2, "9", "12,39", 5, 0},  // the last digit makes room
        {"12,34", 5, 0, 2, "9", "12,34", 5, 1},  // at the end: refused
        {"12,34", 4, 0, 2, "\b", "12,4", 3, 0},  // backspace deletes in both places
        {"12,34", 5, 0, 2, "\b", "12,3", 4, 0},
        {"12", 2, 0, 2, ".", "12,", 3, 0},        // a full stop is the decimal separator
        {"12,3", 1, 0, 2, ",", "12,3", 3, 0},     // a second one moves behind the first
        {"12", 2, 0, 0, ",", "12", 2, 1},         // no decimals: no separator
        {"12", 2, 0, 2, "a", "12", 2, 1},         // letters are refused
        {"12", 2, 0, 2, "\r", "12", 2, 1},        // and so is Enter
        {"12,00", 0, 0, 2, "-", "-12,00", 1, 0},  // minus negates a positive value
        {"-12,00", 3, 0, 2, "-", "12,00", 2, 0},  // and a negative one
        {"0,00", 1, 0, 2, "-", "0,00", 1, 0},     // zero stays
        {"12,00", 0, 5, 2, "-", "-", 1, 0},       // a whole selection is replaced
        {"-5,00", 0, 0, 2, "1", "-5,00", 0, 1},   // nothing before the sign
        {"12,00", 0, 5, 2, "7", "7", 1, 0},
        {"12345", 1, 0, 2, ",", "1,23", 2, 0},  // at most Decimals digits follow
        {"", 0, 0, 2, "1,5", "1,5", 3, 0},
        {"1,50", 4, 0, 2, "\x16", "1,50", 4, 0},  // paste of nothing neither drops nor beeps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + '" + c.keys + "'");
        // The order of this setup matters. Leaving first makes the later focus a real entry, and
        // both the entry and SetDecimals rewrite the text from the value, turning "12" into
        // "12,00". The case's text, caret and selection therefore have to come last.
        drv.focus(*other);
        ne->SetDecimals(c.decimals);
        drv.focus(*ne);
        ne->set_text(c.text);
        ne->set_sel_start(c.caret);
        ne->set_sel_length(c.selected);
        // Read after the setup, so that a beep during the focus changes is not counted against the
        // keys.
        int before = beeps();
        // Backspace and Enter are sent as key presses; everything else, including the control
        // character of the paste case, goes in as typed text, one character at a time.
        for (char k : c.keys) {
            if (k == '\b')
                drv.press(*form, ui::keys::back);
            else if (k == '\r')
                drv.press(*form, ui::keys::enter);
            else
                drv.type(*form, std::string(1, k));
        }
        EXPECT_EQ(ne->text(), c.after);
        EXPECT_EQ(ne->sel_start(), c.caret_after);
        EXPECT_EQ(beeps() - before, c.beeps);
    }
}

// A value outside the limits holds the focus in the edit. The exit event must not fire then, and
// the whole text is selected for retyping.
TEST_F(ControlsTest, TheRangeIsCheckedOnLeaving) {
    struct Case {
        long double min, max, value;
        bool handler, passes;
    };
    // The limits themselves are allowed, as 10 in 1 to 10 shows. Both limits at 0 switch the check
    // off, so -99 passes. One limit of 0 is a real limit: with 1 and 0 the value 5 is refused, and
    // with -5 and 0 the value -3 passes.
    const std::vector<Case> cases = {
        {1, 10, 11, true, false}, {1, 10, 11, false, false}, {1, 10, 10, true, true},
        {1, 0, 5, true, false},   {0, 0, -99, true, true},   {-5, 0, -3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        drv.focus(*other);
        int out = 0, exits = 0;
        ne->MinValue = c.min;
        ne->MaxValue = c.max;
        // A refusal is reported in one way only: the handler is called if there is one, otherwise
        // the edit beeps.
        ne->OnOutOfRange = c.handler ? ui::NotifyEvent([&](ui::Component&) { ++out; }) : nullptr;
        ne->on_exit = [&](ui::Component&) { ++exits; };
        drv.focus(*ne);
        ne->SetValue(c.value);
        int before = beeps();
        drv.focus(*other);
        EXPECT_EQ(form->active_control(), c.passes ? other : static_cast<ui::Control*>(ne));
        EXPECT_EQ(exits, c.passes ? 1 : 0);
        EXPECT_EQ(out, !c.passes && c.handler ? 1 : 0);
        EXPECT_EQ(beeps() - before, !c.passes && !c.handler ? 1 : 0);
        if (!c.passes) {
            EXPECT_EQ(ne->sel_length(), ne->length());
        }
        // on_exit refers to counters local to this pass, and the next pass begins by moving the
        // focus away, so it is cleared here. Zero limits let a refused value such as 11 leave the
        // edit then.
        ne->on_exit = nullptr;
        ne->MinValue = ne->MaxValue = 0;
    }
}

TEST_F(ControlsTest, AMousePressSelectsAllOnlyWhenItBringsTheFocus) {
    ne->SetValue(12);
    drv.mouse_down(*ne);
    EXPECT_TRUE(ne->focused());
    EXPECT_EQ(ne->sel_length(), ne->length());
    // Puts the caret inside the text, so that a second select-all on the next press would show.
    ne->set_sel_start(2);
    drv.mouse_down(*ne);
    EXPECT_EQ(ne->sel_start(), 2);
    EXPECT_EQ(ne->sel_length(), 0);
}

// --- the raised label --------------------------------------------------------------------

TEST_F(ControlsTest, LabelStylesSwapColoursAndSetDepths) {
    auto* l = ui::add<TLabel3D>(*form, "Label3D1");
    EXPECT_EQ(l->font().color, 0x808080u);
    EXPECT_FALSE(l->Transparent());
    struct Step {
        TLabelStyle style;
        ui::Color high, shadow;
        int depth_high, depth_shadow;
    };
    // Lowered is raised with the two colours exchanged. Floating has the colours of raised but
    // depths 0 and 5. The order enters floating from raised and from lowered, so the colours must
    // be kept in one case and swapped back in the other.
    const std::vector<Step> steps = {
        {lsLowered, ui::colors::black, ui::colors::white, 1, 1},
        {lsRaised, ui::colors::white, ui::colors::black, 1, 1},
        {lsFloating, ui::colors::white, ui::colors::black, 0, 5},  // raised and floating keep
        {lsRaised, ui::colors::white, ui::colors::black, 1, 1},
        {lsFloating, ui::colors::white, ui::colors::black, 0, 5},
        {lsLowered, ui::colors::black, ui::colors::white, 1, 1},
        {lsFloating, ui::colors::white, ui::colors::black, 0, 5},
    };
    for (const auto& s : steps) {
        l->SetStyle(s.style);
        EXPECT_EQ(l->ColorHigh(), s.high) << s.style;
        EXPECT_EQ(l->ColorShadow(), s.shadow) << s.style;
        EXPECT_EQ(l->DepthHigh(), s.depth_high) << s.style;
        EXPECT_EQ(l->DepthShadow(), s.depth_shadow) << s.style;
    }
    l->SetDepthHigh(-3);
    EXPECT_EQ(l->DepthHigh(), 0);
}

TEST_F(ControlsTest, LabelSizesItselfToItsTextAndDepths) {
    auto* l = ui::add<TLabel3D>(*form, "Label3D1", {100, 10, 50, 20});
    // Widths are counted in multiples of one measured "x", which needs a font where every
    // character used here is equally wide. What is added to them is the sum of both depths: 1 + 1
    // at first, 0 + 5 for floating.
    const int cw = app.text_width(l->font(), "x"), lh = app.text_height(l->font());
    l->set_caption("<F2>");
    EXPECT_EQ(l->width(), 4 * cw + 2);
    EXPECT_EQ(l->height(), lh + 2);
    EXPECT_EQ(l->left(), 100);
    l->set_alignment(ui::Alignment::Right);
    // Noted after the change of alignment; the longer caption must then grow to the left.
    int right = l->left() + l->width();
    l->set_caption("<F10>");
    EXPECT_EQ(l->left() + l->width(), right) << "a right-aligned label keeps its right edge";
    EXPECT_EQ(l->width(), 5 * cw + 2);
    l->set_caption("");
    EXPECT_EQ(l->height(), lh + 2) << "an empty caption keeps one line";
    l->SetStyle(lsFloating);
    l->set_caption("&Peso");
    EXPECT_EQ(l->width(), 4 * cw + 5) << "the accelerator mark is not drawn";
    // From here the size no longer follows the caption, so the longer text leaves the width of
    // "&Peso" in place.
    l->SetAutoSize(false);
    l->set_caption("um texto bem mais longo");
    EXPECT_EQ(l->width(), 4 * cw + 5);
}

TEST_F(ControlsTest, LabelDrawsThreePasses) {
    auto* l = ui::add<TLabel3D>(*form, "Label3D1", {0, 0, 0, 0});
    l->set_caption(std::string(300, 'a'));
    // Switched off before the bounds are set, so that the label keeps 200 by 40 instead of fitting
    // its caption.
    l->SetAutoSize(false);
    l->set_bounds(0, 0, 200, 40);
    auto passes = l->Paint();
    // Stops the test on a wrong count, because three entries are read below. The face is the last
    // pass, after highlight and shadow.
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].text.size(), 255u) << "the caption is drawn cut to 255 characters";
    EXPECT_EQ(passes[0].color, ui::colors::white);
    EXPECT_EQ(passes[1].color, ui::colors::black);
    EXPECT_EQ(passes[2].color, 0x808080u);
    EXPECT_EQ(passes[0].rect.left, 0);  // highlight at 0, face at DepthHigh, shadow at both
    EXPECT_EQ(passes[1].rect.left, 2);
    EXPECT_EQ(passes[2].rect.left, 1);
    // Disabling changes the colour of the face alone.
    l->set_enabled(false);
    passes = l->Paint();
    EXPECT_EQ(passes[0].color, ui::colors::white);
    EXPECT_EQ(passes[1].color, ui::colors::black);
    EXPECT_EQ(passes[2].color, ui::colors::gray_text);
    // Bottom layout: the text moves down to the bottom edge.
    l->set_caption("x");
    l->SetLayout(ui::TextLayout::Bottom);
    passes = l->Paint();
    // The text height plus 1 is taken from the label's 40, then the face's own offset of 1 is
    // added. A line height of 13 would give 40 - 14 + 1 = 27.
    EXPECT_EQ(passes[2].rect.top, 40 - (app.text_height(l->font()) + 1) + 1);
}

TEST_F(ControlsTest, LabelAcceleratorFocusesItsControl) {
    auto* l = ui::add<TLabel3D>(*form, "Label3D1");
    l->set_caption("&Peso");
    l->set_focus_control(other);
    // The focus starts away from the target, so that the move made by Alt+P can be seen.
    drv.focus(*ne);
    drv.press(*form, 'P', ui::ss_alt);
    EXPECT_EQ(form->active_control(), other);
    // The label must drop its reference when the control is freed, or it would keep a dangling
    // pointer. The fixture's own pointer is not cleared, so it must not be used after this.
    ui::Component::free(other);
    EXPECT_EQ(l->focus_control(), nullptr);
}

}  // namespace
}  // namespace korva::frame
