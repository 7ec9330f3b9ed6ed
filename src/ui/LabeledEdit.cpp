/*
 * Pairs a caption with a line edit in one widget that passes its focus to the field and turns
 * Enter in the field into enterPressed.
 */
#include "LabeledEdit.h"

#include "UpperCaseValidator.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

LabeledEdit::LabeledEdit(const QString& objectName, const QString& caption, QWidget* parent,
                         CaptionPosition position)
    : QWidget(parent)
{
    setObjectName(objectName);
    QBoxLayout* layout = position == CaptionPosition::Above ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                                            : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label = new QLabel(caption, this);
    m_edit = new QLineEdit(this);
    // The field's name is the widget's name with Edit added: LabeledEdit3 gives LabeledEdit3Edit.
    m_edit->setObjectName(objectName + QStringLiteral("Edit"));
    // A mnemonic in the caption moves the focus to the field.
    m_label->setBuddy(m_edit);
    layout->addWidget(m_label);
    // With stretch 1, the field rather than the caption takes the spare width in the Left layout.
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // Never taller than caption and field: in a row a layout stretches, the caption stays
    // beside its field instead of drifting away from it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LabeledEdit::caption() const
{
    return m_label->text();
}

void LabeledEdit::setCaption(const QString& caption)
{
    m_label->setText(caption);
}

void LabeledEdit::setUpperCase(bool upper)
{
    // The validator is a child of the field, so it is destroyed with it; nullptr turns
    // upper-casing off.
    m_edit->setValidator(upper ? new UpperCaseValidator(m_edit) : nullptr);
}

bool LabeledEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT enterPressed();
            // Consumed here, so neither the field nor the dialog sees the key; Enter counts with
            // any modifier held.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
