#pragma once

#include <QDialog>

#include <memory>

class Dialogs;
class PreviewPane;
class Printable;
class Printing;
class QLabel;
class QLineEdit;

// The preview window of layouts and template reports, opened maximised: zoom, paging,
// save as PDF, print (through the printer dialog), find (Ctrl+F to the search field),
// close. Its tool bar fits a 1280-pixel screen.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const Printable& document, Printing& printing, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    PreviewPane* pane() const { return m_pane; }

private:
    void buildUi();
    void resizeToScreen();
    void savePdf();
    void print();
    void find();
    void showPage(int page, int pageCount);
    Dialogs& dialogs();

    const Printable& m_document;
    Printing& m_printing;
    std::unique_ptr<Dialogs> m_ownDialogs;
    PreviewPane* m_pane = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findStatus = nullptr;
};
