#pragma once

#include "Database/DataManager/SliceRule.h"
#include "Database/DataManager/StoreFailure.h"
#include "Database/Records/RecordList.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class DataBaseConnection;

// A reply's storing cut into slices across main-loop passes, so that a large client's store
// never holds the window for long while every write stays on the main loop. Each step stores one
// bounded slice a call, in a transaction of its own through the store's save helpers, and
// answers whether it has more; a pass runs slices until its budget is spent. save() adds a
// table's steps, split as its save allows (SliceRule).
//
// Rules:
// - Main thread only; runPass() within a pass of the main loop. Steps run in the order added.
// - Time is the main loop's work time (real unless a test holds it): a pass's budget counts from
//   the loop's pass start (RunLoop::passSeconds()), so that the store never takes a pass past a
//   frame, whatever ran before it in the pass.
// - A store is bound to the client's connection when it is made, which opens it when the store
//   was released: once that connection is closed or replaced (logout, another client, a renewed
//   folder) no slice runs any more.
// - Every step but the last commits without waiting for the disk (a single sync of the log
//   would otherwise end each slice), and so does what onDrop() puts back; the log is synced
//   before the last step, which holds what follows the store (LogKeeper). Commits of others
//   between slices wait for the disk as ever. A pass hands that sync to a worker, as it can wait
//   for the disk far longer than a frame, and answers Waiting until it has ended (whenReady());
//   runAll() syncs in place. A sync that fails ends the store there: the last step never runs,
//   and the store answers Unsynced (runAll() NO).
// - While the log past its limit is copied back aside, no slice runs (for a bounded time); nor
//   while a hand-over starts the log again, which waits for the slice that runs (runPass(); the
//   one long pass of runAll() does not wait).
// - What keep() holds (the decoded reply) is handed to a worker to be freed when the store ends
//   or is dropped, as freeing a large reply takes longer than a frame.
class StoreSlices {
public:
    // Does one slice; YES while the step has more to do.
    using Step = std::function<bool()>;
    enum class State { More, Waiting, Done, Dropped, Unsynced };

    struct Limits {
        std::size_t maxRows = 100000;
        // What a slice aims at; the rows of a table's next slice follow from its last one.
        double sliceSeconds = 0.006;
        // A further slice starts in the same pass while the pass's time so far and the last
        // slice's together stay within this; 0 runs one slice a pass.
        double passSeconds = 0.006;
        // How long the next slice waits for the log past its limit to be copied back aside
        // (LogKeeper::awaitsCopyBack()); it is written beside the copy-back after.
        // On a busy disk a copy-back takes far longer than a frame, and a log that grows on
        // beside it is copied back by the writer's own thread in the end.
        double copyBackWaitSeconds = 1.0;
    };
    static Limits& limits();

    StoreSlices();
    StoreSlices(const StoreSlices&) = delete;
    StoreSlices& operator=(const StoreSlices&) = delete;

    void keep(std::shared_ptr<const void> value) { m_kept = std::move(value); }
    void add(Step step) { m_steps.push_back(std::move(step)); }
    // Runs when the store is dropped with its connection still open, to put back what its
    // steps changed for the store's duration.
    void onDrop(std::function<void()> undo) { m_onDrop.push_back(std::move(undo)); }

    // What follows a table's store: NO when its save failed (the slices committed before stay).
    using Saved = std::function<void(bool saved)>;
    // Adds the steps that store the rows through the facade's save of their kind, split by the
    // unit that its SliceRule declares; saved() follows the last of them. The rows must live as
    // long as the store (keep() what holds them).
    template <class Record>
    void save(const RecordList<Record>& rows, Saved saved);

    // Runs the slices of one pass: More while some remain, Waiting while the last waits for the
    // log's sync on a worker, Done once the last has run, Dropped when the store's connection is
    // gone (then nothing ran), Unsynced when the log could not be put on the disk before the last.
    State runPass();
    // Calls ready() on the main loop once a store that answered Waiting can go on; a later call
    // or drop() forgets it.
    void whenReady(std::function<void()> ready);
    // The main loop's work time, in seconds.
    static double workNow();
    // Runs every slice now, as one long pass; NO when the log could not be put on the disk before
    // the last.
    [[nodiscard]] bool runAll();
    // Drops the slices left and frees what the store keeps on a worker.
    void drop();
    // Why the last save of the store that answered NO failed, or the log's sync that ended it
    // (runPass() Unsynced, runAll() NO): read in saved(), it is that save's.
    StoreFailure lastFailure() const { return m_lastFailure; }

private:
    template <class Record, class Save>
    void addPerProduct(const RecordList<Record>& rows, Save save, Saved saved);
    template <class Rule, class Record>
    void addStaged(const RecordList<Record>& rows, Saved saved);
    // The products' slices of rows, with the search indexes' merges held around them.
    void addHoldingIndexMerges(Step rows);
    bool connectionStands() const;
    // Runs the first step once, its commits left unsynced unless it is the last; gated, NO
    // without running it while a hand-over starts the log again (LogKeeper::StartAgainGate).
    bool runStep(bool gated);
    // The next slice waits for the log's copy-back, so that the log can start again afterwards
    // rather than the main loop copying it back.
    bool awaitsCopyBack();
    // Whether the log is on the disk before the last step, a worker syncing it first.
    enum class LogSync { Synced, Syncing, Failed };
    LogSync logSynced();
    // The log could not be put on the disk: the last step is dropped.
    void endUnsynced();
    // Notes why the save that just answered NO failed.
    void noteFailedSave();
    void releaseKept();
    // Frees what `value` holds on a worker, when it is the last to hold it.
    static void freeAside(std::shared_ptr<const void> value);

