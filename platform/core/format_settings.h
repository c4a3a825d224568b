#pragma once
// Process-wide number and date formats, as the original kept them in one place.
#include <string>

namespace korva::core {

struct FormatSettings {
    char decimal_separator = ',';
    char thousand_separator = '.';
    char date_separator = '/';
    char time_separator = ':';
    std::string short_date_format = "dd/mm/yyyy";
    std::string long_time_format = "hh:nn:ss";
};

// The one instance; the module sets it at start-up.
FormatSettings& format_settings();

}  // namespace korva::core
