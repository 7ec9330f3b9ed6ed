#include "Opener.h"

#include "AppContext.h"
#include "FormBase.h"
#include "WindowRegistry.h"

#include <QPointer>

FormBase* showTitledForm(AppContext& ctx, const OpenSpec& spec)
{
    FormBase* form = spec.createNew ? ctx.windows->create(spec.form) : ctx.windows->current(spec.form);
    if (!form)
        return nullptr;
    if (spec.createNew)
        form->setAttribute(Qt::WA_DeleteOnClose);
    if (!spec.caption.isEmpty())
        form->setWindowTitle(spec.caption);
    if (!spec.band.isEmpty())
        form->setBandText(spec.band);
    if (spec.presets)
        form->guard([&] { spec.presets(form); });
    QPointer<FormBase> guard(form);
    if (spec.modal) {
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
