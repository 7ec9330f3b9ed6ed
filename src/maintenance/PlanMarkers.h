#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

// A round status lamp of the floor plan (24 × 24), lit in one colour.
class StatusLed : public QWidget {
    Q_OBJECT
public:
    StatusLed(const QString& objectName, QWidget* parent);

    static QColor green() { return QColor(0, 255, 0); }
    static QColor red() { return QColor(255, 0, 0); }

    QColor color() const { return m_color; }
    // Sets the colour and repaints at once.
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = green();
};

// The small picture beside a lamp, loaded from an icon file every time it changes.
class StatusImage : public QLabel {
    Q_OBJECT
public:
    StatusImage(const QString& objectName, QWidget* parent);

    // Loads the file (full path); false, with the picture emptied, when it cannot be read.
    bool load(const QString& path);
    // The file name last loaded ("Apply.ico"); empty when none could be.
    QString iconFile() const { return m_file; }

private:
    QString m_file;
};

// An area of the plan: a framed panel that reacts to a click anywhere on it.
class ClickablePanel : public QFrame {
    Q_OBJECT
public:
    ClickablePanel(const QString& objectName, QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
