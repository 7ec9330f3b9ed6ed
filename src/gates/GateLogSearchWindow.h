#pragma once

#include "ui/FormBase.h"

#include <QVector>

class DataGrid;
class ListBrowser;
class LabeledEdit;
class QPushButton;

// Form29: lists one of the four gate logs for a typed period (a prefix of the day:
// "2023", "2023-05", "2023-05-17"), prints it from the log's template and exports it.
// Only the group searched last shows its "Nyomtat", so a template always meets the
// columns it expects; "XLS mentés" writes the rows of the last search.
class GateLogSearchWindow : public FormBase {
    Q_OBJECT
public:
    explicit GateLogSearchWindow(AppContext& ctx);

    // The report title the zone prints set; it lasts for the rest of the program run.
    static QString reportTitle();

private:
    struct Log;
    static const QVector<Log>& logs();
    void buildUi();
    void search(int log);
    void print(int log);

    QVector<LabeledEdit*> m_periodEdits;
    QVector<QPushButton*> m_searchButtons;
    QVector<QPushButton*> m_printButtons;
    DataGrid* m_grid;
    QPushButton* m_xlsButton;
    ListBrowser* m_list;
    int m_searched = 0;
};
