#pragma once

#include <QDialog>

#include <memory>

class Dialogs;
class PreparedReport;
class PreviewPane;
class Printable;
class Printing;
class QLabel;
class QLineEdit;

// The preview window of layouts and template reports, opened maximised: zoom, paging,
// open a saved preview, save (as PDF or as a preview to open later), print (through the
// printer dialog), find (Ctrl+F to the search field), help, close. Its tool bar fits a
// 1280-pixel screen.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const Printable& document, Printing& printing, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    PreviewPane* pane() const { return m_pane; }

private:
    void buildUi();
    void resizeToScreen();
    void open();
    void save();
    void print();
    void help();
    void showDocument(const Printable& document);
    void find();
    void showPage(int page, int pageCount);
    Dialogs& dialogs();

    // The document on show: the one the window was opened with, or a preview opened from a file.
    const Printable* m_document;
    std::unique_ptr<PreparedReport> m_opened;
    Printing& m_printing;
    std::unique_ptr<Dialogs> m_ownDialogs;
    PreviewPane* m_pane = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findStatus = nullptr;
};
