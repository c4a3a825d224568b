#pragma once
// Running a program of the build from a test, as a shell command line.
#include <string>

namespace korva::test {

struct Execucao {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and error
};

// The text as one shell word, in single quotes.
std::string quoted(const std::string& s);

// Runs the command line with its output and errors captured, bounded by a timeout.
Execucao run_command(const std::string& command_line, int timeout_seconds = 120);

}  // namespace korva::test
