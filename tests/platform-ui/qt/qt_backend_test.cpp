// The Qt backend, offscreen: the widgets mirror the component tree and follow its changes, and
// input given to the widgets reaches the same handlers the test driver reaches.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/db_grid.h"
#include "platform/ui/hour_glass.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/rich_edit.h"
#include "tests/platform-ui/ui_test.h"

namespace korva::ui::testing {
namespace {

using qt::QtBackend;

// One per process, as Qt wants it; always offscreen here.
QApplication& qt_application() {
    // QApplication keeps referring to argc and argv for as long as it lives, so all three are
    // static and not locals.
    static int argc = 1;
    static char name[] = "platform-ui-qt-tests";
    static char* argv[] = {name, nullptr};
    // The platform is read when the application object is constructed, so this has to come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The text a widget shows as its caption.
std::string shown_text(QWidget* w) {
    // The casts cover the widget kinds whose text the tests compare; check boxes and radio buttons
    // pass as abstract buttons. A null pointer or any other widget gives an empty string.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    return {};
}

// The message windows that showed, with their texts.
class MessageWatch : public QObject {
public:
    // A filter on the application object sees the events of every widget, so message boxes are
    // caught though they do not exist yet when the watch is set up.
    MessageWatch() { QApplication::instance()->installEventFilter(this); }
    ~MessageWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o))
                texts.push_back(box->text().toStdString());
        // False lets the event go on to its widget; the watch only looks.
        return false;
    }
    std::vector<std::string> texts;
};

// Builds a form with one control of most kinds and leaves it unshown, so each test can change it
// first and then show it. The controls belong to the form, and the fixture's pointers to them hold
// only until the form is freed.
class QtBackendTest : public ::testing::Test {
protected:
    // The comma expression makes the QApplication before the backend, which needs it. drv is bound
    // to app, so app must stay declared ahead of it.
    QtBackendTest()
        : app((qt_application(), std::make_unique<QtBackend>())), drv(test_driver(app)) {
        app.loop().use_manual_clock();
        // In scripted mode the driver's expectations answer the dialogs. The test of the standard
        // dialogs turns this off to click their buttons itself.
        qt().set_scripted(true);
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        form = make<Form>(&app);
        form->set_name("F_Teste");
        form->set_caption("Cargas");
        form->set_bounds(0, 0, 640, 480);
        form->set_key_preview(true);
        panel = add<Panel>(*form, "P_Topo", {0, 0, 640, 41}, "Cargas do dia");
        group = add<GroupBox>(*form, "G_Filtro", {8, 48, 300, 120}, "Filtro");
        label = add<Label>(*group, "L_Carga", {8, 20, 60, 13}, "Carga");
        edit = add<Edit>(*group, "E_Carga", {72, 16, 100, 21});
        mask = add<MaskEdit>(*group, "E_Placa", {72, 40, 100, 21});
        date = add<DateEdit>(*group, "E_Data", {72, 64, 100, 21});
        check = add<CheckBox>(*group, "C_Todas", {180, 16, 100, 17}, "Todas");
        radio = add<RadioButton>(*group, "R_Abertas", {180, 40, 100, 17}, "Abertas");
        combo = add<ComboBox>(*form, "CB_Doca", {320, 48, 120, 21});
        combo->items.add("Doca 1");
        combo->items.add("Doca 2");
        toggle = add<ToggleSwitch>(*form, "T_Auto", {320, 76, 80, 21});
        progress = add<ProgressBar>(*form, "PB_Carga", {320, 104, 200, 17});
        speed = add<SpeedButton>(*form, "SB_Busca", {450, 48, 23, 22}, "...");
        ok = add<Button>(*form, "B_OK", {480, 440, 75, 25}, "OK");
        grid = add<DBGrid>(*form, "G_Cargas", {8, 176, 624, 250});
        hidden = add<Label>(*form, "L_Oculto", {8, 440, 60, 13}, "Oculto");
        // Hidden before the first show, so the tests can check that an invisible control still
        // gets a widget and that a later show() reaches it.
        hidden->hide();
        popup = make<PopupMenu>(form);
        add_item(*popup, "M_Abrir", "Abrir");
        grid->set_popup_menu(popup);
    }
    ~QtBackendTest() override {
        // Expectations are checked while the form still exists. The form is then freed here in the
        // destructor's body, before the members, and with them the application, go.
        drv.verify();
        Component::free(form);
    }

