#include "platform/ui/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unordered_map>

#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/qt/qt_runtime.h"
#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/qt_widgets.h"

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/list_box.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tab_sheet.h"
#include "platform/ui/toggle_switch.h"

namespace korva::ui::qt {

namespace {

// A form's window: its close box asks the form, as a user's close does; a new size places
// the aligned controls again.
template <class Base>
class Window final : public Base {
public:
    std::function<void()> on_close, on_resize;

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (on_close) on_close();
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (on_resize) on_resize();
    }
};

// The window's place and frame, as the form asks for them.
void place(Form& f, QWidget& w) {
    BorderStyle b = f.border_style();
    if (b == BorderStyle::Single || b == BorderStyle::Dialog || b == BorderStyle::ToolWindow)
        w.setFixedSize(f.width(), f.height());
    if (b == BorderStyle::None) w.setWindowFlag(Qt::FramelessWindowHint);
    // Without its system menu a window has a title bar and no buttons on it.
    if (b != BorderStyle::None && !(f.border_icons() & bi_system_menu))
        w.setWindowFlags(
            (w.windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
            Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (f.form_style() == FormStyle::StayOnTop) w.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (f.position() == FormPosition::Designed) {
        w.move(f.left(), f.top());
    } else if (f.position() != FormPosition::Default) {
        if (QScreen* screen = w.screen())
            w.move(screen->availableGeometry().center() - QPoint(f.width() / 2, f.height() / 2));
    }
    if (f.window_state() == WindowState::Maximized) w.setWindowState(Qt::WindowMaximized);
}

// Controls a click on the widget reaches though Qt gives no clicked signal.
bool takes_plain_clicks(Control& c) {
    return !dynamic_cast<Button*>(&c) && !dynamic_cast<SpeedButton*>(&c) &&
           !dynamic_cast<CheckBox*>(&c) && !dynamic_cast<RadioButton*>(&c) &&
           !dynamic_cast<ToggleSwitch*>(&c) && !dynamic_cast<ComboBox*>(&c) &&
           !dynamic_cast<DBLookupComboBox*>(&c) && !dynamic_cast<ListBox*>(&c) &&
           !dynamic_cast<RadioGroup*>(&c) && c.on_click;
}

void fill_menu(QMenu& menu, MenuItem& parent, const std::function<void(MenuItem&)>& chosen) {
    for (MenuItem* item : parent.items()) {
        if (!item->visible()) continue;
        if (item->caption() == "-") {
            menu.addSeparator();
        } else if (!item->items().empty()) {
            QMenu* sub = menu.addMenu(qstr(item->caption()));
            sub->setEnabled(item->enabled());
            fill_menu(*sub, *item, chosen);
        } else {
            QAction* a = menu.addAction(qstr(item->caption()));
            a->setEnabled(item->enabled());
            a->setCheckable(item->checked());
            a->setChecked(item->checked());
            if (item->shortcut())
                a->setShortcut(QKeySequence(qstr(shortcut_to_text(item->shortcut()))));
            QObject::connect(a, &QAction::triggered, a, [item, chosen] { chosen(*item); });
        }
    }
}

}  // namespace

class InputFilter final : public QObject {
public:
    explicit InputFilter(QtBackend& b) : backend_(b) {}
    bool eventFilter(QObject* target, QEvent* event) override {
        return backend_.input_event(target, event);
    }

private:
    QtBackend& backend_;
};

struct QtBackend::State {
    std::unordered_map<const Control*, QPointer<QWidget>> widgets;
    std::unordered_map<const QObject*, Control*> controls;
    std::unordered_map<const QWidget*, Form*> forms;  // window -> form
    WidgetInput input;
    std::unique_ptr<InputFilter> filter;
};

QtBackend::QtBackend() : s_(std::make_unique<State>()) {
    if (!QApplication::instance()) throw core::Error("The windowed backend needs a QApplication");
    s_->filter = std::make_unique<InputFilter>(*this);
    QApplication::instance()->installEventFilter(s_->filter.get());
    s_->input.clicked = [this](QWidget* w) {
        if (Control* c = control_at(w)) deliver([&] { driver_->click(*c); });
    };
    s_->input.chosen = [this](QWidget* w, int i) {
        Control* c = control_at(w);
        if (!c) return;
        deliver([&] {
            if (c->can_focus() && !c->focused()) driver_->focus(*c);
            app_->dispatch(
                [&] {
                    if (auto* combo = dynamic_cast<ComboBox*>(c))
                        combo->select(i);
                    else if (auto* lookup = dynamic_cast<DBLookupComboBox*>(c))
                        lookup->select(i);
                    else if (auto* list = dynamic_cast<ListBox*>(c))
                        list->select(i);
                    else if (auto* group = dynamic_cast<RadioGroup*>(c))
                        group->set_item_index(i);
                    else if (auto* pages = dynamic_cast<PageControl*>(c);
                             pages && i < pages->page_count())
                        pages->select_page(pages->pages()[static_cast<size_t>(i)]);
                },
                c);
        });
        // A choice the control refused shows as the control holds it.
        if (QWidget* still = widget_of(*c)) update_widget(*c, *still);
    };
    s_->input.refresh = [this](QWidget* w) {
        if (Control* c = control_at(w)) update_widget(*c, *w);
    };
    // A click moves an edit's caret: typing goes on from there.
    s_->input.selected = [this](QWidget* w, int start, int length) {
        if (auto* e = dynamic_cast<Edit*>(control_at(w))) {
            e->set_sel_start(start);
            e->set_sel_length(length);
        }
    };
}

QtBackend::QtBackend(core::EventLoop&) : QtBackend() {}

QtBackend::~QtBackend() {
    QApplication::instance()->removeEventFilter(s_->filter.get());
    std::vector<QPointer<QWidget>> windows;
    for (auto& [w, f] : s_->forms)
        windows.emplace_back(const_cast<QWidget*>(w));
    s_->forms.clear();
    s_->controls.clear();
    s_->widgets.clear();
    if (qt_exiting()) return;
    if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
    for (auto& w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtBackend::attach(Application& app) {
    app_ = &app;
    driver_ = std::make_unique<TestDriver>(app);
}

QWidget* QtBackend::widget_of(const Control& c) const {
    auto it = s_->widgets.find(&c);
    return it == s_->widgets.end() ? nullptr : it->second.data();
}

Control* QtBackend::control_at(QObject* o) const {
    for (; o; o = o->parent()) {
        auto it = s_->controls.find(o);
        if (it != s_->controls.end()) return it->second;
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) break;
    }
    return nullptr;
}

void QtBackend::deliver(const std::function<void()>& input) {
    try {
        input();
    } catch (const UnexpectedInteraction&) {
        // The driver has told the test already; Qt's loop must not see the exception.
    } catch (...) {
        try {
            app_->handle_exception(std::current_exception());
        } catch (...) {
        }
    }
}

// --- the mirror of a form ----------------------------------------------------------------

void QtBackend::form_shown(Form& f) {
    if (QWidget* old = widget_of(f)) forget(old);
    QWidget* window = f.modal() ? make_window<QDialog>() : make_window<QWidget>();
    window->setObjectName(qstr(f.name()));
    s_->forms[window] = &f;
    s_->widgets[&f] = window;
    s_->controls[window] = &f;
    update_widget(f, *window);
    place(f, *window);
    for (Control* c : f.controls())
        build(*c, window);
    layout(f);
    apply_tab_order(f);
    if (f.modal()) {
        // Over its caller's window (the active form's, still its caller's here), and on top
        // with it; it shows in its own loop.
        if (QWidget* owner = owner_window(); owner && owner != window) {
            if (owner->windowFlags() & Qt::WindowStaysOnTopHint)
                window->setWindowFlag(Qt::WindowStaysOnTopHint);
            window->winId();
            window->windowHandle()->setTransientParent(owner->windowHandle());
        }
        return;
    }
    // Qt blocks every window outside the running modal one: a form shown without waiting
    // meanwhile stands above that one and takes its own input.
    if (QWidget* top = QApplication::activeModalWidget(); top && top != window) {
        window->winId();
        window->windowHandle()->setTransientParent(top->windowHandle());
    }
    window->show();
}

void QtBackend::form_ready(Form& f) {
    // A form with no area has no picture to give.
    if (capture_folder_.empty() || !widget_of(f) || widget_of(f)->size().isEmpty()) return;
    // Painted now, with its data in: a modal form's own loop has not begun yet.
    std::string name = f.name().empty() ? f.class_name() : f.name();
    save_picture(f, capture_folder_ + "/" + name + "-" + std::to_string(++captures_) + ".png");
}

void QtBackend::save_picture(Form& f, const std::string& path) {
    QWidget* window = widget_of(f);
    std::string name = f.name().empty() ? f.class_name() : f.name();
    if (!window) throw core::Error("The form " + name + " is not shown in a window");
    window->ensurePolished();
    bool saved = window->grab().save(qstr(path), "PNG");
    // Qt paints large areas on its pool's threads; they go now rather than live on to the exit,
    // where the leak checker cannot walk their thread-local data.
    QThreadPool::globalInstance()->waitForDone();
    if (!saved)
        throw core::Error("Could not write the picture of the form " + name + " to " + path);
}

template <class Base>
QWidget* QtBackend::make_window() {
    auto* w = new Window<Base>;
    // The form is looked up, not kept: the window may outlive it until Qt deletes it.
    w->on_close = [this, w] {
        auto it = s_->forms.find(w);
        if (it != s_->forms.end()) deliver([&] { driver_->close(*it->second); });
    };
    // A size the user (or the window manager) gives the window becomes the form's, as the
    // form's own size is the window's.
    w->on_resize = [this, w] {
        auto it = s_->forms.find(w);
        if (it == s_->forms.end()) return;
        Form& f = *it->second;
        if (w->isVisible() && (f.width() != w->width() || f.height() != w->height()))
            f.set_bounds(f.left(), f.top(), w->width(), w->height());
        layout(f);
    };
    return w;
}

void QtBackend::build(Control& c, QWidget* parent) {
    QWidget* w = make_widget(c, parent, s_->input);
    s_->widgets[&c] = w;
    s_->controls[w] = &c;
    for (Control* child : c.controls())
        build(*child, w);
    if (dynamic_cast<PageControl*>(&c)) sync_tabs(c, *w);
}

// Top down: a control's aligned children take their places in its widget as it stands, and
// then lay out their own children in the size they were given.
void QtBackend::layout(Control& c) {
    QWidget* w = widget_of(c);
    if (!w) return;
    align_children(c, *w, [this](const Control& k) { return widget_of(k); });
    for (Control* child : c.controls())
        layout(*child);
}

void QtBackend::apply_tab_order(Form& f) {
    QWidget* prev = nullptr;
    for (Control* c : f.tab_order_list()) {
        QWidget* w = widget_of(*c);
        if (!w) continue;
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

void QtBackend::forget(QWidget* w) {
    QList<QWidget*> gone = w->findChildren<QWidget*>();
    gone.prepend(w);
    for (QWidget* x : gone) {
        auto it = s_->controls.find(x);
        if (it == s_->controls.end()) continue;
        s_->widgets.erase(it->second);
        s_->controls.erase(it);
        // Hiding a view makes Qt read its model again, and a grid that is going may have
        // lost its columns already.
        release_grid(*x);
    }
    s_->forms.erase(w);
    if (qt_exiting()) return;  // left to the process's end
    w->hide();
    if (!w->isWindow()) w->setParent(nullptr);
    w->deleteLater();
}

void QtBackend::form_hidden(Form& f) {
    QWidget* w = widget_of(f);
    if (!w || qt_exiting()) return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->done(static_cast<int>(f.modal_result()));
    else
        w->hide();
    // The active form gone, the form beneath becomes the active one (the application activates
    // the last one shown): its window too, or none would be.
    if (app_->active_form() != &f || app_->shown_forms().empty()) return;
    give_back(widget_of(*app_->shown_forms().back()));
}

QWidget* QtBackend::owner_window() const {
    Form* f = app_ ? app_->active_form() : nullptr;
    QWidget* w = f ? widget_of(*f) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

void QtBackend::give_back(QWidget* window) {
    auto it = s_->forms.find(window);
    if (it == s_->forms.end() || !window->isVisible() || qt_exiting()) return;
    window->activateWindow();
    focus_active_control(*it->second);
}

void QtBackend::focus_active_control(Form& f) {
    Control* c = f.active_control();
    QWidget* w = c ? widget_of(*c) : nullptr;
    if (w && w != w->window()->focusWidget()) changed(*c, Property::Focus);
}

void QtBackend::control_gone(Control& c) {
    if (QWidget* w = widget_of(c)) forget(w);
    s_->widgets.erase(&c);
}

void QtBackend::changed(Control& c, Property p) {
    QWidget* w = widget_of(c);
    // A radio group has a button per item.
    if (p == Property::Parent || (p == Property::Items && dynamic_cast<RadioGroup*>(&c))) {
        rebuild(c);
        return;
    }
    if (!w) return;
    if (p == Property::Focus) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    update_widget(c, *w, p);
    sync_grid(*w);
    // An aligned control moves its siblings; any control's size moves its aligned children.
    if (p == Property::Bounds || p == Property::Visible) {
        if (placed_by_parent(c) && c.parent())
            layout(*c.parent());
        else
            layout(c);
    }
    // A page's caption and visibility are its page control's tabs.
    if (dynamic_cast<TabSheet*>(&c) && (p == Property::Text || p == Property::Visible))
        if (QWidget* pw = c.parent() ? widget_of(*c.parent()) : nullptr)
            sync_tabs(*c.parent(), *pw);
    if (p == Property::TabOrder)
        if (Form* f = c.form()) apply_tab_order(*f);
}

// The control's widget made again under its parent's, as it stands now.
void QtBackend::rebuild(Control& c) {
    if (QWidget* w = widget_of(c)) forget(w);
    if (!c.parent()) return;
    QWidget* pw = widget_of(*c.parent());
    if (!pw) return;
    build(c, pw);
    if (auto* nw = widget_of(c)) nw->setVisible(c.visible());
    layout(*c.parent());
    if (Form* f = c.form()) apply_tab_order(*f);
}

void QtBackend::invalidate(Control& c) {
    if (QWidget* w = widget_of(c)) {
        sync_grid(*w);
        // The grid pack's grid is drawn by its site.
        if (auto* g = dynamic_cast<Grid*>(&c))
            if (QWidget* site = widget_of(g->site())) {
                sync_grid(*site);
                site->update();
            }
        w->update();
    }
}

// One override of Qt's cursor stands for the application's while it is not the default.
void QtBackend::cursor_changed(Application& app) {
    if (qt_exiting()) return;
    const Application::Cursor c = app.cursor();
    const Qt::CursorShape shape = c == Application::Cursor::HourGlass ? Qt::WaitCursor
                                  : c == Application::Cursor::SqlWait ? Qt::BusyCursor
                                  : c == Application::Cursor::Hand    ? Qt::PointingHandCursor
                                                                      : Qt::ArrowCursor;
    if (c == Application::Cursor::Default) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(shape);
    } else {
        QApplication::setOverrideCursor(shape);
    }
}

// --- input -------------------------------------------------------------------------------

bool QtBackend::input_event(QObject* target, QEvent* event) {
    QEvent::Type type = event->type();
    // Qt's own moves of the focus are not the form's: a click moves it (the press), keys go
    // through the form, and a window that becomes active gives the focus back to where its form
    // has it.
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
        type != QEvent::ContextMenu && type != QEvent::ShortcutOverride &&
        type != QEvent::WindowActivate)
        return false;
    auto* w = qobject_cast<QWidget*>(target);
    if (type == QEvent::WindowActivate) {
        // Not to the widget Qt last saw with the focus (one it moved the focus off when it was
        // disabled, say).
        if (auto it = s_->forms.find(w); it != s_->forms.end()) focus_active_control(*it->second);
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Alt+letter is the form's: Qt would give a caption's "&" to that widget alone (two
        // captions may share a letter), and the form gives it to its first enabled control.
        auto* ke = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        const bool letter = (ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z) ||
                            (ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_9);
        if (!w || !letter || !(mods & Qt::AltModifier) || (mods & Qt::ControlModifier) ||
            !s_->forms.count(w->window()))
            return false;
        ke->accept();
        return true;
    }
    // A grid's view takes its own keys and clicks; its popup menu is still the form's.
    if (!w || (in_grid(w) && type != QEvent::ContextMenu)) return false;
    auto fit = s_->forms.find(w->window());
    if (fit == s_->forms.end()) return false;
    Form& form = *fit->second;
    Control* c = control_at(w);
    if (!c) return false;

    switch (type) {
        case QEvent::MouseButtonPress:
            // A press on a windowed control that takes the focus gives it the focus, as on the
            // model. Qt hands a press on a widget that takes none (a speed button, a label) to
            // the first parent that does; the model leaves the focus where it was.
            if (c != &form && c->windowed() && c->can_focus()) {
                if (c != form.active_control()) deliver([&] { driver_->focus(*c); });
                // Where the focus ended up (an exit handler may keep it).
                if (Control* now = form.active_control()) changed(*now, Property::Focus);
            } else {
                focus_active_control(form);
            }
            return false;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            ShiftState shift = to_shift(ke->modifiers());
            QString text = ke->text();
            int code = to_key_code(ke->key());
            if (ke->key() == Qt::Key_Backtab) shift |= ss_shift;
            bool typed = !(shift & (ss_ctrl | ss_alt)) && !text.isEmpty() && text[0].isPrint() &&
                         ke->key() != Qt::Key_Space;
            // A modifier alone is nobody's input: let it pass before it moves the focus (Qt
            // hands a key the widget ignores on to its parents).
            if (!typed && !code) return false;
            // A key goes to the control the form has the focus on, wherever Qt's focus went.
            // Only a key sent to another widget than the window's keyboard goes to (a test's
            // keys aimed at a widget) takes the focus there first, as a click on it would.
            if (w != w->window()->focusWidget() && c != &form && c != form.active_control() &&
                c->can_focus())
                deliver([&] { driver_->focus(*c); });
            else
                focus_active_control(form);
            if (typed)
                deliver([&] { driver_->type(form, stdstr(text)); });
            else
                deliver([&] { driver_->press(form, code, shift); });
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                takes_plain_clicks(*c))
                deliver([&] { driver_->click(*c); });
            return false;
        case QEvent::MouseButtonDblClick:
            if (c->on_dbl_click) deliver([&] { driver_->dbl_click(*c); });
            return false;
        case QEvent::ContextMenu: {
            Control* with_menu = c;
            while (with_menu && !with_menu->popup_menu())
                with_menu = with_menu->parent();
            if (!with_menu) return true;  // no menu of Qt's own: its edit menu bypasses us
            PopupMenu& pm = *with_menu->popup_menu();
            deliver([&] { app_->dispatch([&] { fire(pm.on_popup, pm); }, &pm); });
            QMenu menu;
            fill_menu(menu, pm.items(),
                      [this](MenuItem& item) { deliver([&] { driver_->click(item); }); });
            menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default:
            return false;
    }
}

// --- dialogs and modal forms ---------------------------------------------------------------

DialogAnswer QtBackend::show_dialog(const DialogRequest& request) {
    std::optional<DialogAnswer> scripted;
    if (scripted_ || driver_->expects_dialog()) scripted = driver_->answer(request);
    // Device input waits while the dialog's own loop runs: it is never handled inside it.
    core::EventLoop::WatchHold hold(app_->loop());
    QPointer<QWidget> owner = owner_window();
    DialogAnswer answer = run_dialog(request, app_->title(), scripted, owner);
    // Its caller's window is the active one again, as it was before the dialog.
    if (owner) give_back(owner);
    return answer;
}

void QtBackend::run_modal(Form& f) {
    auto* d = qobject_cast<QDialog*>(widget_of(f));
    bool scripted = scripted_ || driver_->expects_modal();
    if (!d) {
        if (scripted) driver_->run_modal(f);
        return;
    }
    QPointer<QDialog> guard(d);
    std::exception_ptr error;
    if (!f.modal() || !f.visible()) return;
    if (scripted)
        QTimer::singleShot(0, d, [&] {
            try {
                driver_->run_modal(f);
            } catch (...) {
                error = std::current_exception();
                if (guard) guard->done(0);
            }
        });
    d->exec();
    if (error) std::rethrow_exception(error);
    // A device's or timer's error while the form was up, kept out of Qt's loop.
    rethrow_loop_error(app_->loop());
}

// --- the desktop ---------------------------------------------------------------------------

void QtBackend::beep() {
    QApplication::beep();
}

void QtBackend::set_clipboard(std::optional<std::string> text) {
    if (text)
        QGuiApplication::clipboard()->setText(qstr(*text));
    else
        QGuiApplication::clipboard()->clear();
}

std::optional<std::string> QtBackend::clipboard() const {
    QString t = QGuiApplication::clipboard()->text();
    if (t.isNull()) return std::nullopt;
    return stdstr(t);
}

int QtBackend::text_width(const Font& font, std::string_view text) const {
    return QFontMetrics(to_qfont(font))
        .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int QtBackend::text_height(const Font& font) const {
    return QFontMetrics(to_qfont(font)).height();
}

}  // namespace korva::ui::qt
