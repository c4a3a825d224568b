#include "shipping/station/fila_entrada.h"

#include <chrono>

#include "platform/ui/application.h"

namespace korva::shipping {

namespace {
// How soon a queue kept waiting by a modal form looks again.
constexpr std::chrono::milliseconds kNovaTentativa{50};
}  // namespace

FilaEntrada::FilaEntrada(ui::Application& app, ui::Component* remetente)
    : app_(app), remetente_(remetente) {}

FilaEntrada::~FilaEntrada() = default;

FilaEntrada::Ocupacao::Ocupacao(FilaEntrada& fila) : fila_(fila) {
    ++fila_.ocupacoes_;
}

FilaEntrada::Ocupacao::~Ocupacao() {
    if (--fila_.ocupacoes_ == 0 && !fila_.fila_.empty()) fila_.agenda();
}

bool FilaEntrada::ociosa() const {
    return ocupacoes_ == 0 && !(ocupada_fora && ocupada_fora());
}

void FilaEntrada::entrega(OrigemEntrada origem, std::string texto) {
    fila_.push_back({origem, std::move(texto)});
    if (origem == OrigemEntrada::Balanca && ++quadros_ > kQuadrosBalanca) {
        for (auto it = fila_.begin(); it != fila_.end(); ++it)
            if (it->origem == OrigemEntrada::Balanca) {
                fila_.erase(it);
                --quadros_;
                break;
            }
        if (on_descarte_balanca) on_descarte_balanca();
    }
    processa();
}

void FilaEntrada::agenda() {
    if (agendada_) return;
    agendada_ = true;
    std::weak_ptr<int> viva = viva_;
    auto volta = [this, viva] {
        if (viva.expired()) return;
        agendada_ = false;
        processa();
    };
    // Right after the current message; later when only a modal form keeps the station busy.
    if (ocupacoes_ == 0 && ociosa())
        app_.loop().post(volta);
    else
        app_.loop().start_timer(kNovaTentativa, volta, false);
}

void FilaEntrada::processa() {
    while (!fila_.empty()) {
        if (!ociosa()) {
            // A modal form is up: nobody tells the queue when it goes, so look again later.
            if (ocupacoes_ == 0) agenda();
            return;
        }
        Evento e = std::move(fila_.front());
        fila_.pop_front();
        if (e.origem == OrigemEntrada::Balanca) --quadros_;
        const auto& handler = e.origem == OrigemEntrada::Leitor ? on_leitor : on_balanca;
        if (!handler) continue;
        std::weak_ptr<int> viva = viva_;
        ++ocupacoes_;
        app_.dispatch([&] { handler(e.texto); }, remetente_);
        if (viva.expired()) return;  // the station went during the read
        --ocupacoes_;
    }
}

}  // namespace korva::shipping
