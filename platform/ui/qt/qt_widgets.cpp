/*
 * Builds the Qt widget for a control and keeps it showing the control's state. make_widget picks
 * the widget by the control's kind, connects its signals to the callbacks of WidgetInput and
 * finishes with update_widget, which also serves later changes of a single property. State flows
 * from control to widget, mostly behind signal blockers, so that writing it is not mistaken for
 * the user's input; what the user does goes back only through the callbacks. update_content casts
 * each widget to the class make_widget chose, so the two chains of type tests must be changed
 * together. Controls that their parent places get their geometry from align_children instead of
 * update_widget.
 */
#include "platform/ui/qt/qt_widgets.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolButton>

#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/table_grid.h"
#include "platform/ui/qt/view_parts.h"

#include "platform/core/bitmap.h"
#include "platform/ui/bevel.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_site.h"
#include "platform/ui/group_box.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tab_sheet.h"
#include "platform/ui/toggle_switch.h"

#if __has_include("platform/ui/qt/grid_model.h")
#include "platform/ui/qt/grid_model.h"
#define KORVA_QT_GRID_MODEL 1
#endif

namespace korva::ui::qt {

namespace {

const char* const kTabsName = "korva_tabs";

// Only direct children are searched, so the bar of a page control nested in a page is not taken
// for the outer one's. Null for a widget without tabs.
QTabBar* tabs_of(QWidget& w) {
    return w.findChild<QTabBar*>(kTabsName, Qt::FindDirectChildrenOnly);
}

// A control that draws itself: its face, asked for at the widget's size at each painting.
class FaceWidget final : public QWidget {
public:
    FaceWidget(Control& c, QWidget* parent) : QWidget(parent), control_(&c), alive_(c.alive()) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The widget may outlive its control, and control_ is a bare pointer: it may be used only
        // while the control's alive token still exists.
        if (alive_.expired()) return;
        core::Bitmap face = control_->face(width(), height());
        if (face.empty()) return;
        // The image borrows the bitmap's bytes without copying them, so face must stay in scope
        // until the drawing is done. The stride is passed because rows need not be packed.
        QImage image(reinterpret_cast<const uchar*>(face.data()), face.width(), face.height(),
                     face.stride(), QImage::Format_ARGB32);
        QPainter(this).drawImage(0, 0, image);
    }

private:
    Control* control_;
    std::weak_ptr<void> alive_;
};

// The pictures the screens name for their caption-less buttons, as the style draws them.
QIcon glyph_icon(const std::string& glyph) {
    static const std::pair<const char*, QStyle::StandardPixmap> kGlyphs[] = {
        {"primeira", QStyle::SP_MediaSkipBackward},
        {"anterior", QStyle::SP_ArrowLeft},
        {"proxima", QStyle::SP_ArrowRight},
        {"ultima", QStyle::SP_MediaSkipForward},
        {"seleciona_todos", QStyle::SP_DialogYesButton},
        {"desmarca_todos", QStyle::SP_DialogNoButton},
        {"inverte_selecao", QStyle::SP_BrowserReload},
        {"pesquisa", QStyle::SP_FileDialogContentsView},
        {"sair", QStyle::SP_DialogCloseButton},
        {"imprime", QStyle::SP_DialogSaveButton},
    };
    for (const auto& [name, pixmap] : kGlyphs)
        if (glyph == name) return QApplication::style()->standardIcon(pixmap);
    // A name that is not in the table gives an empty icon.
    return {};
}

// Items are added to a list without a word to anyone: the drop-down reads them again.
class ComboWidget final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> before_popup;
    void showPopup() override {
        // The hook runs before Qt lays out the list, so items it changes are already in the
        // drop-down that opens.
        if (before_popup) before_popup();
        QComboBox::showPopup();
    }
};

QFrame::Shadow shadow_of(BevelCut cut) {
    return cut == BevelCut::Lowered  ? QFrame::Sunken
           : cut == BevelCut::Raised ? QFrame::Raised
                                     : QFrame::Plain;
}

QStringList item_texts(const StringList& items) {
    QStringList out;
    for (int i = 0; i < items.count(); ++i)
        out << qstr(items[i]);
    return out;
}

