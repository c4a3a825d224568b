#include "shipping/station/mensagem_expedicao_novo.h"

#include <stdexcept>

#include "frame/library.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

// Provisional: a plain warning until the box itself is built.
namespace korva::shipping {

namespace {
[[noreturn]] void ainda_nao() {
    throw std::logic_error("message box not built yet");
}
}  // namespace

void SetaDadosMensagem(const std::string&, const std::string&, double, double, double, double) {}

void MensagemAviso(const std::string& texto, int, bool, bool) {
    if (frame::Application == nullptr) ainda_nao();
    ui::message_dlg(*frame::Application, texto, ui::DialogType::Warning, ui::mb_ok);
}

std::uint8_t MensagemOpcao(bool) {
    ainda_nao();
}
bool MensagemEncerrar() {
    ainda_nao();
}
bool MensagemTroca() {
    ainda_nao();
}
bool MensagemLiberacao() {
    ainda_nao();
}
std::uint8_t MensagemOpcaoPeso() {
    ainda_nao();
}
bool MensagemDiferenca() {
    ainda_nao();
}
std::uint8_t MensagemCargaMaxima() {
    ainda_nao();
}
std::uint8_t MensagemImportaArquivo() {
    ainda_nao();
}

}  // namespace korva::shipping
