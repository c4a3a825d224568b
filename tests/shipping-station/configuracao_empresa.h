#pragma once
// The company's configuration as a test parameter: set as a company sets it, through the
// ERP's own parameter tables and the workstation's device parameters, before the list of loads
// and the station open.
#include <string>

namespace korva::test {
class ErpDatabase;
}

namespace korva::shipping::testing {

struct ConfiguracaoEmpresa {
    int versao_estoque = 1;             // stock control, version 1 or 2
    char leitor = 'S';                  // the reader: 'S' serial, 'L' keyboard wedge
    bool pesagem_automatica = true;     // the scale confirms by itself
    bool estabilizacao_manual = false;  // stabilisation by hand (desab_estabilizacao_pesagem)
    bool quarteio = false;              // quarters made at shipping
    bool rastreabilidade = false;       // carcass traceability labels
    bool pallets = false;               // the operator reads pallet labels (pallet reading on)
    bool balanca = true;                // a scale station; false: a reader-only station

    // A short name for test output ("v2 L manual rast ...").
    std::string nome() const;
};

// The workstation whose device parameters are set; its reader on `porta_leitor`, its serial
// scale on `porta_balanca` (a Toledo, generic or other model by `id_balanca`), its network
// scale on loopback `porta_rede` (its model by `id_balanca_rede`).
struct PortasEstacao {
    std::string estacao = "DOCA01";
    std::string porta_leitor;
    std::string porta_balanca;
    int porta_rede = 0;
    int id_balanca = 1;
    // The network scale's model; 0 keeps the workstation's.
    int id_balanca_rede = 0;
    // The network scale is the station's default (else the serial one).
    bool rede_padrao = false;
};

// Writes the configuration into the company's (1) parameters and the workstation's.
void AplicaConfiguracao(const test::ErpDatabase& db, const ConfiguracaoEmpresa& c,
                        const PortasEstacao& portas);

}  // namespace korva::shipping::testing
