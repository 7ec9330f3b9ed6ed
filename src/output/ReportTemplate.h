#pragma once

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>

// A report template as read from its XML file (the format is described in
// docs/REPORTS.md). Lengths are millimetres; band objects are placed from the band's
// top-left corner inside the page margins.
struct ReportText {
    // A text is cut into literal pieces and [name] references at load time.
    struct Piece {
        QString text;
        bool reference = false;
    };
    QVector<Piece> pieces;

    static ReportText parse(const QString& text);
};

struct ReportObject {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    QRectF rect; // Line: from rect.topLeft() to rect.bottomRight()
    ReportText text;
    QString family;
    qreal size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    Qt::Edges frame;
    qreal lineWidth = 0.2; // mm
    qreal padding = 0.5;   // mm, inside a text's rectangle
    QColor color = Qt::black;
    QColor fill; // invalid: no fill
};

struct ReportBand {
    enum Kind { ReportTitle, PageHeader, ColumnHeader, MasterData, Summary, PageFooter };
    Kind kind = MasterData;
    qreal height = 0;
    QString dataSet;      // MasterData: the data set whose rows it prints (empty: the first one)
    QColor alternateFill; // MasterData: fill of every second row
    QVector<ReportObject> objects;
};

struct ReportTemplate {
    QString fileName;
    QPageLayout page;
    QVector<ReportBand> bands;

    // Reads a template file; throws AppError naming the file when it is missing or broken.
    static ReportTemplate load(const QString& fileName);
    // Parses template text; throws AppError naming `source` when it is broken.
    static ReportTemplate parse(const QByteArray& xml, const QString& source);

    QSizeF pageSizeMm() const;
    QMarginsF marginsMm() const;
};
