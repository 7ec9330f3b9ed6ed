#pragma once

#include "PreviewText.h"

#include <QWidget>
#include <memory>

class Printable;
class QPrintPreviewWidget;
class QPrinter;

// The rendered pages of a document with zoom, paging and text search: the body of the
// preview window, and a control of its own for windows that show a report inside them.
// The document must outlive its showing here (or be taken away with clear()).
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // Renders the document (again); its page count must already be known.
    void setDocument(const Printable* document);
    void clear() { setDocument(nullptr); }
    const Printable* document() const { return m_document; }

    int pageCount() const;
    int currentPage() const; // 1-based, as shown to the user
    void setCurrentPage(int page);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    qreal zoomFactor() const;

    // Finds the next text run containing the text (case ignored) after the current match,
    // wrapping around; marks it and turns to its page. False when nothing matches.
    bool find(const QString& text);
    // The page (1-based) of the marked match, 0 when none.
    int matchPage() const { return m_match.page + 1; }

Q_SIGNALS:
    void pageChanged(int page, int pageCount);

private:
    void paintDocument(QPrinter* printer);

    struct Match {
        int page = -1;
        int run = -1;
    };

    const Printable* m_document = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view;
    QVector<PreviewPageText> m_text;
    bool m_textCollected = false;
    QString m_findText;
    Match m_match;
};
