#pragma once
// A pending weighing: what a read left for the confirmation that ships it (a tendal pallet's
// boxes, several labels for one weighing, a single tendal box at version 2, the product they
// are weighed as, the code it holds). A refused confirmation leaves it whole, so the operator
// can correct the entry and confirm again; it ends when the weighing ships or the operator
// drops it.
#include <string>

namespace korva::shipping {

struct PesagemPendente {
    bool multiplas_etiquetas = false;      // the read's product takes several labels at once
    bool LendoMultiplasEtiquetas = false;  // its labels wait in the dialog for the weighing
    bool vLendoPalletTendal = false;       // a tendal pallet's boxes wait for the weighing
    std::string vProdutoGancheira;         // product code of the several-labels or pallet weighing
    // The product its labels are of, its first label's: a label of another product is another
    // read.
    std::string produto;
    // The code the weighing holds for its confirmation (the pallet's first box, the last label
    // listed, the tendal box waiting for its weight): a refusal's reset does not empty it.
    std::string codigo;

    // Some marker of a weighing is set.
    bool Aberta() const {
        return multiplas_etiquetas || LendoMultiplasEtiquetas || vLendoPalletTendal;
    }
};

// Two product codes name the same product (codes are text; a code typed may carry zeros).
bool MesmoProduto(const std::string& a, const std::string& b);

// The weighing shipped, or the operator dropped it: nothing is pending any more.
inline void EncerraPesagemPendente(PesagemPendente& pendente) {
    pendente = PesagemPendente();
}

}  // namespace korva::shipping