// Replaces a combo's items when they differ from the control's, without telling anyone.
void set_items(QComboBox& box, const QStringList& items, int index) {
    // Clearing and filling the box moves its current index, which would be signalled as a change.
    QSignalBlocker quiet(box);
    QStringList now;
    for (int i = 0; i < box.count(); ++i)
        now << box.itemText(i);
    if (now != items) {
        box.clear();
        box.addItems(items);
    }
    // Set even when the items are unchanged, since the choice alone may have moved; -1 shows no
    // choice.
    box.setCurrentIndex(index);
}

void set_line_text(QLineEdit& e, const Edit& edit) {
    // Setting the text, selection or cursor would otherwise run the handler make_widget connects
    // to this edit and report our own values back as the user's.
    QSignalBlocker quiet(e);
    // A masked edit shows its blanks in the mask's blank character.
    QString t = qstr(edit.edit_mask().empty() ? edit.text() : edit.display_text());
    // setText drops the selection and the undo history, so it is called only for a real
    // difference.
    if (e.text() != t) e.setText(t);
    // Only whether a password character is set counts; the style picks the one that is drawn.
    e.setEchoMode(edit.password_char() ? QLineEdit::Password : QLineEdit::Normal);
    if (edit.sel_length() > 0)
        e.setSelection(edit.sel_start(), edit.sel_length());
    else
        e.setCursorPosition(edit.sel_start());
}

// A rich edit's lines, each in its colour (a system colour is the style's text colour).
void set_colored_lines(QPlainTextEdit& text, const RichEdit& rich) {
    const QString now = qstr(rich.text());
    // The text last loaded is kept on the widget as a property. While it is the same, the document
    // is left alone, and so are its cursor and scroll position.
    if (text.property("korva_text").toString() == now) return;
    text.setProperty("korva_text", now);
    text.clear();
    QTextCursor at(text.document());
    const StringList lines = rich.lines();
    for (int i = 0; i < lines.count(); ++i) {
        // A fresh format for each line keeps one line's colour from running into the next. The
        // colour list may be shorter than the text; lines past its end keep the style's colour.
        QTextCharFormat format;
        if (static_cast<size_t>(i) < rich.line_colors().size())
            if (auto color = to_qcolor(rich.line_colors()[static_cast<size_t>(i)]))
                format.setForeground(*color);
        // A cleared document already holds one empty block, so three lines need only two new ones.
        if (i > 0) at.insertBlock();
        at.insertText(qstr(lines[i]), format);
    }
    // The view follows the text to its last line.
    text.moveCursor(QTextCursor::End);
}

void set_checked(QAbstractButton& b, bool on) {
    QSignalBlocker quiet(b);
    b.setChecked(on);
}

