#pragma once
// A designed report as a plain object tree: a page set-up, bands in print order, and the
// items on each band. Positions and sizes are millimetres from the band's top-left corner;
// font sizes are points.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/value.h"

namespace korva::report {

class Pipeline;

struct Color {
    double r = 0, g = 0, b = 0;
    static Color rgb(uint8_t r, uint8_t g, uint8_t b) { return {r / 255.0, g / 255.0, b / 255.0}; }
    bool operator==(const Color&) const = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kSilver{0.753, 0.753, 0.753};
inline constexpr Color kNavy{0, 0, 0.502};

struct Font {
    std::string family = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = kBlack;
};

enum class Align { Left, Center, Right, Justify };

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

struct ItemBase {
    std::string name;
    bool visible = true;
};

// Fixed text (a caption the program may change before printing).
struct Label : ItemBase {
    Box box;
    std::string text;
    Font font;
    Align align = Align::Left;
};

// One field of the current row of the report's pipeline, on one line.
struct DataText : ItemBase {
    Box box;
    std::string field;
    Font font;
    Align align = Align::Left;
    // Display of the value; plain text of the value when unset.
    std::function<std::string(const core::Value&)> format;
};

// Wrapped text, fixed or from a field; when it stretches, its band grows to hold it all.
struct Memo : ItemBase {
    Box box;
    std::string text;
    std::string field;  // read from the current row when not empty
    Font font;
    Align align = Align::Left;
    bool stretch = true;
};

struct Line : ItemBase {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.5;  // points
    Color color = kBlack;
};

enum class ShapeKind { Rectangle, RoundRectangle, Ellipse };

struct Shape : ItemBase {
    Box box;
    ShapeKind kind = ShapeKind::Rectangle;
    double pen_width = 0.5;  // points
    Color pen = kBlack;
    std::optional<Color> fill;
};

// A picture given as PNG bytes. Unstretched pictures print at 96 pixels to the inch.
struct Image : ItemBase {
    Box box;
    std::string png;
    bool stretch = true;
    bool keep_aspect = false;
};

enum class SystemKind { Date, Time, DateTime, PageNumber, PageCount, PageNofM };

// Values the report knows while printing: the printing date and time, the page numbers.
struct SystemData : ItemBase {
    Box box;
    SystemKind kind = SystemKind::PageNumber;
    std::string prefix;  // printed before the value
    Font font;
    Align align = Align::Left;
};

using Item = std::variant<Label, DataText, Memo, Line, Shape, Image, SystemData>;

enum class BandKind {
    Title,         // once, on the first page
    PageHeader,    // top of every page
    ColumnHeader,  // under the page header, on every page
    GroupHeader,   // when `group_field` changes value
    Detail,        // once per row (once when the report has no pipeline)
    GroupFooter,   // after the last row of a group
    Summary,       // after the last row
    PageFooter,    // bottom of every page
};

struct Band {
    std::string name;
    BandKind kind = BandKind::Detail;
    double height = 10;
    bool enabled = true;
    std::string group_field;  // group header and footer
    bool new_page = false;    // a group header: each group after the first starts a page
    std::optional<Color> background;
    std::vector<Item> items;
    // Runs each time the band is about to print; it may change the band's items. Returning
    // false leaves this printing out.
    std::function<bool(Band&)> before_print;

    // References stay valid until the next item is added.
    template <class T>
    T& add(T item) {
        return std::get<T>(items.emplace_back(std::move(item)));
    }
    Label& add_label(Box box, std::string text, Font font = {}, Align align = Align::Left);
    DataText& add_data_text(Box box, std::string field, Font font = {}, Align align = Align::Left);
    Memo& add_memo(Box box, std::string text, Font font = {}, Align align = Align::Left);
    Line& add_line(double x1, double y1, double x2, double y2, double width = 0.5);
    SystemData& add_system_data(Box box, SystemKind kind, std::string prefix = {}, Font font = {},
                                Align align = Align::Left);
};

enum class Orientation { Portrait, Landscape };

struct Margins {
    double top = 10, left = 10, right = 10, bottom = 10;
};

struct PageSetup {
    double width = 210, height = 297;  // A4, as in portrait
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    double page_width() const { return orientation == Orientation::Portrait ? width : height; }
    double page_height() const { return orientation == Orientation::Portrait ? height : width; }
    double content_width() const { return page_width() - margins.left - margins.right; }
};

class Report {
public:
    std::string title;
    PageSetup page;
    std::vector<Band> bands;       // printed in their kind's place; same kinds in this order
    Pipeline* pipeline = nullptr;  // not owned
    bool print_if_empty = true;
    std::function<void(Report&)> before_print;

    // References stay valid until the next band is added.
    Band& add_band(BandKind kind, double height, std::string name = {});
    Band* find_band(std::string_view name);

    // An item of that type and name on any band; nullptr when there is none.
    template <class T>
    T* find(std::string_view name) {
        for (Band& b : bands)
            for (Item& it : b.items)
                if (T* t = std::get_if<T>(&it); t && t->name == name) return t;
        return nullptr;
    }
};

// Conversions for layouts designed in other units.
constexpr double mm_from_points(double pt) {
    return pt * 25.4 / 72.0;
}
constexpr double points_from_mm(double mm) {
    return mm * 72.0 / 25.4;
}
constexpr double mm_from_pixels96(double px) {
    return px * 25.4 / 96.0;
}

}  // namespace korva::report
