// Reports laid out, drawn to PDF and PNG, and read back with poppler's tools.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/report/document.h"
#include "platform/report/pipeline.h"
#include "platform/report/print.h"
#include "platform/report/render.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace korva::report;
using korva::core::DateTime;
using korva::core::Value;

using korva::test::TempDir;

// Returns what the shell command wrote to standard output. A failed popen gives an empty text and
// the exit status is dropped, so callers add 2>&1 to get a tool's own error into the failing text.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    // The last block is usually shorter than the buffer, so the byte count from fread decides how
    // much is appended; zero ends the loop.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The temporary directory lives until the return, by which time run() has read the command to its
// end. The -layout switch keeps texts of one printed line side by side, which the order checks
// rely on.
std::string pdf_text(const std::string& pdf) {
    TempDir dir;
    const std::string file = dir.write("r.pdf", pdf);
    return run("pdftotext -layout " + file + " - 2>&1");
}

int pdf_pages(const std::string& pdf) {
    TempDir dir;
    const std::string out = run("pdfinfo " + dir.write("r.pdf", pdf) + " 2>&1");
    // A PDF that pdfinfo can't read has no "Pages:" line and gives -1, which no expected count
    // equals. The 6 skips the label itself, and atoi skips the blanks after it.
    const auto at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// Every text found, each after the one before it.
void expect_in_order(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
        const auto found = text.find(p, at);
        ASSERT_NE(found, std::string::npos)
            << "'" << p << "' missing after offset " << at << " in:\n"
            << text;
        // Searching on from the end of the match makes a text listed twice appear twice: {"Peso",
        // "Peso"} fails on a page with a single "Peso".
        at = found + p.size();
    }
}

// Reads four bytes, highest first; the bytes 00 00 03 1A give 794. Going through uint8_t keeps a
// char above 7F from being sign-extended over the other bytes. The caller must know that at + 3 is
// inside the string.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Keeps the order of the page's items, so a test can compare printing order as well as content;
// lines, shapes and pictures are skipped.
std::vector<std::string> texts_of(const Page& page) {
    std::vector<std::string> out;
    for (const auto& d : page.items)
        if (const auto* t = std::get_if<TextRun>(&d)) out.push_back(t->text);
    return out;
}

// Gives the first run whose whole text is equal, or null. The pointer leads into the page's items,
// so the document must outlive it.
const TextRun* find_text(const Page& page, const std::string& text) {
    for (const auto& d : page.items)
        if (const auto* t = std::get_if<TextRun>(&d); t && t->text == text) return t;
    return nullptr;
}

RowsPipeline numbered_rows(int count) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= count; ++i) {
        char code[32];
        // Three digits keep one code from being the start of another, as "Linha 1" would be of
        // "Linha 10". The weight is 1.5 times the number: 1.5 in row 1, 90 in row 60.
        std::snprintf(code, sizeof code, "Linha %03d", i);
        rows.push_back({Value(code), Value(i * 1.5)});
    }
    return RowsPipeline({"DESCRICAO", "PESO"}, std::move(rows));
}

// A listing like the module's: header, column titles, one line per row, footer with the
// printing date and the page number.
Report listing(Pipeline& rows) {
    Report r;
    r.title = "Listagem";
    r.page.margins = {6.35, 6.35, 6.35, 19.05};
    // The report holds a pointer to the pipeline, so the rows must outlive each layout made from
    // it.
    r.pipeline = &rows;
    Band& header = r.add_band(BandKind::PageHeader, 14, "header");
    Font title_font;
    title_font.size = 14;
    title_font.bold = true;
    header.add_label({0, 0, 197, 8}, "Relação Inconsistências Contabilização", title_font,
                     Align::Right);
    header.add_line(0, 12, 197, 12);
    Band& columns = r.add_band(BandKind::ColumnHeader, 6, "columns");
    columns.background = kSilver;
    Font bold;
    bold.bold = true;
    columns.add_label({0, 0, 60, 5}, "Descrição", bold);
    columns.add_label({150, 0, 40, 5}, "Peso", bold, Align::Right);
    Band& detail = r.add_band(BandKind::Detail, 5, "detail");
    // The pipeline calls this field DESCRICAO; the lower-case name here makes the listing depend
    // on a lookup that ignores case.
    detail.add_data_text({0, 0, 60, 5}, "descricao");
    detail.add_data_text({150, 0, 40, 5}, "PESO", {}, Align::Right);
    Band& footer = r.add_band(BandKind::PageFooter, 8, "footer");
    footer.add_line(0, 0, 197, 0);
    footer.add_label({0, 1, 100, 5}, "Korva - Sistemas Corporativos - RB");
    footer.add_system_data({110, 1, 40, 5}, SystemKind::DateTime, "Emissão: ");
    // The total in "Pag.: 1 de 2" is known once the last row is placed, so page 1 can't have its
    // final text before then.
    footer.add_system_data({160, 1, 37, 5}, SystemKind::PageNofM, "Pag.: ", {}, Align::Right);
    Band& summary = r.add_band(BandKind::Summary, 6, "summary");
    summary.add_label({0, 1, 60, 5}, "Fim da relação");
    return r;
}