    // The cast holds because the constructor always hands the application a QtBackend.
    QtBackend& qt() { return static_cast<QtBackend&>(app.backend()); }
    QWidget* widget(Control& c) { return qt().widget_of(c); }

    Application app;
    TestDriver& drv;
    Form* form;
    Panel* panel;
    GroupBox* group;
    Label *label, *hidden;
    Edit* edit;
    MaskEdit* mask;
    DateEdit* date;
    CheckBox* check;
    RadioButton* radio;
    ComboBox* combo;
    ToggleSwitch* toggle;
    ProgressBar* progress;
    SpeedButton* speed;
    Button* ok;
    DBGrid* grid;
    PopupMenu* popup;
};

TEST_F(QtBackendTest, EveryVisibleControlHasItsWidgetAtItsBoundsWithItsCaption) {
    form->show();
    QWidget* window = widget(*form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Cargas");
    EXPECT_EQ(window->size(), QSize(640, 480));
    // A std::function, because the lambda has to call itself for the children of each control.
    std::function<void(Control&)> walk = [&](Control& parent) {
        for (Control* c : parent.controls()) {
            SCOPED_TRACE(c->name());
            QWidget* w = widget(*c);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->parentWidget(), widget(parent));
            // The test asks for showing() rather than assuming true: L_Oculto is hidden and must
            // have a widget that is not visible.
            EXPECT_EQ(w->isVisible(), c->showing());
            // Bounds are relative to the parent on both sides, so E_Carga stays at (72, 16) inside
            // the group box wherever the group sits.
            EXPECT_EQ(w->geometry(), QRect(c->left(), c->top(), c->width(), c->height()));
            // An edit has contents and no caption, so edits are left out of the comparison.
            if (!dynamic_cast<Edit*>(c)) {
                EXPECT_EQ(shown_text(w), c->display_text());
            }
            walk(*c);
        }
    };
    walk(*form);
    EXPECT_EQ(shown_text(widget(*toggle)), "Off");
}

TEST_F(QtBackendTest, ChangesAfterShowReachTheirWidgets) {
    form->show();
    label->set_caption("Placa");
    ok->set_enabled(false);
    panel->hide();
    hidden->show();
    edit->set_text("7401");
    check->set_checked(true);
    progress->set_position(40);
    speed->set_bounds(450, 50, 30, 22);
    group->set_color(colors::yellow);
    Font bold = label->font();
    bold.style = fs_bold;
    label->set_font(bold);
    EXPECT_EQ(shown_text(widget(*label)), "Placa");
    EXPECT_FALSE(widget(*ok)->isEnabled());
    EXPECT_FALSE(widget(*panel)->isVisible());
    EXPECT_TRUE(widget(*hidden)->isVisible());
    EXPECT_EQ(shown_text(widget(*edit)), "7401");
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(widget(*check))->isChecked());
    EXPECT_EQ(widget(*speed)->geometry(), QRect(450, 50, 30, 22));
    // The control's colour arrives as the Window role of the widget's palette, not as a style
    // sheet.
    EXPECT_EQ(widget(*group)->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_TRUE(widget(*label)->font().bold());
    // A control made after show gets its widget; one freed loses it.
    auto* late = add<Label>(*form, "L_Nova", {8, 460, 60, 13}, "Nova");
    ASSERT_NE(widget(*late), nullptr);
    EXPECT_EQ(shown_text(widget(*late)), "Nova");
    Component::free(late);
    EXPECT_EQ(widget(*late), nullptr);
}

