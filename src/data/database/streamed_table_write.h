#pragma once

#include "data/api/record_receiver.h"
#include "data/database/database_helper.h"
#include "data/database/distinct_ids.h"
#include "data/database/record_binding.h"
#include "data/database/streamed_write_rules.h"
#include "data/models/record_list.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sqlite_database.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Writes a table's list while it arrives: each batch of records goes to the
// database thread as it is read, into one transaction that commit() ends,
// so the table takes every row of the list or none. Until then the
// transaction holds everyone else's statements off (an exclusive write, see
// DatabaseHelper). At most MostBatchesWaiting batches wait for the database
// thread: past that, ready() says no and the body waits, so a slow disk
// holds the download rather than the memory growing.
//
// Every fetch through it ends in commit() or abandon(), awaited.
template <typename R>
class StreamedTableWrite final : public RecordReceiver<R> {
public:
    static constexpr int MostBatchesWaiting = 3;

    // Run inside the transaction, before its commit, with the ids of every
    // record written.
    using BeforeCommit = std::function<void(SqliteDatabase &, const DistinctIds &ids)>;

    using Rules = StreamedWriteRules;

    struct Outcome {
        std::size_t changed = 0;
        std::size_t ids = 0;
    };

    explicit StreamedTableWrite(Rules rules)
        : m_rules(std::make_shared<const Rules>(std::move(rules))),
          m_core(std::make_shared<Core>()),
          m_state(std::make_shared<State>())
    {
        m_state->onReady = [this] { this->readyAgain(); };
    }
    ~StreamedTableWrite() override { m_state->onReady = {}; }
    StreamedTableWrite(const StreamedTableWrite &) = delete;
    StreamedTableWrite &operator=(const StreamedTableWrite &) = delete;

    void receive(std::vector<R> &&records) override
    {
        if (m_state->failure)
            std::rethrow_exception(m_state->failure);
        const bool begin = openOnce();
        ++m_state->waiting;
        DatabaseHelper::instance().postExclusive(
            [core = m_core, rules = m_rules, begin, records = std::move(records)](SqliteDatabase &database) {
                if (core->failed)
                    return;
                try {
                    if (begin)
                        database.beginRows();
                    core->write(database, *rules, records);
                } catch (const std::exception &error) {
                    core->failed = true;
                    throwWithCause(error, rules->failurePrefix);
                }
            },
            [state = m_state](std::exception_ptr failure) {
                --state->waiting;
                if (failure && !state->failure)
                    state->failure = failure;
                if (state->waiting < MostBatchesWaiting && state->onReady)
                    state->onReady();
            });
    }

    bool ready() const override { return m_state->waiting < MostBatchesWaiting; }

    // After the last batch: runs beforeCommit and commits. Raises the failure
    // of any batch, or of the commit; the table is then as it was.
    QCoro::Task<Outcome> commit(BeforeCommit beforeCommit)
    {
        const bool begin = openOnce();
        auto task = DatabaseHelper::instance().runExclusive(
            [core = m_core, rules = m_rules, begin, beforeCommit = std::move(beforeCommit)](SqliteDatabase &database) {
                if (core->failed) {
                    database.rollBackRows();
                    return Outcome{};
                }
                try {
                    if (begin)
                        database.beginRows();
                    if (beforeCommit)
                        beforeCommit(database, core->ids);
                    database.commitRows();
                    return Outcome{core->changed, core->ids.count()};
                } catch (const std::exception &error) {
                    database.rollBackRows();
                    throwWithCause(error, rules->failurePrefix);
                }
            });
        close();
        const Outcome outcome = co_await task;
        if (m_state->failure)
            std::rethrow_exception(m_state->failure);
        co_return outcome;
    }

    // The list failed: nothing of it lands.
    QCoro::Task<> abandon()
    {
        if (!m_open)
            co_return;
        auto task = DatabaseHelper::instance().runExclusive([](SqliteDatabase &database) { database.rollBackRows(); });
        close();
        try {
            co_await task;
        } catch (const std::exception &) {
            // No connection: no transaction either.
        }
    }

private:
    // Database thread only.
    struct Core {
        DistinctIds ids;
        std::size_t changed = 0;
        bool failed = false;

        void write(SqliteDatabase &database, const Rules &rules, const std::vector<R> &records)
        {
            std::vector<const R *> written;
            written.reserve(records.size());
            for (const R &record : records) {
                const bool first = ids.insert(idOf(record));
                if (rules.firstOfAnIdWins && !first)
                    continue;
                written.push_back(&record);
            }
            changed += database.addRows(rules.sql, written.size(),
                                        [&written](std::size_t row, SqliteStatement &statement) {
                                            RecordBinding::bindWritten(*written[row], statement);
                                        });
        }

        static std::int64_t idOf(const R &record)
        {
            if constexpr (requires { record.id.value_or(0); })
                return record.id.value_or(0);
            else
                return record.id;
        }
    };

    // GUI thread only.
    struct State {
        int waiting = 0;
        std::exception_ptr failure;
        std::function<void()> onReady;
    };

    // Opens the exclusive write on first use; yields whether this is it.
    bool openOnce()
    {
        if (m_open || m_closed)
            return false;
        DatabaseHelper::instance().openExclusiveWrite();
        m_open = true;
        return true;
    }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        m_closed = true;
        DatabaseHelper::instance().closeExclusiveWrite();
    }

    std::shared_ptr<const Rules> m_rules;
    std::shared_ptr<Core> m_core;
    std::shared_ptr<State> m_state;
    bool m_open = false;
    bool m_closed = false;
};
