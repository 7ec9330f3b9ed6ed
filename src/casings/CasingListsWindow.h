#pragma once

#include "ui/FormBase.h"

#include <QHash>

class DataGrid;
class ListBrowser;
class PeriodFilter;
class QComboBox;
class QPushButton;

// Form55: the shipped casings containers of one buyer, of a shipping period, or of a
// buyer in a period (with the earliest and latest closing day and the total quantity),
// each printed from its own template; the last also as a batch list and a declaration.
class CasingListsWindow : public FormBase {
    Q_OBJECT
public:
    explicit CasingListsWindow(AppContext& ctx);

    // The templates' variables ("vevo", "adatum", …, "ossz"): kept for the whole run and
    // shared by every instance, as the last search that sets each left it.
    static QString variable(const QString& name);
    static void resetVariables();

private:
    enum class Search { Buyer, Period, PeriodAndBuyer };

    void buildUi();
    void searchByBuyer();
    void searchByPeriod();
    void searchByPeriodAndBuyer();
    void showPrintButtons(Search search);
    void print(const QString& templateName);

    QComboBox* m_buyerBox;
    QPushButton* m_buyerSearch;
    QPushButton* m_buyerPrint;
    PeriodFilter* m_period;
    QPushButton* m_periodSearch;
    QPushButton* m_periodPrint;
    PeriodFilter* m_bothPeriod;
    QComboBox* m_bothBuyerBox;
    QPushButton* m_bothSearch;
    QPushButton* m_bothPrint;
    QPushButton* m_batchListButton;
    QPushButton* m_declarationButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
};