TEST_F(QtBackendTest, AlignedControlsFillTheirSidesAndFollowTheWindowsSize) {
    panel->set_align(Align::Top);
    grid->set_align(Align::Client);
    // A tool bar along the top of the aligned panel, as the base screens have it: it takes the
    // panel's width, which the panel itself gets only from the window.
    panel->bevel_outer = BevelCut::None;
    // The bar is given no width and a top of 2; alignment must turn that into the full 640 at the
    // top of the panel.
    auto* bar = add<ToolBar>(*panel, "ToolBar1", {0, 2, 0, 30});
    auto* sair = add<SpeedButton>(*bar, "B_Sair", {0, 0, 70, 26}, "&Sair");
    form->show();
    EXPECT_EQ(widget(*panel)->geometry(), QRect(0, 0, 640, 41));
    // The grid takes what the top panel leaves: 480 - 41 = 439 high, starting at 41. After the
    // resize to 600 it is 600 - 41 = 559.
    EXPECT_EQ(widget(*grid)->geometry(), QRect(0, 41, 640, 439));
    EXPECT_EQ(widget(*bar)->geometry(), QRect(0, 0, 640, 30));
    EXPECT_EQ(widget(*sair)->geometry(), QRect(0, 0, 70, 26));
    EXPECT_TRUE(widget(*sair)->isVisible());
    // The user's new size is the form's; the nested bar follows it.
    widget(*form)->resize(800, 600);
    EXPECT_EQ(form->width(), 800);
    EXPECT_EQ(form->height(), 600);
    EXPECT_EQ(widget(*grid)->geometry(), QRect(0, 41, 800, 559));
    EXPECT_EQ(widget(*bar)->geometry(), QRect(0, 0, 800, 30));
    // The form's own new size reaches the window.
    form->set_bounds(form->left(), form->top(), 700, 500);
    EXPECT_EQ(widget(*form)->size(), QSize(700, 500));
    EXPECT_EQ(widget(*bar)->geometry(), QRect(0, 0, 700, 30));
}

TEST_F(QtBackendTest, ItemsAddedToAListOrARadioGroupAfterShowShowAtOnce) {
    auto* list = add<ListBox>(*form, "LB_Campos", {320, 130, 150, 40});
    // One item goes in before the show and two after, so the count of 3 covers both the first fill
    // and the later changes.
    list->items.add("CODIGO");
    auto* rg = add<RadioGroup>(*form, "RG_Especie", {480, 130, 150, 40}, "Espécie");
    rg->columns = 2;
    rg->items.add("Misto");
    form->show();
    auto* lw = qobject_cast<QListWidget*>(widget(*list));
    ASSERT_NE(lw, nullptr);
    list->items.add("PESO");
    list->items.add("DATA");
    ASSERT_EQ(lw->count(), 3);
    EXPECT_EQ(lw->item(2)->text().toStdString(), "DATA");
    // Removing the first item moves the rest up: PESO, formerly at 1, is now at 0.
    list->items.remove(0);
    ASSERT_EQ(lw->count(), 2);
    EXPECT_EQ(lw->item(0)->text().toStdString(), "PESO");
    list->items.clear();
    EXPECT_EQ(lw->count(), 0);

    rg->items.add("Caixas");
    rg->items.add("Tendal");
    // The index is set right after the items are added, so the new radio buttons must already
    // exist to show it.
    rg->set_item_index(2);
    auto radios = widget(*rg)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_EQ(radios[2]->text().toStdString(), "Tendal");
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_EQ(widget(*rg)->geometry(), QRect(480, 130, 150, 40));
    // Two columns, filled top to bottom: the third item heads the second column.
    EXPECT_GT(radios[2]->x(), radios[0]->x());
    EXPECT_EQ(radios[1]->x(), radios[0]->x());
    // The opposite direction: a click on the widget has to change the model's index.
    radios[1]->click();
    EXPECT_EQ(rg->item_index(), 1);
}

// A page control shows a tab per page whose tab shows, the active one current; a click on a
// tab asks the page control, which may refuse; the pages fill the room below the tabs.
TEST_F(QtBackendTest, APageControlsTabsShowItsPagesAndChooseThem) {
    auto* pages = add<PageControl>(*form, "PageControl1", {320, 130, 300, 40});
    auto* carga = add<TabSheet>(*pages, "TabCarga", {}, "&Carga");
    auto* certificado = add<TabSheet>(*pages, "TabCertificado", {}, "Certificado");
    auto* oculta = add<TabSheet>(*pages, "TabOculta", {}, "Oculta");
    oculta->set_tab_visible(false);
    auto* dentro = add<Label>(*certificado, "L_Dentro", {4, 4, 60, 13}, "CSN");
    pages->set_active_page(carga);
    bool allow = true;
    // The handler answers through the reference; a false there keeps the active page.
    pages->on_changing = [&](Component&, bool& a) { a = allow; };
    form->show();
    auto* tabs = widget(*pages)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Three pages but two tabs, since TabOculta's tab is hidden.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "&Carga");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Certificado");
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QRect room = widget(*carga)->geometry();
    // QRect's bottom() is the last row inside the rectangle, so the page starts one row below it.
    EXPECT_EQ(room.top(), tabs->geometry().bottom() + 1);
    EXPECT_EQ(room.width(), 300);
    // The inactive page already has the same room, although it is not showing.
    EXPECT_EQ(widget(*certificado)->geometry(), room);
    EXPECT_TRUE(widget(*carga)->isVisible());
    EXPECT_FALSE(widget(*dentro)->isVisible());

    // Chosen through the tab, then refused: the tab goes back to the page that stays.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(pages->active_page(), certificado);
    EXPECT_TRUE(widget(*dentro)->isVisible());
    allow = false;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(pages->active_page(), certificado);
    // The click makes the tab bar move to tab 0 by itself, so after a refusal the backend has to
    // put it back on 1.
    EXPECT_EQ(tabs->currentIndex(), 1);
    // A page's caption and its tab's visibility after show.
    certificado->set_caption("CSN");
    oculta->set_tab_visible(true);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "CSN");
    // allow is still false here, yet the page changes: on_changing can refuse a click on a tab,
    // not a page set by code.
    pages->set_active_page(carga);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// A rich edit's lines show in their colours, as they are added after show too; a memo that
