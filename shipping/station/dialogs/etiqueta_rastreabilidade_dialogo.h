#pragma once
// The "Leitura Etiquetas Rastreabilidade" dialog: the six traceability labels of one animal's
// carcass (three pieces on each side), read before the station ships the carcass by weight.
// The station creates it, shows it modally, then asks whether the reading is complete and takes
// the last label read. The labels go to the session's scratch table at once, where the
// station's shipping statements find them; the dialog never commits. It reads from its own
// serial reader, one label at a time.
#include <deque>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/io/packet_framer.h"
#include "platform/io/serial_port.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// One traceability label: "R", the slaughter record in 13 digits, the side ("1"/"A" or
// "2"/"B") and the piece (1 "Traseiro", 2 "P.A.", 3 "Dianteiro").
struct TRegistroAbate {
    double idRegistroAbate = 0;
    int tipoPeca = 0;
    std::string descricaoTipoPeca;
    int banda = 0;
};

class TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade : public ui::Form {
public:
    explicit TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade(TF_ExpedicaoNovoDetalhe& estacao);
    ~TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade() override;
    std::string class_name() const override {
        return "TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade";
    }

    // The session's scratch table holds the six labels (the argument changes nothing).
    bool leituraEtiquetasRastreabilidadeConcluida(bool concluida = false);
    std::string ultimaEtiquetaRastreabilidadeLida() const {
        return vUltimaEtiquetaRastreabilidadeLida;
    }

    void FormShow();
    void ComDataPacketLeitorPacket(const std::string& pacote);
    void edtEtiquetaRastreabilidadeExit();
    // Removes the current row (the last one read unless the operator moved).
    void b_estornarClick();
    void ProcessaEtiquetaRastreabilidade(const std::string& texto);

    db::Query Q_Etiquetas;
    db::UpdateSql UPDEtiquetas;
    db::DataSource DS_Etiquetas;
    ui::Edit* edtEtiquetaRastreabilidade;
    ui::DBGrid* DBGridEtiquetas;
    ui::SpeedButton* b_estornar;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* EstornarltimaEtiqueta1;
    io::SerialPort ComPortLeitor;
    io::PacketFramer ComDataPacketLeitor;

private:
    TRegistroAbate DecodificaEtiqueta(const std::string& texto);
    bool ValidaEtiquetaRastreabilidade(const TRegistroAbate& r);
    bool EtiquetaJaLida(const TRegistroAbate& r);
    void Processa(const std::string& texto);
    void ProntaParaProxima();

    TF_ExpedicaoNovoDetalhe& e_;
    std::string vUltimaEtiquetaRastreabilidadeLida;
    // Labels the reader delivered while one was being processed, in order.
    std::deque<std::string> pendentes_;
    bool processando_ = false;
};

// A label shorter than 16 characters filled up to 16 with zeros after its "R" (one without
// "R" gets it).
std::string CompletaEtiqueta(const std::string& texto);

}  // namespace korva::shipping
