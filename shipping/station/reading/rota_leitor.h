#pragma once
// The reader's route: a label the serial reader (or a code typed with the manual right)
// delivered becomes its box number, which the box-label core ships with the reader suspended.
// It runs from the station's input queue, so a packet that arrives meanwhile waits for it.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RotaLeitor {
public:
    explicit RotaLeitor(TF_ExpedicaoNovoDetalhe& estacao);

    void ComDataPacket1Packet(const std::string& Str);

private:
    void LeCodigo(const std::string& Str);
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
