#include "Theme.h"

#include <QApplication>
#include <QChildEvent>
#include <QGroupBox>
#include <QStringList>
#include <QStyleFactory>

namespace Theme {

namespace {
// "QGroupBox QLabel<state>, QGroupBox QCheckBox<state>, …" for the controls inside group
// boxes, whose text the group box's title colour would otherwise reach.
QString insideGroupBoxes(const QString& state)
{
    static const char* const classes[] = {"QLabel",      "QCheckBox",   "QRadioButton", "QLineEdit",
                                          "QComboBox",   "QTableView",  "QTreeWidget",  "QPlainTextEdit",
                                          "QPushButton", "QToolButton", "QSpinBox",     "QDateEdit"};
    QStringList selectors;
    for (const char* c : classes)
        selectors << QStringLiteral("QGroupBox ") + QLatin1String(c) + state;
    return selectors.join(QStringLiteral(", "));
}

// A group box's bold title font would reach everything inside it. A style sheet rule could
// undo that only by overriding every font inside, a window's own bold grid included; so
// each control placed in a group box gets the normal weight unless its window chose one.
class GroupBoxContentFont : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished && qobject_cast<QGroupBox*>(watched)) {
            auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            if (child && !qobject_cast<QGroupBox*>(child) &&
                !(child->font().resolveMask() & QFont::WeightResolved)) {
                QFont own = child->font();
                own.setWeight(QFont::Normal);
                child->setFont(own);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void apply(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.installEventFilter(new GroupBoxContentFont(&app));
    // A fixed text colour holds in every state unless the disabled state gets its own, so
    // the disabled one is given explicitly: a button that may not be used looks so.
    app.setStyleSheet(
        QStringLiteral(
            "QGroupBox { font-weight:bold; color:#1d3a5c; border:1px solid #9fb0c3; border-radius:3px;"
            " margin-top:9px; padding-top:4px; background:#f6f8fb; }"
            "QGroupBox::title { subcontrol-origin:margin; left:8px; padding:0 3px; }"
            "QGroupBox:disabled { color:#9aa5b1; }") +
        insideGroupBoxes(QString()) + QStringLiteral(" { color:#1d2f45; }") +
        insideGroupBoxes(QStringLiteral(":disabled")) + QStringLiteral(" { color:#9aa5b1; }") +
        QStringLiteral(
            "QLineEdit:read-only { background:#eef2f6; }"
            "QTableView { selection-background-color:#2f6ea5; gridline-color:#d4dbe3; }"
            "QHeaderView::section { background:#e9eef4; color:#1d2f45; border:none;"
            " border-right:1px solid #c9d3de; border-bottom:1px solid #c9d3de; padding:2px 4px; }"));
}

} // namespace Theme
