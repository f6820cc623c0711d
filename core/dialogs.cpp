/*
 * Supplies Turkish titles and button captions, and routes every dialog through one replaceable
 * DialogService. Until setDialogService installs one, requests go to a console service that prints
 * the title and message to stderr and answers the focused button. ShowDialog normalises each
 * request first: an empty button set becomes OK, and a focus outside the set falls back to the
 * first listed button.
 */
#include "core/dialogs.h"

#include <cstdio>

namespace vk {

QList<DialogButton> DialogButtons::list() const {
    QList<DialogButton> out;
    // The walk covers the enum from Yes to Close, so the list comes out in enum order, not in the
    // order the buttons were added.
    for (int b = static_cast<int>(DialogButton::Yes); b <= static_cast<int>(DialogButton::Close);
         ++b) {
        if (contains(static_cast<DialogButton>(b)))
            out.append(static_cast<DialogButton>(b));
    }
    return out;
}

QString dialogTitle(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning:
        return QStringLiteral("Uyarı");
    case DialogKind::Error:
        return QStringLiteral("Hata");
    case DialogKind::Information:
        return QStringLiteral("Bilgi");
    case DialogKind::Question:
        return QStringLiteral("Soru");
    }
    // A value outside the enum's named cases gets an empty title.
    return {};
}

QString dialogButtonText(DialogButton b) {
    switch (b) {
    case DialogButton::Yes:
        return QStringLiteral("Evet");
    case DialogButton::No:
        return QStringLiteral("Hayır");
    case DialogButton::OK:
        return QStringLiteral("Tamam");
    case DialogButton::Cancel:
        return QStringLiteral("Vazgeç");
    case DialogButton::Abort:
        return QStringLiteral("İptal");
    case DialogButton::Retry:
        return QStringLiteral("Tekrar");
    case DialogButton::Ignore:
        return QStringLiteral("Atla");
    case DialogButton::All:
        return QStringLiteral("Tümü");
    case DialogButton::NoToAll:
        return QStringLiteral("Tümüne Hayır");
    case DialogButton::YesToAll:
        return QStringLiteral("Tümüne Evet");
    case DialogButton::Help:
        return QStringLiteral("Yardım");
    case DialogButton::Close:
        return QStringLiteral("Kapat");
    }
    return {};
}

namespace {

class ConsoleDialogService final : public DialogService {
public:
    DialogButton show(const DialogRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(dialogTitle(request.kind)),
                     qUtf8Printable(request.message));
        // Nothing is asked: the answer is the request's focus button.
        return request.focus;
    }
};

ConsoleDialogService g_console;
// Null means the console service is in use.
DialogService* g_service = nullptr;

} // namespace

void showPlainMessage(const QString& message) {
    DialogRequest r;
    r.message = message;
    // showPlainMessage skips ShowDialog, so its buttons and focus keep DialogRequest's defaults.
    r.plain = true;
    dialogService().show(r);
}

DialogService& dialogService() {
    return g_service ? *g_service : g_console;
}

DialogService* setDialogService(DialogService* service) {
    DialogService* previous = g_service;
    // The previous service is returned so a caller can put it back; passing nullptr restores the
    // console.
    g_service = service;
    return previous;
}

} // namespace vk

vk::DialogButton ShowDialog(const QString& message, vk::DialogKind kind, vk::DialogButtons buttons,
                            vk::DialogButton focus) {
    if (buttons.isEmpty())
        buttons = vk::DialogButton::OK;
    if (!buttons.contains(focus))
        focus = buttons.list().first();
    return vk::dialogService().show(vk::DialogRequest{message, kind, buttons, focus});
}

namespace vk {

void showGeneralError(const QString& text) {
    ShowDialog(text, DialogKind::Error, DialogButton::OK, DialogButton::OK);
}

} // namespace vk
