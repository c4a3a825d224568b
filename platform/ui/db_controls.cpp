// The data-aware controls and their field link.
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/field_link.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::ui {

FieldLink::~FieldLink() {
    // Unregisters the link, so the source is not left with a pointer to a destroyed object.
    set_source(nullptr);
}

void FieldLink::set_source(db::DataSource* s) {
    // Setting the same source again does nothing, which keeps the link from being added twice. The
    // link does not reload here; the controls call load() after this.
    if (s == data_source()) return;
    if (data_source()) data_source()->remove_link(this);
    if (s) s->add_link(this);
}

bool FieldLink::active() const {
    db::DataSource* s = data_source();
    return s && s->dataset() && s->dataset()->active();
}

db::Field* FieldLink::field() const {
    if (!active() || field_name.empty()) return nullptr;
    // Looked up by name at each call and not cached, so no stale field pointer survives a dataset
    // that is closed, reopened or replaced.
    return data_source()->dataset()->find_field(field_name);
}

bool FieldLink::editing() const {
    if (!active()) return false;
    auto st = data_source()->dataset()->state();
    return st == db::DataSetState::Edit || st == db::DataSetState::Insert;
}

bool FieldLink::edit() {
    if (!active()) return false;
    // A dataset already in edit or insert state counts as success, and the source is not asked
    // again.
    if (editing()) return true;
    return data_source()->edit();
}

void FieldLink::record_changed(db::Field* f) {
    // A null field means that any field may have changed, so it reloads as well; a change to some
    // other field is ignored.
    if (!f || f == field()) on_data_();
}

void FieldLink::update_record() {
    if (!modified) return;
    // Cleared before the write, because a load() set off by the write would otherwise see pending
    // typing in DBEdit and refuse to show the stored value.
    modified = false;
    try {
        if (on_update_) on_update_();
    } catch (...) {
        modified = true;  // still the user's, to be corrected or undone with Esc
        throw;
    }
}

// --- DBEdit ------------------------------------------------------------------------------

DBEdit::DBEdit(Component* owner) : DataAware(owner) {}

void DBEdit::write_field() {
    db::Field* f = field();
    if (!f) return;
    // A masked text half typed is no value of the field; a blank one clears it.
    const std::string texto = saved_text();
    // With the mask 99/99/9999, typing only 12/3 raises here. The error passes through
    // update_record(), which marks the text as modified again.
    if (!texto.empty() && !edit_mask().empty() && !edit_mask().complete(text())) {
        throw core::Error("'" + edit_mask().shown(text()) +
                          "' não é um valor completo para o campo " + f->label());
    }
    f->set_as_string(texto);
}

void DBEdit::load() {
    // Typing is protected only while the dataset is editing. Once it is back in browse state,
    // after a cancel for example, the flag is dropped and the field's value replaces the text.
    if (link_.modified && link_.editing()) return;  // keep what the user is typing
    link_.modified = false;
    db::Field* f = link_.field();
    // A masked edit shows the value in its mask's form, literals in place.
    const std::string valor = f ? f->as_string() : std::string();
    // Tells changed() that this text comes from the field; without it every scroll would mark the
    // edit as modified.
    loading_ = true;
    // An empty value bypasses the mask, so an empty field shows no bare literals.
    Edit::set_text(edit_mask().empty() || valor.empty() ? valor : edit_mask().fit(valor));
    loading_ = false;
}

void DBEdit::changed() {
    if (!loading_) link_.modified = true;
    Edit::changed();
}

bool DBEdit::insert_char(char32_t key) {
    db::Field* f = link_.field();
    if (!f || f->read_only || read_only()) {
        // Copying is still allowed.
        return key == 3 && Edit::insert_char(key);
    }
    // Other keys need the dataset in edit state first, and are swallowed if the source refuses.
    // Keys 1 and 3 pass without starting an edit.
    if (key != 3 && key != 1 && !link_.edit()) return false;
    return Edit::insert_char(key);
}

void DBEdit::key_down(int& key, ShiftState shift) {
    if (key == keys::escape && link_.modified) {
        // Must be cleared before load(), which otherwise returns early and keeps the typed text
        // while the dataset is editing.
        link_.modified = false;
        load();
    }
    if (key == keys::del && link_.field() && !read_only() && !link_.field()->read_only)
        link_.edit();
    Edit::key_down(key, shift);
}

void DBEdit::do_exit() {
    try {
        link_.update_record();
    } catch (...) {
        // The text is selected and the focus taken back before the error goes on. Edit::do_exit()
        // is skipped, and the text stays modified, so the next exit tries the write again.
        select_all();
        if (can_focus()) set_focus();
        throw;
    }
    Edit::do_exit();
}

// --- DBText ------------------------------------------------------------------------------

DBText::DBText(Component* owner) : DataAware(owner) {}

void DBText::load() {
    db::Field* f = link_.field();
    // Uses the display text, where DBEdit uses as_string(); nothing is written back from here.
    set_caption(f ? f->display_text() : std::string());
}

// --- DBCheckBox --------------------------------------------------------------------------

DBCheckBox::DBCheckBox(Component* owner) : DataAware(owner) {}

void DBCheckBox::load() {
    db::Field* f = link_.field();
    // A null or missing field gives grayed if allow_grayed is set, else unchecked. With the
    // default texts, "TRUE" ticks the box, "false" unticks it, and "maybe" is grayed or unchecked
    // by the same rule.
    CheckState s = CheckState::Unchecked;
    if (f && !f->is_null()) {
        if (f->data_type() == db::DataType::Boolean)
            s = f->as_boolean() ? CheckState::Checked : CheckState::Unchecked;
        else if (core::iequals(f->as_string(), value_checked))
            s = CheckState::Checked;
        else if (!core::iequals(f->as_string(), value_unchecked) && allow_grayed)
            s = CheckState::Grayed;
    } else if (allow_grayed) {
        s = CheckState::Grayed;
    }
    set_state_quietly(s);
}

void DBCheckBox::click() {
    db::Field* f = link_.field();
    // edit() comes last in the test, so a click on a read-only box does not put the dataset into
    // edit state.
    if (!f || f->read_only || read_only() || !link_.edit()) return;
    bool tick = !checked();
    if (f->data_type() == db::DataType::Boolean)
        f->set_value(core::Value(tick));
    else
        f->set_as_string(tick ? value_checked : value_unchecked);
    // Reads the field back, so the box shows what was stored and not what was clicked, before the
    // handler runs.
    load();
    fire(on_click, *this);
}

// --- DBLookupComboBox --------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(Component* owner)
    : DataAware(owner, true),
      list_link_(
          [this] {
              // read_list() moves the list's dataset, and the notices from that walk would
              // otherwise start another read inside the first.
              if (reading_) return;
              read_list();
              load();
          },
          nullptr) {
    set_tab_stop(true);
    set_color(colors::window);
}

void DBLookupComboBox::set_list_source(db::DataSource* s) {
    list_link_.set_source(s);
    // key_field and list_field are plain members that trigger nothing when assigned, so set them
    // before the list source; with an empty key_field the list stays empty.
    read_list();
    load();
}

core::Value DBLookupComboBox::key_value() const {
    // A bound field always wins; key_ counts only while there is no field.
    if (db::Field* f = link_.field()) return f->value();
    return key_;
}

void DBLookupComboBox::read_list() {
    list_.clear();
    if (!list_link_.active() || key_field.empty()) return;
    db::Query& q = *list_link_.source()->dataset();
    db::Field* k = q.find_field(key_field);
    // Without a list_field the key itself is shown.
    db::Field* t = q.find_field(list_field.empty() ? key_field : list_field);
    if (!k || !t) return;
    db::Bookmark b = q.bookmark();
    reading_ = true;
    q.disable_controls();
    try {
        for (q.first(); !q.eof(); q.next())
            list_.emplace_back(k->value(), t->as_string());
        if (b.valid() && q.bookmark_valid(b)) q.goto_bookmark(b);
    } catch (...) {
        q.enable_controls();
        reading_ = false;
        throw;
    }
    // Notifications are enabled while reading_ is still true, so a notice sent at this point does
    // not start a second read.
    q.enable_controls();
    reading_ = false;
    notify(Property::Items);
}

void DBLookupComboBox::load() {
    core::Value key = key_value();
    std::string shown;
    // Keys are compared as text, so the field and the list may hold them in different types. A
    // null key, or one that is not in the list, shows an empty text.
    if (!key.is_null())
        for (auto& [k, t] : items())
            if (k.as_text() == key.as_text()) {
                shown = t;
                break;
            }
    text_ = shown;
    notify(Property::Text);
}

void DBLookupComboBox::set_key_value(const core::Value& key) {
    if (db::Field* f = link_.field()) {
        // If the field cannot be edited, the choice is dropped before the list moves or changed()
        // runs.
        if (read_only() || f->read_only || !link_.edit()) return;
        f->set_value(key);
    } else {
        key_ = key;
    }
    if (list_link_.active() && !key_field.empty())
        list_link_.source()->dataset()->locate(key_field, key);
    load();
    changed();
}

void DBLookupComboBox::select(int index) {
    // Works on a copy, because set_key_value() moves the list's dataset, which can rebuild list_
    // while the key passed by reference is still in use.
    auto list = list_;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    set_key_value(list[static_cast<size_t>(index)].first);
    fire(on_close_up, *this);
}

void DBLookupComboBox::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    if (key != keys::up && key != keys::down) return;
    auto list = list_;
    int cur = -1;
    core::Value k = key_value();
    for (size_t i = 0; i < list.size(); ++i)
        if (!k.is_null() && list[i].first.as_text() == k.as_text()) cur = static_cast<int>(i);
    // With no current match cur is -1, so Down picks row 0 and Up gives -2 and picks nothing. At
    // either end the choice stays, yet the key is still consumed.
    int next = key == keys::down ? cur + 1 : cur - 1;
    if (next >= 0 && next < static_cast<int>(list.size())) select(next);
    key = 0;
}

}  // namespace korva::ui
