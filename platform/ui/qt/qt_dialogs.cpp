#include "platform/ui/qt/qt_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <utility>

#include "platform/ui/dialogs.h"
#include "platform/ui/qt/qt_style.h"

namespace korva::ui::qt {

namespace {

struct ButtonKind {
    DialogButton bit;
    ModalResult result;
    QMessageBox::StandardButton standard;  // NoButton: a button of our own
};

// In the order the buttons are laid out; each reads as the platform's dialogs word it.
const ButtonKind kButtons[] = {
    {mb_yes, ModalResult::Yes, QMessageBox::Yes},
    {mb_no, ModalResult::No, QMessageBox::No},
    {mb_ok, ModalResult::Ok, QMessageBox::Ok},
    {mb_cancel, ModalResult::Cancel, QMessageBox::Cancel},
    {mb_abort, ModalResult::Abort, QMessageBox::Abort},
    {mb_retry, ModalResult::Retry, QMessageBox::Retry},
    {mb_ignore, ModalResult::Ignore, QMessageBox::Ignore},
    {mb_all, ModalResult::All, QMessageBox::NoButton},
    {mb_no_to_all, ModalResult::NoToAll, QMessageBox::NoToAll},
    {mb_yes_to_all, ModalResult::YesToAll, QMessageBox::YesToAll},
};

QString word(DialogButton b) {
    return QString::fromUtf8(button_caption(b));
}

QMessageBox::Icon icon_of(DialogType t) {
    switch (t) {
        case DialogType::Warning:
            return QMessageBox::Warning;
        case DialogType::Error:
            return QMessageBox::Critical;
        case DialogType::Information:
            return QMessageBox::Information;
        case DialogType::Confirmation:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

// A dialog over its caller's window: a child window of it, so that it shows above it, and on top
// with it when that window stays on top. The caller's window may go while the dialog runs (a
// timer closes its form) and take the dialog with it: the dialog is deleted here only when it
// is still there.
template <class D>
class Over {
public:
    template <class... A>
    explicit Over(QWidget* owner, A&&... args) : d_(new D(std::forward<A>(args)...)) {
        if (!owner) return;
        Qt::WindowFlags flags = d_->windowFlags();
        if (owner->windowFlags() & Qt::WindowStaysOnTopHint) flags |= Qt::WindowStaysOnTopHint;
        d_->setParent(owner, flags);
    }
    ~Over() { delete d_.data(); }
    Over(const Over&) = delete;
    Over& operator=(const Over&) = delete;
    D& operator*() const { return *d_; }
    D* operator->() const { return d_.data(); }
    // Run until answered; false when the dialog went with its caller's window.
    bool exec(int* result = nullptr) {
        const int r = d_->exec();
        if (result) *result = r;
        return !d_.isNull();
    }

private:
    QPointer<D> d_;
};

// Clicks the button once the dialog's own loop runs.
void click_when_shown(QDialog& dialog, QAbstractButton* button) {
    if (button) QTimer::singleShot(0, &dialog, [button] { button->click(); });
}

DialogAnswer message(const DialogRequest& r, const QString& title,
                     const std::optional<DialogAnswer>& scripted, QWidget* owner) {
    Over<QMessageBox> box(owner, icon_of(r.type), title, qstr(r.text));
    std::map<QAbstractButton*, ModalResult> results;
    for (const ButtonKind& k : kButtons) {
        if (!(r.buttons & k.bit)) continue;
        QAbstractButton* b = k.standard != QMessageBox::NoButton
                                 ? box->addButton(k.standard)
                                 : box->addButton(word(k.bit), QMessageBox::AcceptRole);
        b->setText(word(k.bit));
        results[b] = k.result;
    }
    if (results.empty()) {
        QAbstractButton* ok = box->addButton(QMessageBox::Ok);
        ok->setText(word(mb_ok));
        results[ok] = ModalResult::Ok;
    }
    if (scripted)
        for (auto& [b, result] : results)
            if (result == scripted->result) click_when_shown(*box, b);
    if (!box.exec()) return {ModalResult::Cancel, ""};
    auto it = results.find(box->clickedButton());
    return {it != results.end() ? it->second : ModalResult::Cancel, ""};
}

QAbstractButton* box_button(QDialog& d, bool ok) {
    auto* box = d.findChild<QDialogButtonBox*>();
    if (!box) return nullptr;
    QAbstractButton* b = box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    if (!b && ok) b = box->button(QDialogButtonBox::Open);
    return b;
}

DialogAnswer input(const DialogRequest& r, const QString& title,
                   const std::optional<DialogAnswer>& scripted, QWidget* owner) {
    Over<QInputDialog> over(owner);
    QInputDialog& d = *over;
    d.setWindowTitle(title);
    // Wide enough for its title beside the title bar's buttons.
    d.setMinimumWidth(QFontMetrics(d.font()).horizontalAdvance(title) + 160);
    d.setLabelText(qstr(r.text));
    d.setTextValue(qstr(r.value));
    d.setOkButtonText(word(mb_ok));
    d.setCancelButtonText(word(mb_cancel));
    if (scripted) {
        bool ok = scripted->result == ModalResult::Ok;
        QString value = qstr(scripted->value);
        QTimer::singleShot(0, &d, [&d, ok, value] {
            if (ok) d.setTextValue(value);
            if (QAbstractButton* b = box_button(d, ok)) b->click();
        });
    }
    int result = 0;
    if (!over.exec(&result) || result != QDialog::Accepted) return {ModalResult::Cancel, ""};
    return {ModalResult::Ok, stdstr(d.textValue())};
}

DialogAnswer open_file(const DialogRequest& r, const QString& title,
                       const std::optional<DialogAnswer>& scripted, QWidget* owner) {
    Over<QFileDialog> over(owner, nullptr, title, qstr(r.text));
    QFileDialog& d = *over;
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    d.setLabelText(QFileDialog::Reject, word(mb_cancel));
    if (!r.value.empty()) d.selectFile(qstr(r.value));
    if (scripted) {
        // The chosen path need not exist where the test runs: the dialog takes it as given.
        bool ok = scripted->result == ModalResult::Ok;
        QTimer::singleShot(0, &d, [&d, ok] {
            if (ok)
                static_cast<QDialog&>(d).done(QDialog::Accepted);
            else if (QAbstractButton* b = box_button(d, false))
                b->click();
        });
    }
    int result = 0;
    if (!over.exec(&result) || result != QDialog::Accepted) return {ModalResult::Cancel, ""};
    if (scripted) return *scripted;
    QStringList files = d.selectedFiles();
    return {ModalResult::Ok, files.isEmpty() ? std::string() : stdstr(files.front())};
}

}  // namespace

DialogAnswer run_dialog(const DialogRequest& r, const std::string& app_title,
                        const std::optional<DialogAnswer>& scripted, QWidget* owner) {
    QString title = qstr(r.caption.empty() ? app_title : r.caption);
    switch (r.kind) {
        case DialogKind::Input:
            return input(r, title, scripted, owner);
        case DialogKind::OpenFile:
            return open_file(r, title, scripted, owner);
        default:
            return message(r, title, scripted, owner);
    }
}

}  // namespace korva::ui::qt
