#pragma once
// The headless backend: dialogs and modal forms go to its test driver (test_driver.h); text
// is measured with fixed sizes, beeps and paints are counted.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/backend.h"
#include "platform/ui/test_driver.h"

namespace korva::ui {

class Application;
class Control;
class Form;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Application& app) : driver_(app) {}
    TestDriver& driver() { return driver_; }
    TestDriver* test_driver() override { return &driver_; }

    DialogAnswer show_dialog(const DialogRequest& r) override { return driver_.answer(r); }
    void run_modal(Form& f) override { driver_.run_modal(f); }
    void beep() override { ++beeps_; }
    void set_clipboard(std::optional<std::string> text) override { clipboard_ = std::move(text); }
    std::optional<std::string> clipboard() const override { return clipboard_; }
    int beeps() const { return beeps_; }
    // Fixed measures, so that sizes are the same on every machine: a character is two thirds
    // of the point size wide (at least 1), a line the point size plus a third, plus 3.
    int text_width(const Font& font, std::string_view text) const override;
    int text_height(const Font& font) const override;
    void invalidate(Control&) override { ++paints_; }
    int paints() const { return paints_; }

private:
    TestDriver driver_;
    int beeps_ = 0;
    int paints_ = 0;
    std::optional<std::string> clipboard_;
};

// The driver of an application's backend (raises when the backend has none).
TestDriver& test_driver(Application& app);
int beep_count(Application& app);

std::string describe(const DialogRequest& r);

}  // namespace korva::ui
