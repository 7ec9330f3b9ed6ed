#pragma once

#include <QString>
#include <functional>

class FormBase;
struct AppContext;

// How a ribbon button (or another opener) shows its window.
struct OpenSpec {
    QString form;          // "Form10"
    bool createNew = true; // false: the instance created at start
    QString caption;       // empty: keep the window's own caption
    QString band;          // empty: leave the title band alone
    bool modal = true;
    std::function<void(FormBase*)> presets;

    // A window created new at this opening, or the one created at start.
    static OpenSpec fresh(const QString& form)
    {
        OpenSpec opening;
        opening.form = form;
        return opening;
    }
    static OpenSpec startInstance(const QString& form)
    {
        OpenSpec opening = fresh(form);
        opening.createNew = false;
        return opening;
    }
    OpenSpec& withCaption(const QString& text)
    {
        caption = text;
        return *this;
    }
    OpenSpec& withBand(const QString& text)
    {
        band = text;
        return *this;
    }
    OpenSpec& nonModal()
    {
        modal = false;
        return *this;
    }
    OpenSpec& withPresets(std::function<void(FormBase*)> fill)
    {
        presets = std::move(fill);
        return *this;
    }
};

// Obtains the window, sets its caption, band and presets, and shows it. Modal windows
// block only the main window; non-modal windows stay parentless, so those shown
// over a modal window stay usable.
// Returns the window (nullptr when the form is not built), after a modal one has closed.
FormBase* showTitledForm(AppContext& ctx, const OpenSpec& entry);
