/*
 * Lays out two date pickers in one row, each after its caption when one is given, and turns their
 * dates into bound query parameters only after checking their order.
 */
#include "PeriodFilter.h"

#include "Controls.h"
#include "core/AppError.h"
#include "core/Text.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

PeriodFilter::PeriodFilter(const Picker& from, const Picker& to, QWidget* parent)
    : QWidget(parent),
      m_from(Controls::datePicker(from.name, this)),
      m_to(Controls::datePicker(to.name, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (!from.caption.isEmpty())
        row->addWidget(Controls::label(from.labelName, from.caption, this));
    row->addWidget(m_from);
    // The 8-pixel space keeps the first picker apart from the second caption.
    row->addSpacing(8);
    if (!to.caption.isEmpty())
        row->addWidget(Controls::label(to.labelName, to.caption, this));
    row->addWidget(m_to);
    row->addStretch(1);
}

void PeriodFilter::setPeriod(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

QString PeriodFilter::reversedText(const QDate& from, const QDate& to)
{
    return QStringLiteral("A kezdő dátum (%1) későbbi, mint a záró dátum (%2). Kérem, javítsa az időszakot!")
        .arg(Text::dateToSql(from), Text::dateToSql(to));
}

void PeriodFilter::check() const
{
    // The test is strictly later, so the same day in both pickers passes as a one-day period.
    if (m_from->date() > m_to->date())
        throw AppError(reversedText(m_from->date(), m_to->date()));
}

SqlParams PeriodFilter::params(const QString& fromName, const QString& toName) const
{
    // The check comes first, so a reversed period raises AppError and no parameters are built.
    check();
    return {{fromName, Text::dateToSql(m_from->date())}, {toName, Text::dateToSql(m_to->date())}};
}
