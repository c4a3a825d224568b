#pragma once
// The four slip forms. Each holds four bands: the delivery receipt (`QRBandComprovanteEntrega`),
// the payer's receipt (`QRSubDetail1`), the registration stub (`QRFichaRegistro`) and the
// compensation stub with the bar code (`bandDetalhe`). Their value fields carry the suffixes
// Entrega, none, 2 and 3.
#include "banking/boleto/formulario.h"

namespace korva::banking {

// What sets one form's layout apart from the generic one.
struct DesenhoBoleto {
    double altura_recibo = 367, altura_registro = 339, altura_compensacao = 378;
    bool rotulos_nome = true;      // name labels of the bank block
    bool cip = true;               // txtCIP, txtCip2, txtCIP3
    bool qr = true;                // ImgQRCode, ImgQRCode2, ImgQRCode3
    bool endereco_cedente = true;  // txtEnderecoCedente, 2, 3
    bool linha_recibo = true;      // txtLinhaDigitavel and lblReciboPagador on the receipt
    bool linha_recibo_4 = false;   // txtLinhaDigitavel4, always shown
    bool chave_asbace = false;     // txtChaveASBACE1, 2, 3
    bool parcela = false;          // txtParcela, 2, 3 and the assignor's address lines
    double descida_recibo = 0;     // the receipt's rows below the assignor, moved down
    const char* recibo = "Recibo do Pagador";
    // Design headings of the place of payment: delivery receipt, other stubs.
    const char* local_entrega = "Local de Pagamento";
    const char* local = "Local de Pagamento";
};

// The generic form, for every bank but 021, 104 and 399 without registered collection.
class TBoleto : public FormularioBoleto {
public:
    TBoleto() : TBoleto("TBoleto", {}) {}

protected:
    TBoleto(std::string classe, const DesenhoBoleto& desenho);
    // The bar code picture is laid in by the fill; the stub draws whatever it holds.
    static bool bandDetalheBeforePrint(report::Band& banda);
};

// Banestes: its logo on every stub, the ASBACE key, no QR code.
class TBoleto021 : public TBoleto {
public:
    TBoleto021();
};

// Caixa: its logo on every stub, the digitable line always on the payer's receipt.
class TBoleto104 : public TBoleto {
public:
    TBoleto104();
};

// HSBC collection without registration: instalment, assignor's address lines, no CIP.
class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro();
};

}  // namespace korva::banking
