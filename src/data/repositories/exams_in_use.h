#pragma once

#include <coroutine>
#include <cstdint>

// The exams whose answers are being delivered right now. Two deliveries of
// one exam never run at once: the second waits for the first to end.
class ExamsInUse final {
public:
    // Held while the exam's answers are being delivered.
    class Delivery final {
    public:
        Delivery(Delivery &&other) noexcept;
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;
        Delivery &operator=(Delivery &&) = delete;

    private:
        friend class ExamsInUse;
        explicit Delivery(std::int64_t examId) : m_examId(examId) {}
        std::int64_t m_examId;
        bool m_held = true;
    };

    // Awaited, yields the exam's Delivery once no other delivery of it runs.
    class DeliveryTurn final {
    public:
        explicit DeliveryTurn(std::int64_t examId) : m_examId(examId) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Delivery await_resume() { return Delivery(m_examId); }

    private:
        std::int64_t m_examId;
    };
    static DeliveryTurn delivery(std::int64_t examId) { return DeliveryTurn(examId); }

    static bool isBeingDelivered(std::int64_t examId);

private:
    static void release(std::int64_t examId);
};
