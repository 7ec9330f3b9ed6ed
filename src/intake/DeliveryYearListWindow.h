#pragma once

#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class RadioGroup;
class ReturnWatch;

// Form2: the deliveries of one year, or of every year, straight from `beszallitasok`, in
// the order of the last sort chosen; the year comes from the band text its ribbon button
// wrote ("-= 2021 =-", "-= Összes beszállítás =-").
class DeliveryYearListWindow : public FormBase {
    Q_OBJECT
public:
    explicit DeliveryYearListWindow(AppContext& ctx);

protected:
    void onActivated() override;
    void onClosed() override;

private:
    enum class Order { DateDesc, DateAsc, SupplierAsc, SupplierDesc, PlateAsc, PlateDesc };

    void buildUi();
    void sortChosen(RadioGroup* group, Order ascending, Order descending);
    void load(Order order);

    RadioGroup* m_dateSort;
    RadioGroup* m_supplierSort;
    RadioGroup* m_plateSort;
    DataGrid* m_grid;
    ListBrowser* m_list;
    ReturnWatch* m_returnWatch;
};
