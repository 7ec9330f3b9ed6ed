#pragma once

// Two workstations pressing "Rögzít" at the same moment, each on a connection of its own
// (its own thread). Header-only: only tests that link the windows include it.

#include "core/AppError.h"
#include "core/Database.h"
#include "intake/SlaughterBatch.h"

#include <atomic>
#include <functional>
#include <thread>

struct BatchRace {
    enum Outcome { Closed, Recorded, Refused, Failed };
    Outcome outcome[2] = {Failed, Failed};
    QString failure[2]; // the database error of a Failed side

    int count(Outcome o) const { return (outcome[0] == o) + (outcome[1] == o); }

    // prepare runs on each side's connection before the two start together.
    static BatchRace run(const QString& tag, const DbSettings settings[2], const SlaughterBatch batches[2],
                         const std::function<void(Database&)>& prepare = {})
    {
        BatchRace race;
        std::atomic<int> ready{0};
        auto workstation = [&](int which) {
            Database db(QStringLiteral("race_%1_%2").arg(tag).arg(which));
            try {
                db.open(settings[which]);
                if (prepare)
                    prepare(db);
                ++ready;
                while (ready.load() < 2) {
                }
                race.outcome[which] = recordSlaughterBatch(db.handle(), batches[which]) ? Closed : Recorded;
            } catch (const DbError& e) {
                race.failure[which] = e.message();
            } catch (const AppError&) {
                race.outcome[which] = Refused;
            }
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        a.join();
        b.join();
        return race;
    }
};
