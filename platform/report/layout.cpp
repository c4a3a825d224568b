// Pagination: bands in their kinds' order, detail once per row, groups on a change of their
// field, a new page when a band does not fit above the page footers.
#include <algorithm>
#include <map>

#include "platform/core/text.h"
#include "platform/report/document.h"
#include "platform/report/pipeline.h"
#include "platform/report/text_engine.h"

namespace korva::report {

namespace {

using Row = std::map<std::string, core::Value, std::less<>>;

// Works on a copy, so an item keeps its design position for the next row that prints it.
Box offset(Box b, double x, double y) {
    b.left += x;
    b.top += y;
    return b;
}

// Builds one Document from one Report. Body bands go through print, which may break the page; page
// headers, page footers and repeated column headers go through print_fixed, which may not. Both
// end in emit, which turns items into drawables at page positions. An object serves for one run,
// since run moves the document out.
class Layouter {
public:
    Layouter(Report& report, core::DateTime printed_at) : report_(report), printed_at_(printed_at) {
        doc_.title = report.title;
        doc_.page = report.page;
        collect_fields();
    }

    // Events and row reads come before anything is placed, and numbering comes last, when no page
    // can be added any more.
    Document run() {
        if (report_.before_print) report_.before_print(report_);
        doc_.page = report_.page;  // the event may have turned the page
        doc_.title = report_.title;

        Pipeline* p = report_.pipeline;
        if (p) {
            p->first();
            // The result here is a document with no pages. With print_if_empty set, an empty
            // pipeline still prints titles, column headers and summary, with empty values in their
            // fields.
            if (p->eof() && !report_.print_if_empty) return std::move(doc_);
            if (!p->eof()) read_row(*p);  // titles and headers may show the first row
        }
        // Column headers are left out of this first page's start because they print below, after
        // the titles.
        start_page(false);
        for_each(BandKind::Title, [&](Band& b) { print(b, row_); });
        for_each(BandKind::ColumnHeader, [&](Band& b) { print(b, row_); });

        // These point into report_.bands, so no band may be added or removed while rows are
        // printing. Their order in the report is the nesting order, outermost group first.
        std::vector<Band*> headers, footers;
        for (Band& b : report_.bands) {
            if (b.kind == BandKind::GroupHeader) headers.push_back(&b);
            if (b.kind == BandKind::GroupFooter) footers.push_back(&b);
        }
        if (!p) {
            for_each(BandKind::Detail, [&](Band& b) { print(b, row_); });
        } else {
            bool any = false;
            std::vector<std::string> keys(headers.size());
            for (; !p->eof(); p->next()) {
                Row previous = row_;
                read_row(*p);
                // Index of the outermost group whose field changed; headers.size() means none did.
                // Groups inside it restart even when their own value is the same: with groups city
                // and customer, going from (A, 1) to (B, 1) gives 0 and both headers print again.
                size_t changed = headers.size();
                for (size_t i = 0; i < headers.size(); ++i) {
                    const std::string key = value_of(row_, headers[i]->group_field).as_text();
                    if (!any || key != keys[i]) {
                        changed = std::min(changed, i);
                    }
                    keys[i] = key;
                }
                // Closes the ended groups before the new headers open, using the previous row
                // because row_ already holds the first row of the new group.
                if (any && changed < headers.size())
                    print_footers(footers, headers, changed, previous);
                for (size_t i = changed; i < headers.size(); ++i) {
                    // The first group stays on the page of the titles, and a page with no body yet
                    // is not left behind blank.
                    if (any && headers[i]->new_page && page_has_body_) {
                        end_page();
                        start_page(true);
                    }
                    print(*headers[i], row_);
                }
                for_each(BandKind::Detail, [&](Band& b) { print(b, row_); });
                any = true;
            }
            // The end of the rows closes every group; row_ still holds the last row read.
            if (any) print_footers(footers, headers, 0, row_);
        }
        for_each(BandKind::Summary, [&](Band& b) { print(b, row_); });
        end_page();
        number_pages();
        return std::move(doc_);
    }

private:
    template <class F>
    void for_each(BandKind kind, F&& f) {
        for (size_t i = 0; i < report_.bands.size(); ++i)
            if (report_.bands[i].kind == kind) f(report_.bands[i]);
    }

    // Lists the fields that read_row copies. Disabled bands and hidden items count too, so the
    // pipeline must know their fields as well. Repeated names do no harm: they land on the same
    // key of the row.
    void collect_fields() {
        for (const Band& b : report_.bands) {
            if (!b.group_field.empty()) fields_.push_back(b.group_field);
            for (const Item& it : b.items) {
                if (const auto* d = std::get_if<DataText>(&it)) fields_.push_back(d->field);
                if (const auto* m = std::get_if<Memo>(&it); m && !m->field.empty())
                    fields_.push_back(m->field);
            }
        }
    }