// The text and state a control of each kind shows.
void update_content(Control& c, QWidget& w) {
    // The first kind that matches wins. The static casts below are valid only for the widget class
    // make_widget gives that kind, so a kind that gets another widget there needs its branch
    // changed here.
    if (auto* e = dynamic_cast<Edit*>(&c)) {
        if (auto* line = qobject_cast<QLineEdit*>(&w)) {
            set_line_text(*line, *e);
            line->setReadOnly(e->read_only());
            line->setAlignment(to_qalignment(e->alignment()));
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(&w)) {
            // This holds back the text widget's own signals while it is refilled.
            QSignalBlocker quiet(text);
            if (auto* memo = dynamic_cast<Memo*>(e))
                text->setLineWrapMode(memo->word_wrap ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
            if (auto* rich = dynamic_cast<RichEdit*>(e)) {
                set_colored_lines(*text, *rich);
            } else if (text->toPlainText() != qstr(e->text())) {
                // Loading the text again resets the cursor and the scroll position, so it is done
                // only when the text differs; the cursor then goes to the end.
                text->setPlainText(qstr(e->text()));
                text->moveCursor(QTextCursor::End);
            }
            text->setReadOnly(e->read_only());
        }
    } else if (auto* cb = dynamic_cast<CheckBox*>(&c)) {
        auto& box = static_cast<QCheckBox&>(w);
        QSignalBlocker quiet(box);
        box.setText(qstr(cb->caption()));
        box.setTristate(cb->allow_grayed);
        box.setCheckState(cb->state() == CheckState::Checked  ? Qt::Checked
                          : cb->state() == CheckState::Grayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    } else if (auto* rb = dynamic_cast<RadioButton*>(&c)) {
        auto& b = static_cast<QRadioButton&>(w);
        b.setText(qstr(rb->caption()));
        set_checked(b, rb->checked());
    } else if (auto* ts = dynamic_cast<ToggleSwitch*>(&c)) {
        auto& b = static_cast<QPushButton&>(w);
        b.setText(qstr(ts->display_text()));
        set_checked(b, ts->on());
    } else if (auto* sb = dynamic_cast<SpeedButton*>(&c)) {
        auto& b = static_cast<QToolButton&>(w);
        b.setText(qstr(sb->caption()));
        // A button with a picture and no caption shows the style's picture of the same kind.
        b.setIcon(sb->caption().empty() ? glyph_icon(sb->glyph) : QIcon());
        b.setAutoRaise(sb->flat);
        // Only a button in a group can stay down. This comes before set_checked because Qt ignores
        // setChecked on a button that is not checkable.
        b.setCheckable(sb->group_index != 0);
        set_checked(b, sb->down);
    } else if (auto* btn = dynamic_cast<Button*>(&c)) {
        auto& b = static_cast<QPushButton&>(w);
        b.setText(qstr(btn->caption()));
        b.setDefault(btn->is_default());
    } else if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
        auto& box = static_cast<QComboBox&>(w);
        set_items(box, item_texts(combo->items), combo->item_index());
        // The blocker inside set_items ended with that call, so the edit part needs one of its
        // own.
        QSignalBlocker quiet(box);
        box.setEditable(combo->style != ComboStyle::DropDownList);
        // A box has a line edit only while it is editable; lineEdit() is null otherwise.
        if (box.isEditable()) {
            // The text goes in after the index, because choosing an index writes that item's text
            // into the edit, and the control's text need not be one of its items.
            box.setEditText(qstr(combo->text()));
            if (combo->text_selected())
                box.lineEdit()->selectAll();
            else
                box.lineEdit()->setCursorPosition(box.lineEdit()->text().size());
        }
    } else if (auto* lookup = dynamic_cast<DBLookupComboBox*>(&c)) {
        auto& box = static_cast<QComboBox&>(w);
        QStringList texts;
        // The first item whose shown text equals the control's text is chosen: with Ana, Rui, Rui
        // and the text Rui the index is 1. Without a match it stays -1 and the box shows no
        // choice.
        int index = -1;
        for (const auto& [key, shown] : lookup->items()) {
            if (index < 0 && shown == lookup->text()) index = static_cast<int>(texts.size());
            texts << qstr(shown);
        }
        set_items(box, texts, index);
    } else if (auto* list = dynamic_cast<ListBox*>(&c)) {
        auto& lw = static_cast<QListWidget&>(w);
        QSignalBlocker quiet(lw);
        QStringList texts = item_texts(list->items);
        // Surplus rows go from the end, so the remaining ones keep their numbers. takeItem hands
        // over ownership, hence the delete.
        while (lw.count() > texts.size())
            delete lw.takeItem(lw.count() - 1);
        for (int i = 0; i < texts.size(); ++i) {
            // Rows that exist are rewritten in place, and only missing ones are added. As i goes
            // up one at a time, it equals the count exactly when its row is missing.
            if (i == lw.count())
                lw.addItem(texts[i]);
            else if (lw.item(i)->text() != texts[i])
                lw.item(i)->setText(texts[i]);
            lw.item(i)->setSelected(list->selected(i));
        }
        // Set last, once all rows exist, so that the index finds its row.
        lw.setCurrentRow(list->item_index());
    } else if (auto* group = dynamic_cast<RadioGroup*>(&c)) {
        auto& box = static_cast<QGroupBox&>(w);
        box.setTitle(qstr(group->caption()));
        // The buttons come in the order make_widget added them, which is the order of the items.
        // The loop stops at the shorter of the two lists.
        auto radios = box.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < static_cast<int>(radios.size()) && i < group->items.count(); ++i) {
            radios[i]->setText(qstr(group->items[i]));
            set_checked(*radios[i], i == group->item_index());
        }
    } else if (dynamic_cast<PageControl*>(&c)) {
        sync_tabs(c, w);
    } else if (auto* bar = dynamic_cast<ProgressBar*>(&c)) {
        auto& pb = static_cast<QProgressBar&>(w);
        // The range goes first, because Qt ignores a value outside the current range. A range of 0
        // to 0 shows Qt's busy bar.
        pb.setRange(bar->min(), bar->max());
        pb.setValue(bar->position());
    } else if (auto* gb = dynamic_cast<GroupBox*>(&c)) {
        static_cast<QGroupBox&>(w).setTitle(qstr(gb->caption()));
    } else if (auto* status = dynamic_cast<StatusBar*>(&c)) {
        QString t = qstr(status->simple_text);
        // Panels become one line: "Pronto" and "Caixa 2" show as "Pronto  |  Caixa 2". The simple
        // text is used when the bar asks for it or has no panels.
        if (!status->simple_panel && !status->panels.empty()) {
            QStringList parts;
            for (const auto& p : status->panels)
                parts << qstr(p.text);
            t = parts.join("  |  ");
        }
        static_cast<QLabel&>(w).setText(t);
    } else if (auto* image = dynamic_cast<Image*>(&c)) {
        QPixmap pm;
        const std::string& bytes = image->picture();
        // Qt tells the picture format from the bytes. With no bytes, or bytes it cannot read, the
        // pixmap stays null and the label goes blank.
        pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<uint>(bytes.size()));
        static_cast<QLabel&>(w).setPixmap(pm);
    } else if (auto* label = qobject_cast<QLabel*>(&w)) {
        // Kinds without a branch above that are shown by a QLabel end here, panels among them.
        // Only a Label has its accelerator marks taken out; the others show their text as it
        // stands.
        auto* l = dynamic_cast<Label*>(&c);
        label->setText(l ? plain_caption(c.display_text()) : qstr(c.display_text()));
        label->setWordWrap(l && l->word_wrap);
        label->setAlignment(to_qalignment(c.alignment(), l ? l->layout : TextLayout::Center));
    }
}

