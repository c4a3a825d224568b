#pragma once
// Failures of devices and the operating system, each kind with a class of its own.
#include "platform/core/errors.h"

namespace korva::io {

// A serial port that cannot be found, opened, configured, read or written.
class SerialError : public core::Error {
public:
    using core::Error::Error;
};

// A printer, print job or printer port that failed.
class PrinterError : public core::Error {
public:
    using core::Error::Error;
};

// A path that cannot be mapped or a folder that cannot be made safe.
class PathError : public core::Error {
public:
    using core::Error::Error;
};

}  // namespace korva::io