// does not wrap keeps its lines whole.
TEST_F(QtBackendTest, ARichEditShowsEachLineInItsColour) {
    auto* rich = add<RichEdit>(*form, "redtResultado", {320, 130, 300, 60});
    rich->word_wrap = false;
    rich->add_line("| PEDIDO | CLIENTE |", colors::black);
    form->show();
    rich->add_line("|   7401 | Bloqueado |", colors::red);
    // A line in the window's own text colour is expected to carry no foreground at all, so it
    // follows the palette; see the hasProperty check below.
    rich->add_line("|   7402 | Livre |", colors::window_text);
    auto* text = qobject_cast<QPlainTextEdit*>(widget(*rich));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QTextDocument* doc = text->document();
    // An empty text document already has one block. Three blocks for three lines means the first
    // line filled it instead of leaving a blank line on top.
    ASSERT_EQ(doc->blockCount(), 3);
    auto colour_of = [&](int line) {
        // Reads the first fragment of the line, which is enough because each line is added in a
        // single colour; the line must not be empty.
        return doc->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
    };
    EXPECT_EQ(doc->findBlockByNumber(1).text().toStdString(), "|   7401 | Bloqueado |");
    EXPECT_EQ(colour_of(0), QColor(Qt::black));
    EXPECT_EQ(colour_of(1), QColor(Qt::red));
    EXPECT_FALSE(doc->findBlockByNumber(2).begin().fragment().charFormat().hasProperty(
        QTextFormat::ForegroundBrush));
    rich->clear_lines();
    // The text is checked and not the block count, which is 1 even for an empty document.
    EXPECT_TRUE(text->toPlainText().isEmpty());
}

