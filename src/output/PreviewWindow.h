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
    // The document on show (the pane's).
    const Printable& shown() const;
    void find();
    void showPage(int page, int pageCount);
    Dialogs& dialogs();

    // A preview opened from a file, while the pane shows it in place of the window's document.
    std::unique_ptr<PreparedReport> m_opened;
    Printing& m_printing;
    std::unique_ptr<Dialogs> m_ownDialogs;
    PreviewPane* m_pane = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findStatus = nullptr;
};
