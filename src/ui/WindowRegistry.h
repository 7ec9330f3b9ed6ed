#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class FormBase;
struct AppContext;

using FormFactory = std::function<FormBase*(AppContext&)>;
// What a window created at start reads once it is made (a list, a table).
using StartReading = std::function<void(FormBase&)>;

// Knows how to create each window by its form name ("Form10") and which instance the
// name stands for now: the one created at start, or the newest one an opener created.
class WindowRegistry {
public:
    explicit WindowRegistry(AppContext& ctx) : m_ctx(ctx) {}

    void add(const QString& formName, FormFactory factory, StartReading atStart = {});
    bool has(const QString& formName) const { return m_factories.contains(formName); }
    // Every form name it can create.
    QStringList formNames() const { return m_factories.keys(); }

    // Creates a fresh instance; it becomes the one the name stands for.
    FormBase* create(const QString& formName);
    // The instance the name stands for, or nullptr.
    FormBase* current(const QString& formName) const;
    template <class T> T* current(const QString& formName) const
    {
        return qobject_cast<T*>(current(formName));
    }

    // Creates, in the given order, the windows that live for the whole run, each followed
    // by its start reading; names that have no factory are skipped. A window made ahead
    // only reads, at its place in the order. Each then starts every opening as it is now
    // (FormBase::keepBetweenOpenings).
    void createAtStart(const QStringList& order);
    // Makes a window of the start list before the others, so that it can be on screen
    // first; its start reading waits for createAtStart().
    FormBase* createAhead(const QString& formName);

private:
    AppContext& m_ctx;
    QHash<QString, FormFactory> m_factories;
    QHash<QString, StartReading> m_startReadings;
    QHash<QString, QPointer<FormBase>> m_ahead;
    QHash<QString, QPointer<FormBase>> m_current;
};