TEST_F(QtBackendTest, TheHourglassIsQtsCursorForItsScope) {
    form->show();
    {
        HourGlass busy(app);
        // Qt returns null when no override cursor is set, so this pointer tells whether an
        // hourglass is active.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // Scopes may nest: the end of this inner one must not take away the cursor of the
            // outer one.
            HourGlass again(app);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the outer scope still works";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtBackendTest, TypingAndEnterReachTheEditAndTheFormsKeys) {
    std::string changes;
    // Each change adds the whole text, so "7;74;" shows one event per key, each fired after the
    // text was updated.
    edit->on_change = [&](Component&) { changes += edit->text() + ";"; };
    std::vector<int> keys_seen;
    // As the Enter table does: Enter moves to the next control.
    form->on_key_down = [&](Component&, int& key, ShiftState) {
        keys_seen.push_back(key);
        if (key == keys::enter) {
            form->select_next();
            // Setting the key to 0 marks it as used, so Enter goes no further than the form.
            key = 0;
        }
    };
    form->show();
    QTest::keyClicks(widget(*edit), "74");
    EXPECT_EQ(edit->text(), "74");
    EXPECT_EQ(changes, "7;74;");
    EXPECT_EQ(shown_text(widget(*edit)), "74");
    QTest::keyClick(widget(*edit), Qt::Key_Return);
    EXPECT_EQ(form->active_control(), mask);
    EXPECT_EQ(widget(*form)->focusWidget(), widget(*mask));
    QTest::keyClick(widget(*mask), Qt::Key_F5);
    // F5 was sent to the mask edit's widget, yet the form's handler sees it.
    EXPECT_EQ(keys_seen.back(), keys::f5);
}

TEST_F(QtBackendTest, ClicksOnWidgetsRunTheClickHandlers) {
    int clicks = 0;
    ok->on_click = [&](Component&) { ++clicks; };
    form->show();
    QTest::mouseClick(widget(*ok), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // An ordinary button takes the focus when clicked, unlike the speed button tested further
    // down.
    EXPECT_EQ(form->active_control(), ok);
    QTest::mouseClick(widget(*check), Qt::LeftButton);
    EXPECT_TRUE(check->checked());
    QTest::mouseClick(widget(*toggle), Qt::LeftButton);
    EXPECT_TRUE(toggle->on());
    EXPECT_EQ(shown_text(widget(*toggle)), "On");
}

TEST_F(QtBackendTest, AComboShowsItemsAddedAfterShowAndItsChoiceReachesTheControl) {
    int selects = 0;
    combo->on_select = [&](Component&) { ++selects; };
    form->show();
    combo->items.add("Doca 3");
    auto* box = qobject_cast<QComboBox*>(widget(*combo));
    // The list is opened once before counting, so the test asks only that the new item is there by
    // the time the user sees the list.
    box->showPopup();
    box->hidePopup();
    ASSERT_EQ(box->count(), 3);
    // Qt emits activated for a choice by the user and not for an index set by code, so the test
    // emits it itself. The signal alone does not move the box, so the control must take the index
    // 2 from its argument.
    emit box->activated(2);
    EXPECT_EQ(combo->item_index(), 2);
    EXPECT_EQ(combo->text(), "Doca 3");
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(form->active_control(), combo);
}

TEST_F(QtBackendTest, APopupMenuShowsAtItsControlAndItsItemRunsItsHandler) {
    int opened = 0;
    popup->on_popup = [&](Component&) { ++opened; };
    std::string chosen;
    popup->items().items().front()->on_click = [&](Component& item) {
        chosen = static_cast<MenuItem&>(item).caption();
    };
    form->show();
    // The menu holds the program in its own loop until it is closed, so the keys that answer it
    // are queued first and run inside that loop.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Nothing is highlighted when the menu opens; Down goes to the first item and Return
        // chooses it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QWidget* w = widget(*grid);
    // The event needs the position twice, relative to the grid's widget and on the screen, both
    // for the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            w->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w, &event);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(chosen, "Abrir");
}

TEST_F(QtBackendTest, AMessageWindowIsAnsweredByItsOwnButton) {
    ModalResult answer = ModalResult::None;
    ok->on_click = [&](Component&) {
        answer = message_dlg(app, "Apagar a carga 7401?", DialogType::Confirmation, mb_yes_no);
    };
    form->show();
    MessageWatch watch;
    // The expectation goes in before the click, because the click handler waits inside message_dlg
    // for its answer.
    drv.expect_dialog(ModalResult::No, "Apagar");
    QTest::mouseClick(widget(*ok), Qt::LeftButton);
    EXPECT_EQ(answer, ModalResult::No);
    // The scripted answer alone would not prove that a window appeared; the watch shows that one
    // real message box did, with this text.
    EXPECT_EQ(watch.texts, std::vector<std::string>{"Apagar a carga 7401?"});
    // The scripted input wins over the default "0" passed to input_box.
    drv.expect_input(std::string("7402"), "Carga");
    EXPECT_EQ(input_box(app, "Busca", "Carga", "0"), "7402");
}

TEST_F(QtBackendTest, TheStandardDialogsSpeakPortuguese) {
    qt().set_scripted(false);
    struct Caso {
        DialogType type;
        DialogButtons buttons;
        std::string title;
        std::vector<std::string> words;
        std::string clicked;
        ModalResult answer;
    } casos[] = {
        {DialogType::Confirmation,
         mb_yes_no,
         "Confirmação",
         {"Sim", "Não"},
         "Não",
         ModalResult::No},
        {DialogType::Warning,
         mb_ok_cancel,
         "Aviso",
         {"OK", "Cancelar"},
         "Cancelar",
         ModalResult::Cancel},
        {DialogType::Error, mb_ok, "Erro", {"OK"}, "OK", ModalResult::Ok},
        {DialogType::Information,
         mb_yes_no_cancel,
         "Informação",
         {"Sim", "Não", "Cancelar"},
         "Sim",
         ModalResult::Yes},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.title);
        std::string title;
        std::vector<std::string> words;
        // Queued before message_dlg, this runs inside the box's own loop. It uses the locals by
        // reference, which works because message_dlg returns within the same round.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle().toStdString();
            QAbstractButton* answer = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                words.push_back(b->text().toStdString());
                // The button is found by its Portuguese word, so a wrong translation fails here as
                // well as in the comparison of the words.
                if (b->text().toStdString() == c.clicked) answer = b;
            }
            ASSERT_NE(answer, nullptr);
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        EXPECT_EQ(
            message_dlg(app, "Existem pedidos que não puderam ser consultados", c.type, c.buttons),
            c.answer);
        EXPECT_EQ(title, c.title);
        // Button order depends on the platform's style, so both lists are sorted and only the
        // words are compared.
        std::sort(words.begin(), words.end());
        std::vector<std::string> expected = c.words;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(words, expected);
    }
    qt().set_scripted(true);
}

