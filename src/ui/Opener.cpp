/*
 * Opens a form as an OpenSpec describes: the window is taken from the window registry, put back,
 * captioned and preset under the error guard, then shown modal or non-modal.
 */
#include "Opener.h"

#include "AppContext.h"
#include "FormBase.h"
#include "WindowRegistry.h"

#include <QPointer>

FormBase* showTitledForm(AppContext& ctx, const OpenSpec& entry)
{
    FormBase* form = entry.createNew ? ctx.windows->create(entry.form) : ctx.windows->current(entry.form);
    if (!form)
        return nullptr;
    // A window made for this opening is deleted when it closes; the QPointer then makes the return
    // value nullptr.
    if (entry.createNew)
        form->setAttribute(Qt::WA_DeleteOnClose);
    // Called before the presets, so putting a kept window back cannot erase them.
    form->startOpening();
    if (!entry.caption.isEmpty())
        form->setWindowTitle(entry.caption);
    if (!entry.band.isEmpty())
        form->setBandText(entry.band);
    if (entry.presets)
        form->guard([&] { entry.presets(form); });
    QPointer<FormBase> guard(form);
    if (entry.modal) {
        // Window-modal over the main window: windows that this one shows non-modally
        // (parentless) stay usable.
        if (ctx.mainWindow && !form->parentWidget())
            form->setParent(ctx.mainWindow, form->windowFlags() | Qt::Dialog);
        form->setWindowModality(Qt::WindowModal);
        form->exec();
    } else {
        form->setWindowModality(Qt::NonModal);
        form->show();
        form->raise();
        form->activateWindow();
    }
    return guard.data();
}
