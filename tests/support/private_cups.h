#pragma once
// A CUPS scheduler of the test's own on a unix socket in a private folder, with raw queues
// whose backend writes each job, byte for byte, to a file named by the queue's device URI, and
// appends it to that file's journal.
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace korva::test {

class PrivateCups {
public:
    PrivateCups();
    // Started with these queues, default_queue (one of them) as the default printer.
    PrivateCups(const std::vector<std::string>& queues, const std::string& default_queue);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    const std::string& socket() const { return socket_; }
    // Adds an enabled raw queue printing into the file; returns that file's path.
    std::string add_queue(const std::string& name);
    void set_default(const std::string& name);
    // Runs a CUPS client command (lpadmin, cupsreject ...) against this scheduler.
    void run(const std::string& program, std::vector<std::string> args);
    std::string output_of(const std::string& queue) const { return dir_ / (queue + ".prn"); }
    // Every job the queue printed, one after the other (the output holds only the last one).
    std::string journal_of(const std::string& queue) const { return output_of(queue) + ".all"; }
    // Removes what every queue added so far has printed.
    void clear_outputs() const;
    // Waits (bounded) until the queue's output file holds `size` bytes; returns its content.
    std::string wait_output(const std::string& queue, size_t size) const;

private:
    TempDir dir_;
    std::string socket_;
    int pid_ = -1;
    std::vector<std::string> queues_;
};

}  // namespace korva::test