TEST_F(QtBackendTest, KeysSelectInAnEditAndTypingReplacesTheSelection) {
    form->show();
    QWidget* e = widget(*edit);
    // Each case gives the keys that select, what is then typed, and the text that must remain.
    // Shift+Left twice from the end of "7401" selects "01", so typing "55" gives "7455"; the other
    // cases select everything.
    struct Caso {
        const char* what;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* typed;
        const char* text;
    } casos[] = {
        {"Ctrl+A", {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_A, Qt::ControlModifier}}, "12", "12"},
        {"Shift+Home",
         {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::ShiftModifier}},
         "9",
         "9"},
        {"Shift+Left",
         {{Qt::Key_End, Qt::NoModifier},
          {Qt::Key_Left, Qt::ShiftModifier},
          {Qt::Key_Left, Qt::ShiftModifier}},
         "55",
         "7455"},
        {"Home, then Shift+End",
         {{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::ShiftModifier}},
         "3",
         "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // Each round starts again from the same text. The click gives the focus but may put the
        // cursor anywhere, which is why every key list begins with Home or End.
        edit->set_text("7401");
        QTest::mouseClick(e, Qt::LeftButton);
        for (auto [key, mods] : c.keys)
            QTest::keyClick(e, key, mods);
        EXPECT_EQ(form->active_control(), edit);
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(shown_text(e), c.text);
    }

    // A date edit keeps the focus through Ctrl+A and Shift+Home, and its digits fill the mask.
    date->set_date(core::DateTime::from_date(2026, 12, 5));
    QWidget* d = widget(*date);
    QTest::mouseClick(d, Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_End);
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(form->active_control(), date);
    // The eight digits fill the places around the slashes: 01, 12 and 2026 give "01/12/2026".
    QTest::keyClicks(d, "01122026");
    EXPECT_EQ(date->text(), "01/12/2026");
    QTest::keyClick(d, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(form->active_control(), date);
    // Shift+Home has selected the whole date from its end, so four digits replace all of it: day
    // and month are filled and the four places of the year are left blank.
    QTest::keyClicks(d, "0501");
    EXPECT_EQ(date->text(), "05/01/    ");
    EXPECT_EQ(shown_text(d), "05/01/    ");

    // An editable combo's text is selected when it takes the focus: typing replaces it.
    combo->set_text("COM3");
    QWidget* c = widget(*combo);
    // Focus is given through the driver and not by a click, so the selection can come only from
    // taking the focus. "COM3" is then replaced, not added to.
    drv.focus(*combo);
    QTest::keyClicks(c, "/dev/pts/0");
    EXPECT_EQ(combo->text(), "/dev/pts/0");
}

