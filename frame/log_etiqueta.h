#pragma once
// The label-read log: one row per barcode read at a station.
#include <string_view>

namespace korva::db {
class Session;
}

namespace korva::frame {

enum class TLogEtiquetaProcesso { EXPEDICAO, RECEPCAO, DEVOLUCAO };

const char* NomeProcesso(TLogEtiquetaProcesso processo);

// Writes the row and commits: the commit takes everything the session has pending with it.
void GravaLogLeituraEtiqueta(db::Session& session, std::string_view chave, std::string_view codbar,
                             std::string_view terminal, TLogEtiquetaProcesso processo);

}  // namespace korva::frame