void update_colors(Control& c, QWidget& w) {
    QPalette pal = w.palette();
    bool own = false;
    if (auto bg = to_qcolor(c.color())) {
        // Qt paints frames and labels from Window, entry fields and lists from Base and buttons
        // from Button, so the one colour is set for all three.
        pal.setColor(QPalette::Window, *bg);
        pal.setColor(QPalette::Base, *bg);
        pal.setColor(QPalette::Button, *bg);
        own = true;
    }
    if (auto fg = to_qcolor(c.font().color)) {
        pal.setColor(QPalette::WindowText, *fg);
        pal.setColor(QPalette::Text, *fg);
        pal.setColor(QPalette::ButtonText, *fg);
    }
    w.setPalette(pal);
    auto* label = dynamic_cast<Label*>(&c);
    // Without a colour of its own the widget does not fill its background, and its parent shows
    // through. A transparent label does not fill even when it has a colour.
    w.setAutoFillBackground(own && !(label && label->transparent));
}

}  // namespace

// The order of the tests matters: a Memo is also an Edit to update_content, so it must be tried
// first here or it would get a single-line widget. Each connection keeps its own copy of its
// callback, so input need not outlive the call. A kind no test knows becomes a frame when it is
// windowed and a label when it is not.
QWidget* make_widget(Control& c, QWidget* parent, const WidgetInput& input) {
    QWidget* w = nullptr;
    auto clicks = [&](QAbstractButton* b) {
        // clicked comes from a click and not from setChecked, so writing the state back does not
        // call this. With the button as context, the connection ends when the button does.
        QObject::connect(b, &QAbstractButton::clicked, b, [b, f = input.clicked] { f(b); });
        return b;
    };
    // Asked before the kinds, so a control that draws itself gets its face whatever kind it is.
    if (c.draws_itself()) {
        w = new FaceWidget(c, parent);
    } else if (auto* grid = dynamic_cast<DBGrid*>(&c)) {
#ifdef KORVA_QT_GRID_MODEL
        w = make_grid_view(*grid, parent);
#else
        (void)grid;
        w = new QTableView(parent);
#endif
    } else if (auto* grid_of_site = dynamic_cast<Grid*>(c.parent());
               grid_of_site && dynamic_cast<GridSite*>(&c)) {
        // The grid pack's grid is a frame; its site, which takes the focus, is the table.
        w = make_table_grid_view(*grid_of_site, parent);
    } else if (dynamic_cast<Memo*>(&c)) {
        w = new QPlainTextEdit(parent);
    } else if (dynamic_cast<Edit*>(&c)) {
        // Text comes only from keys, through the control; a drop would bypass it.
        auto* e = new QLineEdit(parent);
        e->setAcceptDrops(false);
        // Reports the selection as start and length, or the cursor with length 0: three characters
        // selected from position 2 give 2 and 3, a bare cursor after the fourth gives 4 and 0.
        auto moved = [e, f = input.selected] {
            int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            f(e, start, e->hasSelectedText() ? e->selectionLength() : 0);
        };
        // Both signals are needed: the cursor can move with nothing selected, and the selection
        // can change while the cursor stays.
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, moved);
        QObject::connect(e, &QLineEdit::selectionChanged, e, moved);
        w = e;
    } else if (dynamic_cast<CheckBox*>(&c)) {
        w = clicks(new QCheckBox(parent));
    } else if (dynamic_cast<RadioButton*>(&c)) {
        auto* r = new QRadioButton(parent);
        r->setAutoExclusive(false);  // the control unchecks its siblings
        w = clicks(r);
    } else if (dynamic_cast<ToggleSwitch*>(&c)) {
        auto* b = new QPushButton(parent);
        b->setCheckable(true);
        w = clicks(b);
    } else if (dynamic_cast<SpeedButton*>(&c)) {
        w = clicks(new QToolButton(parent));
    } else if (dynamic_cast<Button*>(&c)) {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);  // Enter goes to the form, which picks the default button
        w = clicks(b);
    } else if (dynamic_cast<ComboBox*>(&c) || dynamic_cast<DBLookupComboBox*>(&c)) {
        auto* box = new ComboWidget(parent);
        box->before_popup = [box, f = input.refresh] { f(box); };
        // activated is sent only for the user's own choice, also when the same item is picked
        // again, and not when code sets the index.
        QObject::connect(box, &QComboBox::activated, box,
                         [box, f = input.chosen](int i) { f(box, i); });
        w = box;
    } else if (dynamic_cast<ListBox*>(&c)) {
        auto* lw = new QListWidget(parent);
        // Unlike a combo's activated, this signal also follows changes made by code, which is why
        // update_content blocks the list while it fills it. The row is -1 when no row is current.
        QObject::connect(lw, &QListWidget::currentRowChanged, lw,
                         [lw, f = input.chosen](int i) { f(lw, i); });
        w = lw;
    } else if (auto* group = dynamic_cast<RadioGroup*>(&c)) {
        // Items fill the columns top to bottom, as many to a column as the columns need.
        auto* box = new QGroupBox(parent);
        auto* layout = new QGridLayout(box);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->setVerticalSpacing(0);
        const int n = group->items.count();
        // At least one column, as the count divides on the next line.
        const int columns = std::max(1, group->columns);
        // Rounded up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows, so items 0 to 2 fill the
        // first column, 3 to 5 the second, and 6 stands alone in the third.
        const int rows = std::max(1, (n + columns - 1) / columns);
        for (int i = 0; i < n; ++i) {
            auto* r = new QRadioButton(box);
            // Qt does not uncheck the others; update_content sets each button from the group's
            // item index. The captions come from there too.
            r->setAutoExclusive(false);
            QObject::connect(r, &QRadioButton::clicked, box,
                             [box, i, f = input.chosen] { f(box, i); });
            layout->addWidget(r, i % rows, i / rows);
        }
        w = box;
    } else if (dynamic_cast<PageControl*>(&c)) {
        // A frame with the tabs along its top; the pages are its children below them.
        auto* f = new QFrame(parent);
        auto* tabs = new QTabBar(f);
        tabs->setObjectName(kTabsName);
        tabs->setDrawBase(true);
        // The signal gives a tab's position, but the callback wants the page's index. They differ
        // once a page is hidden, so the index is read from the tab's data, where sync_tabs put it.
        // The position is -1 when the bar has no current tab.
        QObject::connect(tabs, &QTabBar::currentChanged, f, [f, tabs, fc = input.chosen](int i) {
            if (i >= 0) fc(f, tabs->tabData(i).toInt());
        });
        w = f;
    } else if (dynamic_cast<ProgressBar*>(&c)) {
        w = new QProgressBar(parent);
    } else if (dynamic_cast<GroupBox*>(&c)) {
        w = new QGroupBox(parent);
    } else if (auto* panel = dynamic_cast<Panel*>(&c)) {
        // A label is a frame that shows a centred caption and holds the panel's controls.
        auto* l = new QLabel(parent);
        l->setFrameShape(panel->bevel_outer == BevelCut::None ? QFrame::NoFrame : QFrame::Panel);
        l->setFrameShadow(shadow_of(panel->bevel_outer));
        l->setLineWidth(panel->bevel_width);
        w = l;
    } else if (auto* bevel = dynamic_cast<Bevel*>(&c)) {
        auto* f = new QFrame(parent);
        f->setFrameShape(bevel->shape == BevelShape::Spacer ? QFrame::NoFrame : QFrame::Box);
        f->setFrameShadow(bevel->lowered ? QFrame::Sunken : QFrame::Raised);
        w = f;
    } else if (c.windowed() && !dynamic_cast<StatusBar*>(&c)) {
        // Any other windowed control is a bare frame that can hold children. The status bar is
        // kept out because update_content writes its text into a QLabel.
        auto* f = new QFrame(parent);
        w = f;
    } else {
        auto* l = new QLabel(parent);
        if (c.class_name() == "TLabel3D") {
            // The raised label: a light edge under the face.
            auto* edge = new QGraphicsDropShadowEffect(l);
            // No blur and an offset of one pixel give a sharp white copy of the letters, just
            // below and to the right of them. The label owns the effect once it is set.
            edge->setBlurRadius(0);
            edge->setOffset(1, 1);
            edge->setColor(Qt::white);
            l->setGraphicsEffect(edge);
        }
        w = l;
    }
    w->setObjectName(qstr(c.name()));
    // Only a windowed control can take the focus: by Tab and click when it is a tab stop,
    // otherwise by click alone.
    w->setFocusPolicy(!c.windowed()  ? Qt::NoFocus
                      : c.tab_stop() ? Qt::StrongFocus
                                     : Qt::ClickFocus);
    // Until this call the new widget has no caption, state, font or geometry of the control's.
    update_widget(c, *w);
    return w;
}

