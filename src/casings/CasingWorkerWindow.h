#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QPushButton;
class RecordNavigator;

// Form54: the workers who can be named responsible for a casings container. Created at
// start and shown without blocking over the serial window, which follows its changes.
class CasingWorkerWindow : public FormBase {
    Q_OBJECT
public:
    explicit CasingWorkerWindow(AppContext& ctx);

Q_SIGNALS:
    // A worker was added, renamed or deleted: look-up lists of names read them again.
    void workersChanged();

protected:
    // An edit left open is dropped and the list read anew.
    void resetState() override;

private:
    void buildUi();
    void loadWorkers();
    void addWorker();
    void editWorker();
    // Writes the edited name to the worker it was taken from; the navigator reads the list again.
    void saveWorker();
    void endEdit();

    LabeledEdit* m_nameEdit;
    QPushButton* m_addButton;
    DataGrid* m_grid;
    RecordNavigator* m_navigator;
    QString m_editedId;
};
