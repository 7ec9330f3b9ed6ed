#pragma once

#include <QHash>
#include <QIcon>
#include <QWidget>

class QTabBar;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

// A pane of the ribbon: large buttons side by side with the pane's caption below them.
class RibbonPane : public QWidget {
    Q_OBJECT
public:
    RibbonPane(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    QToolButton* addLargeButton(const QString& objectName, const QString& caption, const QIcon& icon);

private:
    QString m_caption;
    QHBoxLayout* m_buttons;
};

// The main window's ribbon: tabs of panes of large buttons. Tabs and panes are shown and
// hidden by name (the login hides what a level may not use). A hidden tab or pane is also
// disabled, and a hidden tab never becomes current, so no key, wheel or click reaches it.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QWidget* addTab(const QString& objectName, const QString& caption);
    RibbonPane* addPane(QWidget* tab, const QString& objectName, const QString& caption);

    void setTabShown(const QString& objectName, bool shown);
    bool isTabShown(const QString& objectName) const;
    void setPaneShown(const QString& objectName, bool shown);
    bool isPaneShown(const QString& objectName) const;
    void setCurrentTab(const QString& objectName);
    QString currentTab() const;
    QStringList tabNames() const;
    QStringList paneNames() const;
    QStringList shownTabCaptions() const;

private:
    int tabIndex(const QString& objectName) const;
    void selectFirstShownIfHidden();
    void tabBecameCurrent(int index);

    QTabBar* m_tabBar;
    QStackedWidget* m_pages;
    QList<QWidget*> m_tabs;
    QHash<QString, bool> m_paneShown;
    QStringList m_paneNames;
    int m_lastShownIndex = -1;
};
