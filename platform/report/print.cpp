/*
 * Clamps the requested pages to the document, renders them as one PDF job and hands that to the
 * sink once; pages 3 to 9 of a 5-page document print as 3 to 5.
 */
#include "platform/report/print.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/report/render.h"

namespace korva::report {

void print(const Document& doc, const PrintSink& sink, const PrintOptions& options) {
    const int last =
        options.last_page <= 0 ? doc.page_count() : std::min(options.last_page, doc.page_count());
    const int first = std::max(options.first_page, 1);
    if (doc.page_count() == 0 || first > last) throw core::Error("Nothing to print");
    if (!sink) throw core::Error("No printer");
    PrintJob job;
    job.title = doc.title;
    job.document = render_pdf(doc, first, last);
    job.copies = std::max(options.copies, 1);
    sink(job);
}

}  // namespace korva::report
