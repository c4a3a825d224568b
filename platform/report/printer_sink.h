#pragma once
// Reports printed on the system's printers.
#include <string>

#include "platform/io/printers.h"
#include "platform/report/print.h"

namespace korva::report {

// A sink that sends each job to the queue (the default queue when empty), once per copy.
// A failure raises io::PrinterError; nothing is reported as printed that was not.
PrintSink printer_sink(const io::Printers& printers, std::string printer = "");

}  // namespace korva::report