    // The row is kept by value so that footers print the values of the group that ended.
    void read_row(const Pipeline& p) {
        row_.clear();
        for (const std::string& f : fields_)
            row_[core::upper(f)] = p.field(f);
    }

    // Keys are stored in upper case, so lookups ignore case. Before any row is read, as in a
    // report without a pipeline, every lookup gives an empty value.
    static core::Value value_of(const Row& row, const std::string& field) {
        const auto it = row.find(core::upper(field));
        return it == row.end() ? core::Value() : it->second;
    }

    // Footers of the groups from the innermost out to `level`, each matched to its header
    // by the group field (a footer without a field closes the innermost group).
    void print_footers(const std::vector<Band*>& footers, const std::vector<Band*>& headers,
                       size_t level, const Row& row) {
        // Counts down with an unsigned index: the test reads i before taking one off, so with 3
        // headers and level 1 it visits 2, then 1, and with no headers it does not run.
        for (size_t i = headers.size(); i-- > level;) {
            for (Band* f : footers) {
                const bool match = core::iequals(f->group_field, headers[i]->group_field) ||
                                   (f->group_field.empty() && i + 1 == headers.size());
                if (match) print(*f, row);
            }
        }
    }

    // The design height is the least a band can have, and only visible stretching memos raise it.
    // A 10 mm band with a memo at top 2 whose text needs 15 mm becomes 17 mm high.
    double band_height(const Band& b, const Row& row) const {
        double h = b.height;
        for (const Item& it : b.items) {
            const auto* m = std::get_if<Memo>(&it);
            if (!m || !m->visible || !m->stretch) continue;
            h = std::max(h, m->box.top + text_.height(memo_run(*m, row, 0, 0)));
        }
        return h;
    }

    TextRun memo_run(const Memo& m, const Row& row, double x, double y) const {
        TextRun t;
        t.box = offset(m.box, x, y);
        t.text = m.field.empty() ? m.text : value_of(row, m.field).as_text();
        t.font = m.font;
        t.align = m.align;
        t.wrap = true;
        return t;
    }

    void print(Band& b, const Row& row) {
        if (!b.enabled) return;
        // Runs before measuring, since the event may change texts that decide the height. It runs
        // once per printing, even when the band then moves to a new page.
        if (b.before_print && !b.before_print(b)) return;
        const double h = band_height(b, row);
        // The small tolerance keeps a band that fits exactly from being pushed over by rounding in
        // the summed heights. A band taller than the page prints on a page without body instead of
        // opening page after page.
        if (y_ + h > limit_ + 1e-9 && page_has_body_) {
            end_page();
            start_page(true);
        }
        emit(b, y_, h, row);
        y_ += h;
        page_has_body_ = true;
    }

    void start_page(bool column_headers) {
        doc_.pages.emplace_back();
        const PageSetup& ps = report_.page;
        y_ = ps.margins.top;
        double footer = 0;
        for (const Band& b : report_.bands)
            if (b.kind == BandKind::PageFooter && b.enabled) footer += b.height;
        // Lowest point body bands may reach. On upright A4 with 10 mm margins and a 15 mm footer
        // it is 297 - 10 - 15 = 272.
        limit_ = ps.page_height() - ps.margins.bottom - footer;
        for_each(BandKind::PageHeader, [&](Band& b) { print_fixed(b); });
        // Page headers and the column headers repeated below do not count as body, so an oversized
        // band after them does not cause another break.
        page_has_body_ = false;
        if (column_headers) for_each(BandKind::ColumnHeader, [&](Band& b) { print_fixed(b); });
    }

    void end_page() {
        if (doc_.pages.empty()) return;
        // Footers start at the limit wherever the body stopped. That leaves no room below, so
        // start_page must run before more body is printed.
        y_ = limit_;
        for_each(BandKind::PageFooter, [&](Band& b) { print_fixed(b); });
    }

    // Page headers and footers go where the page has room for them, never to a new page.
    void print_fixed(Band& b) {
        if (!b.enabled) return;
        if (b.before_print && !b.before_print(b)) return;
        const double h = band_height(b, row_);
        emit(b, y_, h, row_);
        y_ += h;
    }

