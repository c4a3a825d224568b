#pragma once
// Printing hands the rendered document to a sink: the devices layer's printer, a raw job, a
// file. The report layer does not know which.
#include <functional>
#include <string>

#include "platform/report/document.h"

namespace korva::report {

struct PrintJob {
    std::string title;
    std::string document;  // the pages as PDF
    std::string mime_type = "application/pdf";
    int copies = 1;
};

using PrintSink = std::function<void(const PrintJob&)>;

struct PrintOptions {
    int first_page = 1;
    int last_page = 0;  // 0: to the last page
    int copies = 1;
};

// Raises core::Error for a document without pages or an empty page range; whatever the sink
// raises reaches the caller.
void print(const Document& doc, const PrintSink& sink, const PrintOptions& options = {});

}  // namespace korva::report
