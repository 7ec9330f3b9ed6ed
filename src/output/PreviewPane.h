#pragma once

#include "PreviewText.h"

#include <QWidget>
#include <functional>

class Printable;
class PreviewPageView;

// The pages of a document one under the other, with zoom, paging and text search: the body
// of the preview window, and a control of its own for windows that show a report inside
// them. Only the pages in view are painted, each when it comes into view, and a few of them
// are kept as pictures, so a document of any length opens at once and holds a few pages.
// The document must outlive its showing here (or be taken away with clear()).
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // Shows the document from its first page; its page count must already be known.
    void setDocument(const Printable* document);
    void clear() { setDocument(nullptr); }
    const Printable* document() const { return m_document; }

    int pageCount() const;
    int currentPage() const; // 1-based, as shown to the user; 0 without a document
    void setCurrentPage(int page);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    qreal zoomFactor() const; // 1: the page at its own size on the screen

    // Finds the next text run containing the text (case ignored) after the current match
    // (from the current page when there is none), wrapping around; marks it and turns to its
    // page. False when nothing matches or the search was given up: `searched` is told how
    // many pages were read and answers false to give up.
    bool find(const QString& text, const std::function<bool(int searched)>& searched = {});
    // The page (1-based) of the marked match, 0 when none.
    int matchPage() const { return m_match.page + 1; }

    // Pages painted since the document was set, and pictures kept now.
    int pagesPainted() const;
    int pagesKept() const;

Q_SIGNALS:
    void pageChanged(int page, int pageCount);
    // A page could not be painted (a database error while reading its rows); once per
    // document, after the paint that failed.
    void paintFailed(const QString& message);

private:
    struct Match {
        int page = -1;
        int run = -1;
        QRectF rect; // as fractions of the page
    };

    const PreviewPageText& pageText(int page);

    const Printable* m_document = nullptr;
    PreviewPageView* m_view;
    QString m_findText;
    Match m_match;
    int m_textPage = -1;
    PreviewPageText m_text;
};