    void emit(const Band& b, double band_y, double band_h, const Row& row) {
        auto& out = doc_.pages.back().items;
        const double x = report_.page.margins.left;
        // Goes in ahead of the items, so that drawing the list in order paints it beneath them. It
        // takes the stretched height and the width between the margins.
        if (b.background) {
            Shape bg;
            bg.box = {x, band_y, report_.page.content_width(), band_h};
            bg.pen_width = 0;
            bg.fill = b.background;
            out.emplace_back(bg);
        }
        for (const Item& it : b.items) {
            // The item's type picks the place overload, so a new type in Item needs one of its
            // own.
            std::visit(
                [&](const auto& item) {
                    if (!item.visible) return;
                    place(out, item, x, band_y, row);
                },
                it);
        }
    }

    static TextRun run_of(Box box, std::string text, const Font& font, Align align) {
        TextRun t;
        t.box = box;
        t.text = std::move(text);
        t.font = font;
        t.align = align;
        return t;
    }

    void place(std::vector<Drawable>& out, const Label& l, double x, double y, const Row&) {
        out.emplace_back(run_of(offset(l.box, x, y), l.text, l.font, l.align));
    }
    void place(std::vector<Drawable>& out, const DataText& d, double x, double y, const Row& row) {
        const core::Value v = value_of(row, d.field);
        out.emplace_back(
            run_of(offset(d.box, x, y), d.format ? d.format(v) : v.as_text(), d.font, d.align));
    }
    void place(std::vector<Drawable>& out, const Memo& m, double x, double y, const Row& row) {
        TextRun t = memo_run(m, row, x, y);
        // Measures the same text and font as band_height did, so the grown box ends within the
        // band's height.
        if (m.stretch) t.box.height = std::max(t.box.height, text_.height(t));
        out.emplace_back(std::move(t));
    }
    void place(std::vector<Drawable>& out, const Line& l, double x, double y, const Row&) {
        Line o = l;
        o.x1 += x;
        o.x2 += x;
        o.y1 += y;
        o.y2 += y;
        out.emplace_back(std::move(o));
    }
    void place(std::vector<Drawable>& out, const Shape& s, double x, double y, const Row&) {
        Shape o = s;
        o.box = offset(s.box, x, y);
        out.emplace_back(std::move(o));
    }
    void place(std::vector<Drawable>& out, const Image& i, double x, double y, const Row&) {
        Image o = i;
        o.box = offset(i.box, x, y);
        out.emplace_back(std::move(o));
    }
    void place(std::vector<Drawable>& out, const SystemData& s, double x, double y, const Row&) {
        TextRun t = run_of(offset(s.box, x, y), {}, s.font, s.align);
        // Marks the run for number_pages, which needs the kind and the prefix to write the text of
        // page numbers.
        t.system = s.kind;
        t.prefix = s.prefix;
        switch (s.kind) {
            case SystemKind::Date:
                t.text = s.prefix + printed_at_.to_date_string();
                break;
            case SystemKind::Time:
                t.text = s.prefix + printed_at_.to_time_string();
                break;
            case SystemKind::DateTime:
                t.text =
                    s.prefix + printed_at_.to_date_string() + " " + printed_at_.to_time_string();
                break;
            default:
                break;  // numbered once the page count is known
        }
        out.emplace_back(std::move(t));
    }

    // Must run after the last end_page, so that the count is final and the last footers are
    // included. A PageNofM run with prefix "Page " on the second of five pages becomes "Page 2 de
    // 5"; dates and times keep their text.
    void number_pages() {
        const std::string count = std::to_string(doc_.pages.size());
        for (size_t i = 0; i < doc_.pages.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            for (Drawable& d : doc_.pages[i].items) {
                auto* t = std::get_if<TextRun>(&d);
                if (!t || !t->system) continue;
                switch (*t->system) {
                    case SystemKind::PageNumber:
                        t->text = t->prefix + number;
                        break;
                    case SystemKind::PageCount:
                        t->text = t->prefix + count;
                        break;
                    case SystemKind::PageNofM:
                        t->text = t->prefix + number + " de " + count;
                        break;
                    default:
                        break;
                }
            }
        }
    }

    Report& report_;
    core::DateTime printed_at_;
    Document doc_;
    TextEngine text_;
    std::vector<std::string> fields_;
    Row row_;
    // Where the next band starts, in millimetres from the top of the page.
    double y_ = 0;
    double limit_ = 0;
    bool page_has_body_ = false;
};

}  // namespace

// The time is taken once, so every page shows the same one. Changes that events make to the report
// remain in it after the layout.
Document lay_out(Report& report, const LayoutOptions& options) {
    Layouter l(report, options.printed_at.value_or(core::DateTime::now()));
    return l.run();
}

}  // namespace korva::report
