// The scale file: another program writes the weight in the first line of a small file, which
// the station reads and deletes every tick of ComPortLafrim.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/io/path_map.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_som.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/leitura_balanca.h"
#include "shipping/station/weighing/quadros_balanca.h"

namespace korva::shipping {

namespace {

constexpr const char* kMascaraArquivo = "#000.00";

// The reading of the file's first line: characters 4 to 9, in tenths.
double LeituraArquivo(const std::string& caminho) {
    std::string linha;
    {
        std::ifstream arquivo(caminho, std::ios::binary);
        if (!arquivo) throw std::runtime_error("scale file not readable");
        std::getline(arquivo, linha);
    }
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::string campo = linha.size() > 3 ? core::trim(linha.substr(3, 6)) : std::string();
    if (!TestaReal(campo)) throw std::runtime_error("scale file weight is not a number");
    return ValorReal(campo) / 10;
}

}  // namespace

void LeituraBalanca::ComPortLafrimTimer() {
    auto& e = e_.estado;
    // A tick while the station is busy is skipped: the next one reads the file.
    if (!e_.Fila.ociosa()) return;
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    const std::string nome = ArquivoBalancaLista();
    if (!TemLinha(e_.Q_LinhaProducao) || ValorNumEdit(*e_.NumEdit1) == 0 ||
        ValorNumEdit(*e_.NumEdit3) == 0 || nome.empty() || e_.B_Confirma->enabled())
        return;
    std::string caminho;
    std::error_code erro;
    try {
        caminho = CaminhosModulo().map(nome);
    } catch (const std::exception&) {
        return;  // a name the module cannot map names no file here
    }
    if (!std::filesystem::exists(caminho, erro)) return;
    try {
        double leitura = LeituraArquivo(caminho);
        if (Produto()) {
            const double limite = LimitePeso();
            if (e.ligou == 1) {
                if (leitura > limite)
                    leitura = 0;
                else
                    e.ligou = 0;
            }
            if (leitura < limite) {
                Recusa();
                ZeraLeituras(e.contadorLafrim);
            } else {
                Conta(e.contadorLafrim, 3, leitura);
            }
            double tara = 0;
            if (TestaReal(core::trim(e_.Label23->caption())))
                tara = ValorReal(core::trim(e_.Label23->caption()));
            const double liquido = leitura > 0 ? leitura - tara : 0 - tara;
            e_.Label22->set_caption(db::format_float(kMascaraArquivo, leitura));
            e_.Label24->set_caption(db::format_float(kMascaraArquivo, liquido));
            e_.B_UltimaEtiqueta->set_enabled(liquido == 0);
            // The first reading of the cycle against the third, within one step of 0.1.
            if (std::abs(std::round(e.nPeso1 * 10) - std::round(e.nPeso3 * 10)) <= 1) {
                e_.LedConfirma->set_on(true);
                e_.B_Confirma->set_enabled(true);
                e.peso_bruto_estabilizado = leitura;
                e.peso_liquido_estabilizado = liquido;
                if (e_.cbPesaAutomatico->checked()) {
                    e.Nova_Pesagem = false;
                    e_.Chave.ConfirmaPesoAutomatico();
                    ZeraLeituras(e.contadorLafrim);
                }
            }
        }
    } catch (const std::exception&) {
        // A file that cannot be read is dropped; the next tick starts afresh.
    }
    std::filesystem::remove(caminho, erro);
}

}  // namespace korva::shipping
