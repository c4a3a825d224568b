/*
 * Moves a time of day between a text edit and its data field: load formats the field's value into
 * the edit, and write_field trims the typed text, parses it strictly and stores it.
 */
#include "platform/ui/db_time_edit.h"

#include <charconv>

#include "platform/core/date_time.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"

namespace korva::ui {

namespace {

// "h:mm" or "h:mm:ss", each part in its range; nothing else.
bool le_hora(const std::string& texto, core::DateTime& hora) {
    int partes[3] = {0, 0, 0};
    size_t n = 0, i = 0;
    while (i < texto.size() && n < 3) {
        auto [fim, ec] = std::from_chars(texto.data() + i, texto.data() + texto.size(), partes[n]);
        const size_t lidos = static_cast<size_t>(fim - (texto.data() + i));
        // from_chars takes no leading blank, and the two-character limit refuses "014:30"; an
        // empty part, as in ":30", fails here too.
        if (ec != std::errc() || lidos == 0 || lidos > 2) return false;
        i += lidos;
        ++n;
        if (i == texto.size()) break;
        if (texto[i] != ':') return false;
        ++i;
        // A colon must be followed by another part, so "14:" and "14:30:" are refused.
        if (i == texto.size()) return false;
    }
    if (i != texto.size() || n < 2) return false;
    if (partes[0] > 23 || partes[1] > 59 || partes[2] > 59) return false;
    hora = core::DateTime::from_time(partes[0], partes[1], partes[2]);
    return true;
}

}  // namespace

void DBTimeEdit::load() {
    if (link_.modified && link_.editing()) return;  // keep what the user is typing
    db::Field* f = link_.field();
    const core::Value v = f ? f->value() : core::Value();
    Edit::set_text(v.is_null() ? std::string() : v.as_date_time().format(time_format));
    link_.modified = false;
}

void DBTimeEdit::write_field() {
    db::Field* f = field();
    if (!f) return;
    const std::string texto = core::trim(text());
    if (texto.empty()) {
        f->clear();
        return;
    }
    core::DateTime hora;
    // The throw comes before set_value, so a refused text leaves the field as it was.
    if (!le_hora(texto, hora)) throw core::Error("'" + texto + "' não é uma hora válida");
    f->set_value(core::Value(hora));
}

}  // namespace korva::ui
