#pragma once
// Failures of devices and the operating system, each kind with a class of its own.
#include "platform/core/errors.h"

namespace korva::io {

// A serial port that cannot be found, opened, configured, read or written.
class SerialError : public core::Error {
public:
    using core::Error::Error;
};

// A printer, print job or printer port that failed, with the stage of the output it failed
// at when it is known: the port could not be set up (a refused name), opened, written or
// closed.
class PrinterError : public core::Error {
public:
    enum class Stage { Unknown, Setup, Open, Write, Close };
    explicit PrinterError(const std::string& what, Stage stage = Stage::Unknown)
        : core::Error(what), stage_(stage) {}
    Stage stage() const { return stage_; }

private:
    Stage stage_;
};

// A path that cannot be mapped or a folder that cannot be made safe.
class PathError : public core::Error {
public:
    using core::Error::Error;
};

}  // namespace korva::io
