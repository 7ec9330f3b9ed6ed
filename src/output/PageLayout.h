#pragma once

#include "Printable.h"
#include "ui/FormBase.h"

// A fixed report layout: one page whose value labels (objectNames as the plant's
// documentation names them, "RLLabel2") are filled, shown or hidden by the window that
// prints it. Created at start and never shown itself.
class PageLayout : public FormBase, public Printable {
    Q_OBJECT
public:
    PageLayout(AppContext& ctx, const QString& formName);

    // Throws AppError when the layout has no such value label.
    void setValue(const QString& label, const QString& text);
    QString value(const QString& label) const;
    void setValueVisible(const QString& label, bool visible);
    bool isValueVisible(const QString& label) const;

    QString documentName() const override { return objectName(); }
    QPageLayout pageLayout() const override;
};
