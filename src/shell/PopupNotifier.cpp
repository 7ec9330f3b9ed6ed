/*
 * Shows a frameless, always-on-top tool window that appears without taking focus. popUp fills in
 * the title and text, resizes the note to fit the wrapped text at a fixed width of 340, places it
 * 16 pixels inside the bottom-right corner of the primary screen's available area, and shows it.
 * The close button calls close(); closeEvent accepts the close and emits closed. paintEvent draws
 * a one-pixel frame over the filled background.
 */
#include "PopupNotifier.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

PopupNotifier::PopupNotifier()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PopupNotifier1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(340);
    QPalette pal = palette();
    // The window background and text take the palette's tooltip colours; setAutoFillBackground
    // below makes that background visible.
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 12);
    layout->setSpacing(6);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setToolTip(QStringLiteral("Bezárás"));
    head->addWidget(m_title, 1);
    head->addWidget(m_closeButton, 0, Qt::AlignTop);
    layout->addLayout(head);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setWordWrap(true);
    // Plain text format, so any markup in a message is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
}

QString PopupNotifier::title() const
{
    return m_title->text();
}

QString PopupNotifier::text() const
{
    // Returns the text exactly as passed to popUp, including any "\r\n", not the normalised copy
    // that is displayed.
    return m_fullText;
}

void PopupNotifier::popUp(const QString& title, const QString& text)
{
    m_title->setText(title);
    m_fullText = text;
    QString shown = text;
    // replace() changes only the local copy; m_fullText keeps the original line endings.
    m_text->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The size is adjusted before moving, because the height depends on how the text wraps at the
    // fixed width.
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the note is shown wherever it already is.
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For example, with an available area whose right edge is 1919 and a width of 340, x is
        // 1919 - 340 - 16 = 1563.
        move(area.right() - width() - 16, area.bottom() - height() - 16);
    }
    show();
    raise();
}

void PopupNotifier::closeEvent(QCloseEvent* event)
{
    // The close is always accepted, so closed() is emitted for every close, whether from the
    // button or from a direct close() call.
    event->accept();
    Q_EMIT closed();
}

void PopupNotifier::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The rectangle is shrunk by one pixel at the right and bottom so the whole frame falls inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
