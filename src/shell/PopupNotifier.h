#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// PopupNotifier1: a small note in the bottom-right corner of the screen with a bold title
// and a few lines of text, in the information-tip colour. It stays until the user closes
// it; it has no parent so that it can be closed while the main window is disabled.
class PopupNotifier : public QWidget {
    Q_OBJECT
public:
    PopupNotifier();

    QString title() const;
    QString text() const;
    // Sets the texts and shows the note in the corner (again, if it was shown).
    void popUp(const QString& title, const QString& text);
    QToolButton* closeButton() const { return m_closeButton; }

Q_SIGNALS:
    // The user closed the note.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_text;
    QToolButton* m_closeButton;
    QString m_fullText;
};
