#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QComboBox;
class QPushButton;
class RadioGroup;

// Form26 and Form28: the gate log of the dirty (livestock-receiving) zone, domestic
// vehicles into `szennyesbelfold`, foreign ones into `szennyeskulfold`. A click on one of
// the window's deliveries copies it into the entry fields; "Rögzít" stores one log row.
// The twins differ in their table, their country flag, where Enter runs the date filter
// and when the departure shortcut lets go of its choice (see Kind).
class DirtyZoneGateWindow : public FormBase {
    Q_OBJECT
public:
    enum class Kind { Domestic, Foreign };
    DirtyZoneGateWindow(AppContext& ctx, Kind kind);

    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Setup;
    static const Setup& setupOf(Kind kind);
    void buildUi();
    void loadDeliveries();
    void filterDeliveries();
    void loadLog();
    void deliveryPicked();
    void stayChosen(int index);
    void save();

    const Kind m_kind;
    const Setup& m_setup;
    LabeledEdit* m_dateEdit;
    LabeledEdit* m_hourEdit;
    QComboBox* m_arrivalMinute;
    RadioGroup* m_stayGroup;
    QComboBox* m_departureHour;
    QComboBox* m_departureMinute;
    QPushButton* m_saveButton;
    LabeledEdit* m_supplierEdit;
    LabeledEdit* m_localityEdit;
    LabeledEdit* m_plateEdit;
    LabeledEdit* m_headsEdit;
    LabeledEdit* m_filterEdit;
    QPushButton* m_filterButton;
    DataGrid* m_deliveries;
    DataGrid* m_log;
};
