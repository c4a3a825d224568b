#pragma once
// One bank slip (title) and the list of titles.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "banking/enums.h"
#include "banking/model.h"
#include "banking/money.h"
#include "banking/pix_data.h"
#include "platform/core/date_time.h"

namespace korva::banking {

class TgbCobCodBar;
namespace pix {
class TConsultaImediata;
}

class TgbTitulo {
public:
    TgbTitulo() = default;
    virtual ~TgbTitulo();
    TgbTitulo(const TgbTitulo&) = delete;
    TgbTitulo& operator=(const TgbTitulo&) = delete;

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    std::string OcorrenciaOriginal;
    std::string MotivoRejeicaoComando;
    std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
    TgbCedente Cedente;
    TgbPessoa Sacado;
    TgbPessoa SacadoAvalista;
    std::string SeuNumero;
    std::string NossoNumero;
    std::string NumeroDocumento;
    std::string Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    core::DateTime DataProcessamento, DataDocumento, DataVencimento, DataOcorrencia, DataCredito,
        DataAbatimento, DataDesconto, DataMoraJuros, DataProtesto, DataBaixa;
    Money ValorDocumento;
    Money ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorIOF,
        ValorOutrasDespesas, ValorOutrosCreditos;
    // The fine due after DataMulta (the due date when not set), a fixed amount; the
    // remittances carry it in the banks' fine records.
    Money ValorMulta;
    core::DateTime DataMulta;
    std::vector<std::string> Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    Money DescontoAbatimento;
    Money ValorCobrado;
    std::string Parcela;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;  // 1 registered collection, 0 without registration
    std::string DataJuliana;
    std::string ChaveASBACE;  // bank 021: the free field of the last bar code built
    int GeraObsevacaoPadraoVariaveis = 0;
    TEmissaoQrCode EmissaoQrCode;
    TQrCodePIX QRCodePix;
    int TipoImpressaoBoleto = 0;

    // A new bar code composed from the title; refreshes ChaveASBACE.
    std::unique_ptr<TgbCobCodBar> CodigoBarra();
    std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
    std::string CalcularDigitoNossoNumero() const;
    // The sum of three decimal numbers (regional separators) as text.
    static std::string ModuloHsbc(std::string_view valor1, std::string_view valor2,
                                  std::string_view valor3);

    // Instant-payment charges of the title at the bank (in the banking-pix library). Each
    // returns the title's own QRCodePix; errors of the clients reach the caller.
    TQrCodePIX& GerarCobrancaPix();
    TQrCodePIX& GerarCobrancaImediataPix();
    TQrCodePIX& GerarLocationPix();
    // These two swallow errors; `falha` (and the result's Falha) receives the reason.
    TQrCodePIX& ConsultarLocation(std::string* falha = nullptr);
    std::unique_ptr<pix::TConsultaImediata> ConsultarCobrancaImediataTXId();

    // Copies the slip's data; not DataJuliana, ChaveASBACE, the PIX data nor
    // TipoImpressaoBoleto.
    void Assign(const TgbTitulo& other);
};

// Owns its titles.
class TgbTituloList {
public:
    // Appends a copy of the title; the caller keeps its own.
    int Add(const TgbTitulo& titulo);
    // Store the object itself; writing an index frees the title it replaces.
    void Insert(int index, std::unique_ptr<TgbTitulo> titulo);
    void SetItems(int index, std::unique_ptr<TgbTitulo> titulo);
    TgbTitulo& Items(int index) const;
    // Removes and frees; returns the former index or -1.
    int Remove(const TgbTitulo* titulo);
    int IndexOf(const TgbTitulo* titulo) const;
    int Count() const { return static_cast<int>(items_.size()); }

    // First index at or after `start` of a title of class T exactly, or T or a descendant.
    template <class T>
    int FindInstanceOf(bool exact, int start = 0) const {
        if (start < 0) start = 0;
        for (int i = start; i < Count(); ++i) {
            const TgbTitulo* t = items_[static_cast<size_t>(i)].get();
            if (exact ? typeid(*t) == typeid(T) : dynamic_cast<const T*>(t) != nullptr) return i;
        }
        return -1;
    }

private:
    size_t checked(int index, bool allow_end) const;
    std::vector<std::unique_ptr<TgbTitulo>> items_;
};

}  // namespace korva::banking