// A fixed moment in place of the clock, so that the footer's "Emissão: 13/12/2026 22:47:05" can be
// compared literally.
const LayoutOptions kAt{DateTime::from_parts(2026, 12, 13, 22, 47, 5)};

TEST(ReportOutput, TwoPagePdfHasItsTextsAndPageNumbersInOrder) {
    RowsPipeline rows = numbered_rows(60);
    Report r = listing(rows);
    const Document doc = lay_out(r, kAt);
    ASSERT_EQ(doc.page_count(), 2);
    const std::string pdf = render_pdf(doc);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf_pages(pdf), 2);
    const std::string text = pdf_text(pdf);
    // pdftotext puts a form feed after each page, so "\f" in the list proves that the second
    // header stands on page 2. Numbers print with a decimal comma and no needless decimals: 1.5 as
    // "1,5", 60 times 1.5 as "90".
    expect_in_order(text, {"Relação Inconsistências Contabilização", "Descrição", "Peso",
                           "Linha 001", "1,5", "Linha 002", "Emissão: 13/12/2026 22:47:05",
                           "Pag.: 1 de 2", "\f", "Relação Inconsistências Contabilização",
                           "Descrição", "Linha 060", "90", "Fim da relação", "Pag.: 2 de 2"});
    // Each row once: nothing lost or repeated at the page break.
    for (int i = 1; i <= 60; ++i) {
        char code[32];
        std::snprintf(code, sizeof code, "Linha %03d", i);
        const auto first = text.find(code);
        EXPECT_NE(first, std::string::npos) << code;
        // If the first search failed, first + 1 wraps round to 0 and this search fails too, so a
        // missing row is reported once.
        EXPECT_EQ(text.find(code, first + 1), std::string::npos) << code;
    }
}

TEST(ReportOutput, PageImagesHaveTheSizeOfTheirPage) {
    RowsPipeline rows = numbered_rows(60);
    Report r = listing(rows);
    Document doc = lay_out(r, kAt);
    // The sizes are those of a page of 210 by 297 mm, rounded to whole pixels: 210 / 25.4 * 96 is
    // 793.7, hence 794, and 297 / 25.4 * 96 is 1122.5, hence 1123.
    const std::vector<std::tuple<double, int, int>> cases = {
        {96, 794, 1123}, {150, 1240, 1754}, {72, 595, 842}};
    for (const auto& [dpi, w, h] : cases) {
        SCOPED_TRACE(dpi);
        const std::string png = render_page(doc, 0, dpi).png();
        // Width and height take bytes 16 to 23, after the signature and the chunk's length and
        // type. The fatal check keeps be32 from reading past a short image.
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(be32(png, 16), static_cast<uint32_t>(w));  // IHDR width and height
        EXPECT_EQ(be32(png, 20), static_cast<uint32_t>(h));
    }
    // Pages count from 0 here, so index 2 is the first one past a two-page document.
    EXPECT_THROW(render_page(doc, 2, 96), korva::core::Error);

    // The orientation is read when the page is drawn: turning it on the finished document swaps
    // width and height without a new layout.
    doc.page.orientation = Orientation::Landscape;
    const korva::core::Bitmap wide = render_page(doc, 1, 96);
    EXPECT_EQ(wide.width(), 1123);
    EXPECT_EQ(wide.height(), 794);
}

TEST(ReportOutput, ShapesAndPicturesLandWhereTheirMillimetresSay) {
    korva::core::Bitmap red(2, 2);
    // Four opaque red pixels, alpha in the top byte. The checks below mask that byte off and
    // compare the colour alone.
    for (int i = 0; i < 4; ++i)
        red.data()[i] = 0xFFFF0000u;
    Report r;
    r.page.margins = {10, 10, 10, 10};
    Band& b = r.add_band(BandKind::Title, 50);
    Shape box;
    box.box = {0, 0, 20, 20};
    box.fill = kBlack;
    b.add(box);
    Image pic;
    pic.box = {40, 0, 10, 10};
    pic.png = red.png();
    b.add(pic);
    b.add_label({0, 30, 20, 5}, "Texto");
    // With the margins the label's box ends at 30 mm and the oval starts at 110 mm. A line drawn
    // between them would cross the column at 80 mm that is scanned below from 38 to 52 mm.
    Shape oval;
    oval.box = {100, 30, 20, 10};
    oval.kind = ShapeKind::Ellipse;
    b.add(oval);
    const Document doc = lay_out(r, kAt);
    const korva::core::Bitmap img = render_page(doc, 0, 254);  // 10 pixels per millimetre
    EXPECT_EQ(img.pixel(200, 200) & 0xFFFFFF, 0x000000u);      // inside the box at 10..30 mm
    EXPECT_EQ(img.pixel(320, 200) & 0xFFFFFF, 0xFFFFFFu);      // right of it
    // The picture's left edge is 40 mm plus the 10 mm margin, and its top is the margin itself, so
    // (550, 150) is its centre.
    EXPECT_EQ(img.pixel(550, 150) & 0xFFFFFF, 0xFF0000u);      // the picture at 50..60 mm
    EXPECT_EQ(img.pixel(550, 250) & 0xFFFFFF, 0xFFFFFFu);      // below it
    // Nothing joins the end of a text to the shape drawn after it.
    for (int y = 380; y < 520; ++y)
        EXPECT_EQ(img.pixel(800, y) & 0xFFFFFF, 0xFFFFFFu) << y;
}

