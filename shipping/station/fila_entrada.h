#pragma once
// The station's one input queue. Reader packets and scale frames run at once when the station
// is idle; one that arrives while a read, a confirmation, a modal message or a modal form of
// the station runs waits, in order of arrival, until the station is idle again. Nothing runs
// nested, and no reader packet is dropped. Of the scale's frames only the newest
// kQuadrosBalanca wait: a scale sends many, and only the latest weight matters.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace korva::ui {
class Application;
class Component;
}  // namespace korva::ui

namespace korva::shipping {

enum class OrigemEntrada { Leitor, Balanca };

class FilaEntrada {
public:
    FilaEntrada(ui::Application& app, ui::Component* remetente);
    ~FilaEntrada();
    FilaEntrada(const FilaEntrada&) = delete;
    FilaEntrada& operator=(const FilaEntrada&) = delete;

    // What runs a reader packet and a scale frame.
    std::function<void(const std::string& pacote)> on_leitor;
    std::function<void(const std::string& quadro)> on_balanca;
    // Busy for reasons the queue cannot see (a modal form of the station is up).
    std::function<bool()> ocupada_fora;
    // Scale frames were dropped unread: a run of equal readings must start again.
    std::function<void()> on_descarte_balanca;

    static constexpr size_t kQuadrosBalanca = 64;

    // The station is busy while one of these lives: every entry that is not a queued packet
    // (a timer, an edit, a button, a modal message or form) holds one while it runs; when the
    // last one goes, what waits runs.
    class Ocupacao {
    public:
        explicit Ocupacao(FilaEntrada& fila);
        ~Ocupacao();
        Ocupacao(const Ocupacao&) = delete;
        Ocupacao& operator=(const Ocupacao&) = delete;

    private:
        FilaEntrada& fila_;
    };

    // Runs it now when idle, else queues it.
    void entrega(OrigemEntrada origem, std::string texto);
    bool ociosa() const;
    size_t pendentes() const { return fila_.size(); }
    size_t quadros_pendentes() const { return quadros_; }
    // Drops what waits (the station closes).
    void esvazia() {
        fila_.clear();
        quadros_ = 0;
    }

private:
    struct Evento {
        OrigemEntrada origem;
        std::string texto;
    };
    void processa();
    void agenda();

    ui::Application& app_;
    ui::Component* remetente_;
    std::deque<Evento> fila_;
    size_t quadros_ = 0;  // scale frames in fila_
    int ocupacoes_ = 0;
    bool agendada_ = false;
    std::shared_ptr<int> viva_ = std::make_shared<int>(0);
};

}  // namespace korva::shipping
