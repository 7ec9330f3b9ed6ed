#pragma once

#include <QWidget>

// The gradient header band at the top of a task window; its text is the window's title
// in the form " -= Title =- ", set by the opener.
class TitleBand : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TitleBand(QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