TEST(ReportLayout, StretchingMemoGrowsItsBandAndPushesToTheNextPage) {
    const std::string long_text(900, 'x');
    std::vector<std::vector<Value>> data;
    for (int i = 0; i < 4; ++i)
        data.push_back({Value("Linha " + std::to_string(i)),
                        Value(i == 1 ? long_text : std::string("curto"))});
    RowsPipeline rows({"NOME", "TEXTO"}, data);
    Report r;
    r.pipeline = &rows;
    r.page.margins = {10, 10, 10, 10};
    // A page of 297 mm less two margins of 10 leaves 277 mm; after this title 77 mm remain, enough
    // for row 0 but not for the stretched row 1.
    r.add_band(BandKind::Title, 200).add_label({0, 0, 50, 5}, "Início");
    Band& d = r.add_band(BandKind::Detail, 6);
    d.add_data_text({0, 0, 30, 5}, "NOME");
    Memo& m = d.add_memo({40, 0, 40, 5}, {});
    m.field = "TEXTO";
    const Document doc = lay_out(r, kAt);
    ASSERT_EQ(doc.page_count(), 2);
    const TextRun* l0 = find_text(doc.pages[0], "Linha 0");
    const TextRun* l1 = find_text(doc.pages[0], "Linha 1");
    ASSERT_TRUE(l0);
    EXPECT_EQ(l1, nullptr);  // 900 characters in 40 mm do not fit under a 200 mm title
    const TextRun* l1b = find_text(doc.pages[1], "Linha 1");
    const TextRun* l2 = find_text(doc.pages[1], "Linha 2");
    ASSERT_TRUE(l1b && l2);
    EXPECT_GT(l2->box.top - l1b->box.top, 30.0);
    // Looks for all 900 characters in one run, so wrapping must not split the memo into a run per
    // line.
    const TextRun* memo = find_text(doc.pages[1], long_text);
    ASSERT_TRUE(memo);
    // Row 2 starts where row 1's band ends, so the difference of their tops is the band's height.
    // The memo starts at the band's top and the band grows exactly to its height, not beyond.
    EXPECT_DOUBLE_EQ(memo->box.height, l2->box.top - l1b->box.top);
}

TEST(ReportLayout, GroupsPrintHeadersAndFootersWithTheirOwnRows) {
    RowsPipeline rows(
        {"CLIENTE", "PEDIDO"},
        {{Value("Ana"), Value(1)}, {Value("Ana"), Value(2)}, {Value("Bia"), Value(3)}});
    Report r;
    r.pipeline = &rows;
    Band& gh = r.add_band(BandKind::GroupHeader, 5);
    gh.group_field = "CLIENTE";
    gh.add_data_text({0, 0, 40, 5}, "CLIENTE");
    Band& d = r.add_band(BandKind::Detail, 5);
    d.add_data_text({10, 0, 40, 5}, "PEDIDO").format = [](const Value& v) {
        return "Pedido " + v.as_text();
    };
    Band& gf = r.add_band(BandKind::GroupFooter, 5);
    gf.group_field = "cliente";
    // The change of client shows first in the row with order 3, yet Ana's footer must still print
    // order 2, the last row of its own group.
    gf.add_data_text({0, 0, 40, 5}, "PEDIDO").format = [](const Value& v) {
        return "Último " + v.as_text();
    };
    r.add_band(BandKind::Summary, 5).add_label({0, 0, 40, 5}, "Total");
    const Document doc = lay_out(r, kAt);
    ASSERT_EQ(doc.page_count(), 1);
    EXPECT_EQ(texts_of(doc.pages[0]),
              (std::vector<std::string>{"Ana", "Pedido 1", "Pedido 2", "Último 2", "Bia",
                                        "Pedido 3", "Último 3", "Total"}));

    r.bands[0].new_page = true;  // each group after the first on a page of its own
    // The same pipeline is laid out a second time, so a layout has to start again from its first
    // row.
    const Document paged = lay_out(r, kAt);
    ASSERT_EQ(paged.page_count(), 2);
    EXPECT_EQ(texts_of(paged.pages[0]),
              (std::vector<std::string>{"Ana", "Pedido 1", "Pedido 2", "Último 2"}));
    EXPECT_EQ(texts_of(paged.pages[1]),
              (std::vector<std::string>{"Bia", "Pedido 3", "Último 3", "Total"}));
}

