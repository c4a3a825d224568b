#include "banking/banks.h"

#include "banking/banks/common.h"

namespace korva::banking {
namespace banks {
void registrar_001(RegistroBancos&);
void registrar_004(RegistroBancos&);
void registrar_021(RegistroBancos&);
void registrar_033(RegistroBancos&);
void registrar_104(RegistroBancos&);
void registrar_237(RegistroBancos&);
void registrar_341(RegistroBancos&);
void registrar_356(RegistroBancos&);
void registrar_399(RegistroBancos&);
void registrar_422(RegistroBancos&);
void registrar_748(RegistroBancos&);
void registrar_756(RegistroBancos&);
void registrar_campo_livre(RegistroBancos&);
}  // namespace banks

void registrar_bancos(RegistroBancos& r) {
    using namespace banks;
    registrar_001(r);
    registrar_004(r);
    registrar_021(r);
    registrar_033(r);
    registrar_104(r);
    registrar_237(r);  // also 133
    registrar_341(r);
    registrar_356(r);  // also 275
    registrar_399(r);
    registrar_422(r);
    registrar_748(r);
    registrar_756(r);
    registrar_campo_livre(r);  // the banks of bancos_campo_livre.cpp
    // Banks with no published slip layout: they give their name only, and a title of theirs
    // is refused when its bar code or nosso-número digit is asked for.
    registrar_so_nome(r, "094", "Banco FINAXIS");
    registrar_so_nome(r, "479", "Bank Boston");
    registrar_so_nome(r, "594", "ASA SCD.");
    registrar_so_nome(r, "653", "Banco Indusval S. A. - Voiter");
}

}  // namespace korva::banking
