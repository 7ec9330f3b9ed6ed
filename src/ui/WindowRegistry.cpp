#include "WindowRegistry.h"

#include "FormBase.h"

void WindowRegistry::add(const QString& formName, FormFactory factory)
{
    m_factories.insert(formName, std::move(factory));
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
    for (const QString& name : order)
        if (has(name))
            create(name);
}