TEST_F(QtBackendTest, AModalFormRunsInItsWindowAndReturnsItsResult) {
    auto* dialog = make<Form>(&app);
    dialog->set_name("F_Placa");
    dialog->set_bounds(0, 0, 200, 100);
    auto* placa = add<Edit>(*dialog, "E_Placa", {8, 8, 100, 21});
    auto* confirma = add<Button>(*dialog, "B_Confirma", {8, 40, 75, 25}, "Confirma");
    confirma->set_modal_result(ModalResult::Ok);
    bool was_modal_window = false;
    // The window's state can be read only while show_modal is waiting, so it is noted in a flag
    // here and checked after the return.
    drv.expect_modal("F_Placa", [&](Form& f) {
        auto* d = qobject_cast<QDialog*>(widget(f));
        was_modal_window = d && d->isVisible() && d->isModal();
        QTest::keyClicks(widget(*placa), "ABC1234");
        QTest::mouseClick(widget(*confirma), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->show_modal(), ModalResult::Ok);
    EXPECT_TRUE(was_modal_window);
    EXPECT_EQ(placa->text(), "ABC1234");
    // After the close the dialog's widget still exists and is merely hidden, until the form is
    // freed.
    EXPECT_FALSE(widget(*dialog)->isVisible());
    Component::free(dialog);
    EXPECT_EQ(widget(*dialog), nullptr);
}

// A form shown without waiting while a modal one runs (a reading list over the modal station)
// takes clicks and keys through its own window, above the modal one, which gets none of them.
TEST_F(QtBackendTest, AFormShownWhileAModalOneRunsTakesItsInputAboveIt) {
    auto* station = make<Form>(&app);
    station->set_name("F_Estacao");
    station->set_bounds(0, 0, 300, 200);
    auto* codigo = add<Edit>(*station, "E_Codigo", {8, 8, 100, 21});
    auto* lista = make<Form>(&app);
    lista->set_name("F_Lidas");
    lista->set_bounds(0, 0, 240, 120);
    lista->set_border_icons(0);
    auto* lida = add<Edit>(*lista, "E_Lida", {8, 8, 120, 21});
    auto* cancela = add<Button>(*lista, "B_Cancela", {8, 40, 75, 25}, "&Cancela");
    int cancelas = 0;
    cancela->on_click = [&](Component&) { ++cancelas; };
    drv.expect_modal("F_Estacao", [&](Form&) {
        // Unlike show_modal, this returns at once, so the rest of the script works with both
        // windows open.
        lista->show();
        // The window handle exists only once the native window has been created, so it is fetched
        // after the show.
        QWindow* janela = widget(*lista)->windowHandle();
        ASSERT_NE(janela, nullptr);
        QWidget* b = widget(*cancela);
        // The click goes to the window and not straight to the button's widget, so it passes
        // through Qt's own delivery, where a modal window can block others. The button's centre is
        // therefore mapped to window coordinates.
        QTest::mouseClick(janela, Qt::LeftButton, Qt::NoModifier,
                          b->mapTo(widget(*lista), b->rect().center()));
        EXPECT_EQ(cancelas, 1);
        drv.focus(*lida);
        for (char c : std::string("62000103"))
            QTest::keyClick(janela, c);
        EXPECT_EQ(lida->text(), "62000103");
        EXPECT_EQ(codigo->text(), "") << "nothing typed reaches the modal form beneath";
        // No title-bar buttons on a form without its system menu.
        const Qt::WindowFlags flags = widget(*lista)->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        // The list is hidden before the station closes; closing the station is what lets
        // show_modal below return.
        lista->hide();
        station->close();
    });
    station->show_modal();
    EXPECT_FALSE(widget(*station)->windowFlags() & Qt::CustomizeWindowHint)
        << "a form with its system menu keeps the usual title bar";
    Component::free(lista);
    Component::free(station);
}

// A key goes to the control the form has the focus on, even where Qt's focus went elsewhere on
// its own (off a widget it saw disabled, say); a click still moves the focus.
TEST_F(QtBackendTest, AKeyGoesWhereTheFormHasTheFocus) {
    form->show();
    QWindow* janela = widget(*form)->windowHandle();
    // Qt gives a widget the real focus only in an active window, and activation arrives through
    // events, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    drv.focus(*edit);
    // Moves Qt's focus behind the form's back. The form must keep the edit as its active control,
    // so the key sent to the window lands there and not in the mask.
    widget(*mask)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(janela, '7');
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(mask->text(), "");
    EXPECT_EQ(form->active_control(), edit);
    EXPECT_EQ(QApplication::focusWidget(), widget(*edit)) << "Qt's focus follows the form's";
    // A click is a choice by the user, so here the form's active control does change.
    QTest::mouseClick(widget(*mask), Qt::LeftButton);
    EXPECT_EQ(form->active_control(), mask);
    // A speed button clicked leaves the focus where it was.
    QTest::mouseClick(widget(*speed), Qt::LeftButton);
    EXPECT_EQ(form->active_control(), mask);
    EXPECT_EQ(QApplication::focusWidget(), widget(*mask));
}

// A message box shows over the active form's window (on top with it when it stays on top); once
// answered, that window is the active one again, the focus on its form's active control.
TEST_F(QtBackendTest, AMessageBoxShowsOverTheActiveFormAndGivesItTheFocusBack) {
    auto* lista = make<Form>(&app);
    lista->set_name("F_Lidas");
    lista->set_bounds(0, 0, 240, 120);
    lista->set_form_style(FormStyle::StayOnTop);
    auto* lida = add<Edit>(*lista, "E_Lida", {8, 8, 120, 21});
    form->show();
    drv.focus(*edit);
    // Shown last, the list becomes the active form, and so the one the message box must belong to.
    lista->show();
    QWidget* janela = widget(*lista);
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    drv.focus(*lida);
    // A QPointer turns null if its widget is destroyed, so the comparison after the box has closed
    // never uses a dangling pointer.
    QPointer<QWidget> pai;
    bool no_topo = false;
    // The timer only inspects the box while it is open; the answer comes from the expectation
    // below.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        pai = box->parentWidget();
        no_topo = box->windowFlags() & Qt::WindowStaysOnTopHint;
    });
    drv.expect_dialog(ModalResult::Ok, "Caixa");
    message_dlg(app, "Caixa não Localizada!", DialogType::Information, mb_ok);
    // The parent is the list's window and not the first form's, although both are showing.
    EXPECT_EQ(pai, janela);
    EXPECT_TRUE(no_topo);
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    EXPECT_EQ(QApplication::focusWidget(), widget(*lida));
    // The list hidden, the form beneath is active again, with its own focus.
    lista->hide();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget(*form)));
    EXPECT_EQ(QApplication::focusWidget(), widget(*edit));
    Component::free(lista);
}

