#pragma once
// Whether a truck weighing may be used for a load.
#include <string>

namespace korva::db {
class Session;
}

namespace korva::frame {

// The reasons against using the weighing for the load, each followed by a line break except
// the last message of the list; empty when it may be used.
std::string ValidaPesagemRomaneio(db::Session& session, double id_pesagem,
                                  double sequencial_romaneio);

namespace mensagem_pesagem {
inline constexpr const char* kNaoCadastrada = "A Pesagem informada não está cadastrada!";
inline constexpr const char* kMaisDeTresDias =
    "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova "
    "pesagem!";
inline constexpr const char* kCancelada = "Esta Pesagem está cancelada!";
inline constexpr const char* kRelacionadaInicio =
    "A Pesagem informada já está relacionada ao Romaneio: ";
inline constexpr const char* kRelacionadaFim = ". Verifique!";
inline constexpr const char* kSemTara = "Esta Pesagem não possui a tara informada!";
inline constexpr const char* kCategoria =
    "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de "
    "Expedição! Verifique!";
}  // namespace mensagem_pesagem

}  // namespace korva::frame