void sync_tabs(Control& page_control, QWidget& w) {
    auto* pc = dynamic_cast<PageControl*>(&page_control);
    QTabBar* tabs = tabs_of(w);
    if (!pc || !tabs) return;
    // Adding, removing and selecting tabs changes the current one, which would be reported as the
    // user's choice of a page.
    QSignalBlocker quiet(tabs);
    // Tabs are made again only when they differ: this runs inside the bar's own signal too.
    QStringList texts;
    QList<int> indexes;
    int current = -1;
    // Hidden pages get no tab. With pages A, B and C where B is hidden, the texts are A and C and
    // the indexes 0 and 2; if C is active, current is 1, its position among the tabs.
    std::vector<TabSheet*> pages = pc->pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]->tab_visible()) continue;
        if (pages[i] == pc->active_page()) current = static_cast<int>(texts.size());
        texts << qstr(pages[i]->caption());
        indexes << static_cast<int>(i);
    }
    // The counts are compared first, so the loop cannot read past the end of texts or indexes.
    bool same = tabs->count() == texts.size();
    for (int i = 0; same && i < tabs->count(); ++i)
        same = tabs->tabText(i) == texts[i] && tabs->tabData(i).toInt() == indexes[i];
    if (!same) {
        while (tabs->count() > 0)
            tabs->removeTab(0);
        for (int i = 0; i < texts.size(); ++i)
            tabs->setTabData(tabs->addTab(texts[i]), indexes[i]);
    }
    tabs->setCurrentIndex(current);
    tabs->setVisible(tabs->count() > 0);
}

