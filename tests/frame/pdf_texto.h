#pragma once
// A laid-out report drawn to PDF, or a PDF as printed, read back as text with poppler's
// pdftotext; pages end in a form feed.
#include <cstdio>
#include <string>

#include "platform/report/document.h"
#include "platform/report/render.h"
#include "tests/support/temp_dir.h"

namespace korva::frame::teste {

inline std::string texto_pdf(const std::string& pdf) {
    test::TempDir dir;
    const std::string arquivo = dir.write("r.pdf", pdf);
    std::string saida;
    FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + arquivo + "' - 2>&1").c_str(), "r");
    if (!p) return saida;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        saida.append(buf, n);
    pclose(p);
    return saida;
}

inline std::string texto_pdf(const report::Document& doc) {
    return texto_pdf(report::render_pdf(doc));
}

}  // namespace korva::frame::teste
