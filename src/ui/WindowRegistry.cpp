/*
 * Maps form names to factories and optional start readings, and records for each name the instance
 * it stands for now. create() runs a factory with the shared context and replaces that record;
 * createAhead() also parks the instance, so createAtStart() reuses it instead of building a second
 * one.
 */
#include "WindowRegistry.h"

#include "FormBase.h"

void WindowRegistry::add(const QString& formName, FormFactory factory, StartReading atStart)
{
    m_factories.insert(formName, std::move(factory));
    // An empty std::function is not stored, so contains() later means a reading really exists.
    if (atStart)
        m_startReadings.insert(formName, std::move(atStart));
}

FormBase* WindowRegistry::create(const QString& formName)
{
    const auto it = m_factories.constFind(formName);
    if (it == m_factories.constEnd())
        return nullptr;
    FormBase* form = (*it)(m_ctx);
    m_current.insert(formName, form);
    return form;
}

FormBase* WindowRegistry::current(const QString& formName) const
{
    return m_current.value(formName).data();
}

void WindowRegistry::createAtStart(const QStringList& order)
{
    for (const QString& name : order) {
        FormBase* form = nullptr;
        // take() removes the parked entry, so a name listed twice is created afresh the second
        // time; a parked window already destroyed comes back null and is skipped.
        if (m_ahead.contains(name))
            form = m_ahead.take(name);
        else if (has(name))
            form = create(name);
        if (!form)
            continue;
        if (m_startReadings.contains(name))
            m_startReadings.value(name)(*form);
        form->keepBetweenOpenings();
    }
}

FormBase* WindowRegistry::createAhead(const QString& formName)
{
    FormBase* form = create(formName);
    if (form)
        m_ahead.insert(formName, form);
    return form;
}