// Alt and a letter two captions share go, as on the model, to the first enabled control in
// child order that has it; Qt's own mnemonics would give it to neither.
TEST_F(QtBackendTest, AltAndALetterTwoCaptionsShareClickTheFirstEnabledOne) {
    // Both captions have S as their letter; this button is added first and so comes first in child
    // order.
    auto* sair = add<Button>(*form, "B_Sair", {8, 440, 75, 25}, "&Sair");
    auto* estornar = add<Button>(*form, "B_Estornar", {90, 440, 75, 25}, "E&stornar");
    std::string clicados;
    sair->on_click = [&](Component&) { clicados += "Sair;"; };
    estornar->on_click = [&](Component&) { clicados += "Estornar;"; };
    form->show();
    drv.focus(*edit);
    QWindow* janela = widget(*form)->windowHandle();
    ASSERT_NE(janela, nullptr);
    // Sent to the window, not to a button, so that finding the right control is left to the
    // backend.
    QTest::keyClick(janela, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicados, "Sair;");
    EXPECT_EQ(edit->text(), "") << "the letter is not typed";
    // With the first match disabled, the same key must pass on to the second button instead of
    // being lost.
    sair->set_enabled(false);
    QTest::keyClick(janela, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicados, "Sair;Estornar;");
    // The same as the model does with the key.
    sair->set_enabled(true);
    // The driver gives the key straight to the model. It must choose Sair again, now enabled, just
    // as the first key sent through Qt did.
    drv.press(*form, 'S', ss_alt);
    EXPECT_EQ(clicados, "Sair;Estornar;Sair;");
}

// No window outlives its form, nor the backend.
TEST(QtBackendWindows, GoWithTheirFormsAndTheBackend) {
    // This test does not use the fixture, so it has to make sure of the QApplication itself before
    // counting widgets.
    qt_application();
    // Earlier tests may have left widgets behind, so the check compares with this count and not
    // with zero.
    auto before = QApplication::allWidgets().size();
    {
        Application app(std::make_unique<QtBackend>());
        auto* f = make<Form>(&app);
        add<Edit>(*f, "E_Um", {8, 8, 100, 21});
        f->show();
        EXPECT_GT(QApplication::allWidgets().size(), before);
        Component::free(f);
        // The first form is freed by hand; this one is left showing, so that the end of the block
        // tests what the application and its backend clean up themselves.
        auto* g = make<Form>(&app);
        add<Panel>(*g, "P_Um", {0, 0, 100, 41});
        g->show();
    }
    // The test runs no event loop before this count, so a widget whose deletion was merely put off
    // would still be included.
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

}  // namespace
}  // namespace korva::ui::testing
