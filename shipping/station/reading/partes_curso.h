#pragma once
// What a step of the box course reaches of the station: the session and its database, the
// configuration read-only, the state, the station's datasets, the modal questions it asks and
// the few controls it reads. Made in unidades_estacao.cpp; a step holds it beside the other
// units it calls, never the station. The read in progress comes with each call (LeituraAtual).
#include <functional>
#include <string>

#include "shipping/station/configuracao_estacao.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/estado_estacao.h"
#include "shipping/station/fila_entrada.h"
#include "shipping/station/reading/contexto_leitura.h"

namespace korva::db {
class Database;
class Session;
}  // namespace korva::db

namespace korva::ui {
class Application;
class CheckBox;
class Component;
class DateEdit;
class Edit;
class GroupBox;
class RadioButton;
}  // namespace korva::ui

namespace korva::shipping {

struct DatasetsLeitura;

// The modal questions and notices a step asks or shows while the read goes on.
class PerguntasCurso {
public:
    PerguntasCurso(FilaEntrada& fila, ui::Application& app, ui::Component& dono)
        : fila_(fila), app_(app), dono_(dono) {}
    // Runs fn as a modal step of the station: the input queue waits until it ends.
    template <class Fn>
    auto Modal(Fn&& fn) {
        FilaEntrada::Ocupacao ocupada(fila_);
        return fn();
    }
    // A notice the read goes on after (the station's message box).
    void Avisa(const std::string& texto, int tamanho, bool multilinha, bool detalhes) const;
    ui::Application& App() const { return app_; }
    // The owner of the dialogs a step opens.
    ui::Component& Dono() const { return dono_; }

private:
    FilaEntrada& fila_;
    ui::Application& app_;
    ui::Component& dono_;
};

// The controls the course's steps read, read-only.
struct ControlesCurso {
    const ui::RadioButton& rbEmbarqueLeitor;
    const ui::RadioButton& rbEmbarqueBalanca;
    const ui::CheckBox& cbLeituraDePallets;
    const ui::CheckBox& CheckBox_LerEtiqueta;
    const ui::Edit& Edit_Carcaca;
    const ui::DateEdit& AdrockDateTimeEdit1;
    // Shown while the current item has a composition.
    const ui::GroupBox& GB_Composicao;
};

struct PartesCurso {
    db::Session& sessao;
    db::Database& banco;
    const ConfiguracaoEstacao& configuracao;
    EstadoEstacao& estado;
    DatasetsEstacao& dados;
    PerguntasCurso perguntas;
    ControlesCurso controles;
    // The scale file's switch off before a question: no weighing confirms itself while the
    // operator answers.
    std::function<void()> desliga_arquivo;
};

// The read in progress, handed to each step: its context and the core's queries.
struct LeituraAtual {
    ContextoLeitura& contexto;
    DatasetsLeitura& dados;
};

}  // namespace korva::shipping
