/*
 * Builds a tabbed toolbar: a QTabBar over a QStackedWidget whose pages sit at the same indices as
 * the tabs, each page holding a row of RibbonPane groups of large buttons, each group captioned
 * beneath. Callers add a tab, then panes into it, then buttons into panes, and later address tabs
 * and panes by objectName. Hiding a tab both hides and disables it, and tabBecameCurrent keeps the
 * page from following the bar onto a hidden tab, falling back to the last or first shown one.
 * m_paneShown records each pane's shown state by name.
 */
#include "Ribbon.h"

#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// The buttons row sits over the centred caption; the vertical rule to the right separates this
// pane from the next.
RibbonPane::RibbonPane(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption)
{
    setObjectName(objectName);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    column->addLayout(m_buttons, 1);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("paneCaption"));
    label->setStyleSheet(QStringLiteral("color:#4a5d73; font-size:8pt;"));
    column->addWidget(label);
    outer->addLayout(column);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setStyleSheet(QStringLiteral("color:#b9c6d4;"));
    outer->addWidget(rule);
}

// Buttons are appended left to right in the pane, which owns them; the caller connects the
// returned button.
QToolButton* RibbonPane::addLargeButton(const QString& objectName, const QString& caption, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(72);
    m_buttons->addWidget(button);
    return button;
}

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SpkToolbar1"));
    setFixedHeight(120);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "#SpkToolbar1 { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #f4f7fb, stop:1 #dde5ee);"
        " border-bottom: 1px solid #9fb0c3; }"
        "QTabBar::tab { padding: 4px 5px; color:#1d2f45; background: transparent; border: 1px solid "
        "transparent; }"
        "QTabBar::tab:selected { background:#ffffff; border:1px solid #9fb0c3; border-bottom-color:#ffffff; }"
        "QTabBar::tab:hover:!selected { background:#e8eef6; }"
        "QToolButton { color:#1d2f45; padding:2px; }"
        "QToolButton:hover { background:#fbe8b0; border:1px solid #e2b94b; border-radius:2px; }"
        "QToolButton:disabled { color:#98a4b1; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_pages = new QStackedWidget(this);
    m_pages->setStyleSheet(
        QStringLiteral("QStackedWidget { background:#ffffff; border:1px solid #9fb0c3; }"));
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages, 1);
    // The bar's index drives the page index, which works because addTab appends both in step.
    connect(m_tabBar, &QTabBar::currentChanged, this, &Ribbon::tabBecameCurrent);
}

QWidget* Ribbon::addTab(const QString& objectName, const QString& caption)
{
    // The page's layout ends in a stretch, and addPane inserts before it.
    auto* page = new QWidget;
    page->setObjectName(objectName);
    page->setProperty("caption", caption);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    row->addStretch(1);
    // m_tabs, m_pages and m_tabBar are appended in the same order, so one index addresses all
    // three.
    m_tabs << page;
    m_pages->addWidget(page);
    m_tabBar->addTab(caption);
    return page;
}

RibbonPane* Ribbon::addPane(QWidget* tab, const QString& objectName, const QString& caption)
{
    auto* pane = new RibbonPane(objectName, caption, tab);
    auto* row = static_cast<QHBoxLayout*>(tab->layout());
    // Inserting at count() - 1 keeps the stretch last, so panes pack left in the order added: with
    // two panes the count is 3 and the third goes at 2.
    row->insertWidget(row->count() - 1, pane);
    // Every pane starts out shown.
    m_paneShown.insert(objectName, true);
    m_paneNames << objectName;
    return pane;
}

int Ribbon::tabIndex(const QString& objectName) const
{
    // Returns -1 for an unknown name, which the callers treat as nothing to do.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]->objectName() == objectName)
            return i;
    return -1;
}

void Ribbon::setTabShown(const QString& objectName, bool shown)
{
    const int i = tabIndex(objectName);
    if (i < 0)
        return;
    // This tab bar's keys and wheel step onto tabs that are only invisible; disabled ones
    // they skip.
    m_tabBar->setTabEnabled(i, shown);
    m_tabBar->setTabVisible(i, shown);
    m_tabs[i]->setEnabled(shown);
    // Hiding the current tab moves the selection to the first tab still shown.
    selectFirstShownIfHidden();
}

bool Ribbon::isTabShown(const QString& objectName) const
{
    const int i = tabIndex(objectName);
    return i >= 0 && m_tabBar->isTabVisible(i);
}

void Ribbon::setPaneShown(const QString& objectName, bool shown)
{
    // findChild searches all descendants, so a pane on any page is found; an unknown name changes
    // nothing, m_paneShown included.
    if (auto* pane = findChild<RibbonPane*>(objectName)) {
        pane->setVisible(shown);
        pane->setEnabled(shown);
        m_paneShown.insert(objectName, shown);
    }
}

bool Ribbon::isPaneShown(const QString& objectName) const
{
    // Unknown names read as hidden.
    return m_paneShown.value(objectName, false);
}

void Ribbon::setCurrentTab(const QString& objectName)
{
    const int i = tabIndex(objectName);
    // Requests for hidden tabs are ignored.
    if (i >= 0 && m_tabBar->isTabVisible(i))
        m_tabBar->setCurrentIndex(i);
}

QString Ribbon::currentTab() const
{
    const int i = m_tabBar->currentIndex();
    return i >= 0 ? m_tabs[i]->objectName() : QString();
}

QStringList Ribbon::tabNames() const
{
    QStringList names;
    for (auto* t : m_tabs)
        names << t->objectName();
    return names;
}

QStringList Ribbon::paneNames() const
{
    return m_paneNames;
}

QStringList Ribbon::shownTabCaptions() const
{
    QStringList out;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabBar->isTabVisible(i))
            out << m_tabs[i]->property("caption").toString();
    return out;
}

void Ribbon::selectFirstShownIfHidden()
{
    // With every tab hidden, the current index is left as it is.
    const int cur = m_tabBar->currentIndex();
    if (cur >= 0 && m_tabBar->isTabVisible(cur))
        return;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabBar->isTabVisible(i)) {
            m_tabBar->setCurrentIndex(i);
            return;
        }
}

void Ribbon::tabBecameCurrent(int index)
{
    // Whatever route made a hidden tab current, the page stays with the last shown one.
    if (index >= 0 && !m_tabBar->isTabVisible(index)) {
        if (m_lastShownIndex >= 0 && m_lastShownIndex != index && m_tabBar->isTabVisible(m_lastShownIndex))
            m_tabBar->setCurrentIndex(m_lastShownIndex);
        else
            selectFirstShownIfHidden();
        // The page is left unchanged for a hidden index.
        return;
    }
    m_lastShownIndex = index;
    m_pages->setCurrentIndex(index);
}
