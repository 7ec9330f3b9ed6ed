#include "Theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace Theme {

void apply(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setStyleSheet(QStringLiteral(
        "QGroupBox { font-weight:bold; color:#1d3a5c; border:1px solid #9fb0c3; border-radius:3px;"
        " margin-top:9px; padding-top:4px; background:#f6f8fb; }"
        "QGroupBox::title { subcontrol-origin:margin; left:8px; padding:0 3px; }"
        "QGroupBox QLabel, QGroupBox QCheckBox, QGroupBox QRadioButton, QGroupBox QLineEdit,"
        " QGroupBox QComboBox, QGroupBox QTableView, QGroupBox QTreeWidget, QGroupBox QPlainTextEdit,"
        " QGroupBox QPushButton, QGroupBox QToolButton, QGroupBox QSpinBox, QGroupBox QDateEdit"
        " { font-weight:normal; color:#1d2f45; }"
        "QLineEdit:read-only { background:#eef2f6; }"
        "QTableView { selection-background-color:#2f6ea5; gridline-color:#d4dbe3; }"
        "QHeaderView::section { background:#e9eef4; color:#1d2f45; border:none;"
        " border-right:1px solid #c9d3de; border-bottom:1px solid #c9d3de; padding:2px 4px; }"));
}

} // namespace Theme
