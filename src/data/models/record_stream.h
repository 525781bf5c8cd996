#pragma once

#include "data/models/json_array_reader.h"
#include "data/models/json_records.h"
#include "data/models/record_list.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// Reads a server's list as its text arrives and hands its records on in
// batches, one per piece of text read: the records and the unreadable ones
// of JsonRecords::readList on the whole text, wherever the text was split.
// Only one batch's records are held at a time.
template <typename R>
class RecordStream final {
public:
    using BatchListener = std::function<void(std::vector<R> &&records)>;

    explicit RecordStream(BatchListener onBatch, std::size_t pieceBytes = JsonArrayReader::PieceBytes)
        : m_onBatch(std::move(onBatch)),
          m_reader([this](const FieldSource &object) { JsonRecords::readRecord(object, m_batch, m_unreadable); },
                   [this] { m_unreadable.push_back(JsonRecords::notAnObject()); }, [this] { handOn(); }, pieceBytes)
    {
    }
    RecordStream(const RecordStream &) = delete;
    RecordStream &operator=(const RecordStream &) = delete;

    // The next UTF-8 text; raises JsonError, or what the listener raises.
    void append(std::string_view text) { m_reader.append(text); }
    // The text has ended; raises JsonError when it was not a whole array.
    void finish()
    {
        m_reader.finish();
        handOn();
    }

    // The records the text held, read or not, so far.
    std::size_t received() const { return m_received + m_batch.size() + m_unreadable.size(); }
    std::vector<UnreadableRecord> &unreadable() { return m_unreadable; }

private:
    void handOn()
    {
        if (m_batch.empty())
            return;
        m_received += m_batch.size();
        std::vector<R> batch = std::exchange(m_batch, {});
        m_onBatch(std::move(batch));
    }

    BatchListener m_onBatch;
    std::vector<R> m_batch;
    std::vector<UnreadableRecord> m_unreadable;
    std::size_t m_received = 0;
    JsonArrayReader m_reader;
};