    std::deque<Step> m_steps;
    std::weak_ptr<DataBaseConnection> m_connection;
    std::shared_ptr<const void> m_kept;
    std::vector<std::function<void()>> m_onDrop;
    // The log's sync on a worker: its outcome once it has ended, and what then goes on.
    struct PendingSync {
        std::optional<bool> synced;
        std::function<void()> ready;
    };
    std::shared_ptr<PendingSync> m_logSync;
    std::optional<double> m_awaitingSince;
    StoreFailure m_lastFailure;
};

// The rows of a step's next slice: as many as fit the slice's aim, judged by the last one.
class SliceRows {
public:
    std::size_t count() const { return std::min(m_rows, StoreSlices::limits().maxRows); }
    void took(std::size_t rows, double seconds);

private:
    std::size_t m_rows = 256;
};

// A step over [0, count): each(begin, end) for one slice at a time, NO to stop. An empty range
// still makes one call, so that a table with no rows is saved as before.
template <class Each>
StoreSlices::Step rangeSlices(std::size_t count, Each each)
{
    return [count, each = std::move(each), at = std::size_t(0), rows = SliceRows()]() mutable {
        std::size_t end = std::min(count, at + rows.count());
        double start = StoreSlices::workNow();
        bool go = each(at, end);
        rows.took(end - at, StoreSlices::workNow() - start);
        at = end;
        return go && at < count;
    };
}

// A step saving the records a slice at a time through save(list); a failed slice ends the
// table. done(saved) follows the last slice or the failed one.
template <class Record, class Save, class Done>
StoreSlices::Step tableSlices(const RecordList<Record>& records, Save save, Done done)
{
    return rangeSlices(records.size(), [&records, save = std::move(save), done = std::move(done)](std::size_t begin, std::size_t end) {
        bool saved = save(std::optional<RecordList<Record>>(std::in_place, records.begin() + std::ptrdiff_t(begin), records.begin() + std::ptrdiff_t(end)));
        if (!saved || end == records.size())
            done(saved);
        return saved;
    });
}

template <class Record>
void StoreSlices::save(const RecordList<Record>& rows, Saved saved)
{
    using Rule = SliceRule<Record>;
    if constexpr (Rule::unit == SliceUnit::Staged) {
        addStaged<Rule>(rows, std::move(saved));
    } else {
        auto call = [this](const std::optional<RecordList<Record>>& slice) {
            bool saved = (DataAccessManager::sharedDataModel().get()->*Rule::save)(slice);
            if (!saved)
                noteFailedSave();
            return saved;
        };
        if constexpr (Rule::unit == SliceUnit::WholeTable) {
            add([&rows, call, saved = std::move(saved)] {
                saved(call(rows));
                return false;
            });
        } else if constexpr (Rule::unit == SliceUnit::PerProduct) {
            addPerProduct(rows, call, std::move(saved));
        } else if constexpr (requires { requires Rule::holdsIndexMerges; }) {
            addHoldingIndexMerges(tableSlices(rows, call, std::move(saved)));
        } else {
            add(tableSlices(rows, call, std::move(saved)));
        }
    }
}

template <class Record, class Save>
void StoreSlices::addPerProduct(const RecordList<Record>& rows, Save save, Saved saved)
{
    struct Groups {
        std::unordered_map<int, std::size_t> index;
        std::vector<RecordList<Record>> groups;
    };
    auto grouped = std::make_shared<Groups>();
    add(rangeSlices(rows.size(), [&rows, grouped](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // The save skips an empty entry too.
            if (!rows[i])
                continue;
            auto [found, added] = grouped->index.try_emplace(rows[i]->product_id, grouped->groups.size());
            if (added)
                grouped->groups.emplace_back();
            grouped->groups[found->second].push_back(rows[i]);
        }
        return true;
    }));
    add([grouped, save, saved = std::move(saved), step = Step()]() mutable {
        if (!step) {
            step = rangeSlices(grouped->groups.size(), [groups = grouped.get(), save, saved](std::size_t begin, std::size_t end) {
                RecordList<Record> slice;
                for (std::size_t i = begin; i < end; ++i)
                    slice.insert(slice.end(), groups->groups[i].begin(), groups->groups[i].end());
                bool ok = save(std::move(slice));
                if (!ok || end == groups->groups.size())
                    saved(ok);
                return ok;
            });
        }
        bool more = step();
        // A large table's groups take longer than a frame to free.
        if (!more)
            freeAside(std::exchange(grouped, nullptr));
        return more;
    });
}

template <class Rule, class Record>
void StoreSlices::addStaged(const RecordList<Record>& rows, Saved saved)
{
    auto failed = std::make_shared<bool>(false);
    // Takes a stage step's answer: YES while every step so far went through; the first failure's
    // cause is kept.
    auto stands = [this, failed](bool ok) {
        if (!ok && !*failed)
            noteFailedSave();
        *failed = *failed || !ok;
        return !*failed;
    };
    add([stands] {
        (void)stands(Rule::beginStage());
        return false;
    });
    onDrop([] { Rule::dropStage(); });
    add(rangeSlices(rows.size(), [&rows, failed, stands](std::size_t begin, std::size_t end) {
        return !*failed && stands(Rule::stage(RecordList<Record>(rows.begin() + std::ptrdiff_t(begin), rows.begin() + std::ptrdiff_t(end))));
    }));
    add([failed, stands, saved = std::move(saved)] {
        saved(!*failed && stands(Rule::replaceWithStage()));
        return false;
    });
}
