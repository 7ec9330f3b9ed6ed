#pragma once

#include <QLineEdit>
#include <QWidget>

class QLabel;

// An edit field with its caption (above it, or on its left). The widget carries the
// objectName the plant's documentation uses ("LabeledEdit3"); its caption can change
// ("Sorszám:" / "INTRA.EU.").
class LabeledEdit : public QWidget {
    Q_OBJECT
public:
    enum class CaptionPosition { Above, Left };
    LabeledEdit(const QString& objectName, const QString& caption, QWidget* parent = nullptr,
                CaptionPosition position = CaptionPosition::Above);

    QString text() const { return m_edit->text(); }
    void setText(const QString& text) { m_edit->setText(text); }
    void clear() { m_edit->clear(); }
    QString caption() const;
    void setCaption(const QString& caption);
    void setReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }
    bool isReadOnly() const { return m_edit->isReadOnly(); }
    // Every typed letter becomes a capital.
    void setUpperCase(bool upper);

    QLineEdit* edit() const { return m_edit; }
    QLabel* label() const { return m_label; }

Q_SIGNALS:
    // Enter (or Return) pressed in the field.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
};