TEST(ReportLayout, EventsAndSwitchesDecideWhatPrints) {
    RowsPipeline rows({"N"}, {{Value(1)}, {Value(2)}, {Value(3)}});
    Report r;
    r.pipeline = &rows;
    // Runs before the label's text is taken, which is why "?" never reaches the page. The label is
    // found by its name, whichever band holds it.
    r.before_print = [](Report& rep) { rep.find<Label>("empresa")->text = "EMPRESA X"; };
    Band& t = r.add_band(BandKind::Title, 5);
    t.add_label({0, 0, 40, 5}, "?").name = "empresa";
    Band& hidden = r.add_band(BandKind::Title, 5);
    hidden.add_label({0, 0, 40, 5}, "desligada");
    hidden.enabled = false;
    Band& d = r.add_band(BandKind::Detail, 5);
    d.add_data_text({0, 0, 40, 5}, "N");
    Label& invisible = d.add_label({50, 0, 40, 5}, "invisível");
    invisible.visible = false;
    int calls = 0;
    // The handler is asked once for each row, and a false answer drops that row alone: calls end
    // at 3 while rows 1 and 3 print.
    d.before_print = [&](Band&) { return ++calls != 2; };  // leaves the second row out
    const Document doc = lay_out(r, kAt);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(texts_of(doc.pages[0]), (std::vector<std::string>{"EMPRESA X", "1", "3"}));
}

TEST(ReportLayout, EmptyPipelinePrintsOnlyWhenAsked) {
    RowsPipeline none({"N"}, {});
    Report r;
    r.pipeline = &none;
    r.add_band(BandKind::PageHeader, 5).add_label({0, 0, 40, 5}, "Cabeçalho");
    r.add_band(BandKind::Detail, 5).add_data_text({0, 0, 40, 5}, "N");
    r.print_if_empty = false;
    // Not even the page header makes a page when empty reports are switched off. Switched on, the
    // header prints and the detail band, having no row, does not.
    EXPECT_EQ(lay_out(r, kAt).page_count(), 0);
    r.print_if_empty = true;
    const Document doc = lay_out(r, kAt);
    ASSERT_EQ(doc.page_count(), 1);
    EXPECT_EQ(texts_of(doc.pages[0]), std::vector<std::string>{"Cabeçalho"});
    r.print_if_empty = false;
    // A document without pages is refused with an error, so the sink is never handed an empty job.
    EXPECT_THROW(print(lay_out(r, kAt), [](const PrintJob&) {}), korva::core::Error);
}

TEST(ReportLayout, UnknownFieldRaises) {
    RowsPipeline rows({"N"}, {{Value(1)}});
    Report r;
    r.pipeline = &rows;
    r.add_band(BandKind::Detail, 5).add_data_text({0, 0, 40, 5}, "NAO_EXISTE");
    // The name was accepted when the item was added; the error comes when the layout looks the
    // field up.
    EXPECT_THROW(lay_out(r, kAt), korva::core::Error);
}

TEST(ReportPrint, SinkReceivesThePagesAsked) {
    RowsPipeline rows = numbered_rows(60);
    Report r = listing(rows);
    const Document doc = lay_out(r, kAt);
    std::vector<PrintJob> jobs;
    const PrintSink sink = [&](const PrintJob& j) { jobs.push_back(j); };
    print(doc, sink);
    PrintOptions second;
    // Pages count from 1 here, unlike the index of render_page. With no last page given, printing
    // runs to the end of the document.
    second.first_page = 2;
    second.copies = 3;
    print(doc, sink, second);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "Listagem");
    EXPECT_EQ(jobs[0].mime_type, "application/pdf");
    EXPECT_EQ(pdf_pages(jobs[0].document), 2);
    EXPECT_EQ(pdf_pages(jobs[1].document), 1);
    // Copies travel as a number in the job; the PDF itself still holds its one page.
    EXPECT_EQ(jobs[1].copies, 3);
    // The page texts were fixed by the layout, so the extract says "2 de 2" although it has a
    // single page.
    expect_in_order(pdf_text(jobs[1].document), {"Linha 060", "Pag.: 2 de 2"});
    PrintOptions beyond;
    beyond.first_page = 3;
    EXPECT_THROW(print(doc, sink, beyond), korva::core::Error);
}

}  // namespace
