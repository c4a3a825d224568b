#pragma once
// The demo's barcode reader: a pseudo-terminal whose slave the station opens as its reader
// port while the demo writes the labels on the master.
#include <string>

namespace korva::tools {

class LeitorPty {
public:
    LeitorPty();
    ~LeitorPty();
    LeitorPty(const LeitorPty&) = delete;
    LeitorPty& operator=(const LeitorPty&) = delete;

    const std::string& caminho() const { return caminho_; }
    // Writes the bytes as the reader sends them; raises std::runtime_error when it cannot.
    void envia(const std::string& bytes) const;

private:
    int mestre_ = -1;
    std::string caminho_;
};

}  // namespace korva::tools
