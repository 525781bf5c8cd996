#pragma once

#include <memory>

// A record attached to another one (an enrolment's class, an item's answer):
// absent until attached, copied with its owner. It lives on the heap so that
// records that never get one, such as the hundreds of thousands a sync reads,
// carry a pointer rather than the whole attached record inline.
template <typename T>
class AttachedRecord final {
public:
    AttachedRecord() = default;
    AttachedRecord(const AttachedRecord &other) : m_record(other ? std::make_unique<T>(*other) : nullptr) {}
    AttachedRecord(AttachedRecord &&) noexcept = default;
    AttachedRecord &operator=(const AttachedRecord &other)
    {
        if (this != &other)
            m_record = other ? std::make_unique<T>(*other) : nullptr;
        return *this;
    }
    AttachedRecord &operator=(AttachedRecord &&) noexcept = default;
    ~AttachedRecord() = default;

    // Attaches a record, replacing the one attached before.
    AttachedRecord &operator=(T record)
    {
        m_record = std::make_unique<T>(std::move(record));
        return *this;
    }

    bool has_value() const { return m_record != nullptr; }
    explicit operator bool() const { return has_value(); }

    T &operator*() { return *m_record; }
    const T &operator*() const { return *m_record; }
    T *operator->() { return m_record.get(); }
    const T *operator->() const { return m_record.get(); }

private:
    std::unique_ptr<T> m_record;
};