// True for a control whose geometry is set by align_children: an aligned one, a page of a page
// control, or a grid's site. update_widget must leave these where they are, or each change of
// bounds would undo the parent's layout.
bool placed_by_parent(const Control& c) {
    return c.align() != Align::None ||
           (dynamic_cast<const TabSheet*>(&c) && dynamic_cast<const PageControl*>(c.parent())) ||
           (dynamic_cast<const GridSite*>(&c) && dynamic_cast<const Grid*>(c.parent()));
}

bool in_grid(const QObject* o) {
    return in_control_view(o);
}

void sync_grid(QWidget& view) {
    sync_control_view(&view);
}

void release_grid(QWidget& view) {
    release_control_view(&view);
}

void update_widget(Control& c, QWidget& w, std::optional<Property> p) {
    // With no property given every part below applies; otherwise only the part for the one that
    // changed.
    auto is = [&](Property q) { return !p || *p == q; };
    if (is(Property::Bounds)) {
        // A form gets its size here but not its position. Other controls are placed relative to
        // their parent's widget.
        if (Form* f = c.as_form())
            w.resize(f->width(), f->height());
        else if (!placed_by_parent(c))
            w.setGeometry(c.left(), c.top(), c.width(), c.height());
    }
    if (is(Property::Font)) w.setFont(to_qfont(c.font()));
    // The text colour belongs to the control's font, so a change of font renews the palette as
    // well.
    if (is(Property::Font) || is(Property::Color)) update_colors(c, w);
    if (is(Property::Enabled)) w.setEnabled(c.enabled());
    if (is(Property::Hint)) w.setToolTip(c.show_hint() ? qstr(c.hint()) : QString());
    // A form has nothing more to show than its title. Its visibility is not touched here.
    if (c.as_form()) {
        if (is(Property::Text)) w.setWindowTitle(qstr(c.caption()));
        return;
    }
    if (is(Property::Visible)) w.setVisible(c.visible());
    // These properties do not alter what the control shows inside, so they skip the content. An
    // empty p equals none of them and goes on to update_content, as does any property not listed;
    // one added later without effect on the content belongs in this list.
    if (p == Property::Bounds || p == Property::Hint || p == Property::Enabled ||
        p == Property::Font || p == Property::Color || p == Property::TabOrder ||
        p == Property::Focus || p == Property::Parent || p == Property::Visible ||
        p == Property::Menu)
        return;
    update_content(c, w);
}

