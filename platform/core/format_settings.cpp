/*
 * Hands out a function-local static, built with its defaults on first call.
 */
#include "platform/core/format_settings.h"

namespace korva::core {

FormatSettings& format_settings() {
    static FormatSettings settings;
    return settings;
}

}  // namespace korva::core