void align_children(Control& parent, QWidget& w,
                    const std::function<QWidget*(const Control&)>& widget_of) {
    // area is the room still free, inside the frame. Each step below takes its part and leaves the
    // rest to the next, so their order decides the layout.
    QRect area = w.contentsRect();
    // The group box's title takes one line of its font at the top.
    if (auto* box = qobject_cast<QGroupBox*>(&w))
        area.setTop(area.top() + box->fontMetrics().height());
    if (QTabBar* tabs = tabs_of(w); tabs && dynamic_cast<PageControl*>(&parent)) {
        // The tabs, then every page in the room below them.
        const int h = tabs->isVisible() || tabs->count() ? tabs->sizeHint().height() : 0;
        // The height is 0 only for a hidden bar without tabs. The count is asked too because
        // isVisible is false for a bar whose window is not shown yet, and its room is needed even
        // then.
        tabs->setGeometry(area.left(), area.top(), area.width(), h);
        area.setTop(area.top() + h);
        // All pages get the same room, whether shown or not, so changing the page needs no new
        // layout.
        for (Control* c : parent.controls())
            if (QWidget* cw = widget_of(*c); cw && dynamic_cast<TabSheet*>(c))
                cw->setGeometry(area);
    }
    if (dynamic_cast<Grid*>(&parent))
        for (Control* c : parent.controls())
            if (QWidget* cw = widget_of(*c); cw && dynamic_cast<GridSite*>(c))
                cw->setGeometry(area);
    // Top and bottom controls take the full width first, left and right ones the height that
    // remains, and client ones the rest. In an area of 200 by 100, a top control 20 high gets 200
    // by 20, a left one 50 wide gets 50 by 80, and the client 150 by 80. Within one side the order
    // of controls() decides who is nearer the edge.
    for (Align side : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Control* c : parent.controls()) {
            QWidget* cw = widget_of(*c);
            // A hidden control takes no room, so the others close up over its place.
            if (c->align() != side || !c->visible() || !cw) continue;
            QRect r = area;
            switch (side) {
                case Align::Top:
                    r.setHeight(c->height());
                    area.setTop(area.top() + c->height());
                    break;
                case Align::Bottom:
                    // QRect's bottom is the last row inside it, hence the + 1: with rows 0 to 99
                    // and a height of 20, the control starts at 80 and the area then ends at 79.
                    r.setTop(area.bottom() + 1 - c->height());
                    area.setBottom(area.bottom() - c->height());
                    break;
                case Align::Left:
                    r.setWidth(c->width());
                    area.setLeft(area.left() + c->width());
                    break;
                case Align::Right:
                    // The same inclusive edge as for the bottom: the last column is part of the
                    // area.
                    r.setLeft(area.right() + 1 - c->width());
                    area.setRight(area.right() - c->width());
                    break;
                // A client control takes all that is left without reducing it, so several of them
                // share the same rectangle.
                default:
                    break;
            }
            cw->setGeometry(r);
        }
    }
}

}  // namespace korva::ui::qt
