#include "platform/state/bloc.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <variant>

namespace {

struct Increment {
    int by = 1;
};
struct SlowIncrement {};
using CounterEvent = std::variant<Increment, SlowIncrement>;

struct Counting {
    int value = 0;
};
struct Busy {};
using CounterState = std::variant<Counting, Busy>;

class CounterBloc final : public Bloc<CounterEvent, CounterState> {
public:
    CounterBloc() : Bloc(Counting{}) {}

    int total = 0;

protected:
    QCoro::Task<> handle(CounterEvent event) override
    {
        if (const auto *increment = std::get_if<Increment>(&event)) {
            total += increment->by;
            emit(Counting{total});
            co_return;
        }
        emit(Busy{});
        QTimer timer;
        timer.start(std::chrono::milliseconds(20));
        co_await timer;
        total += 100;
        emit(Counting{total});
    }
};

// What a test opens when it wants a waiting handler to go on.
class Gate final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void opened();
};

// A container whose one handler waits for a gate and then writes to itself.
class GatedBloc final : public Bloc<SlowIncrement, CounterState> {
public:
    GatedBloc(Gate &gate, int *handlersDone, QObject *owner)
        : Bloc(Counting{}, owner), m_gate(gate), m_handlersDone(handlersDone)
    {
    }

protected:
    QCoro::Task<> handle(SlowIncrement) override
    {
        emit(Busy{});
        co_await qCoro(&m_gate, &Gate::opened);
        m_total += 100; // touches the container after the await
        emit(Counting{m_total});
        ++*m_handlersDone;
    }

private:
    Gate &m_gate;
    int *m_handlersDone;
    int m_total = 0;
};

} // namespace

class TestBloc final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addRunsTheHandlerAtOnceAndEveryEmitNotifies()
    {
        CounterBloc bloc;
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        bloc.add(Increment{0});
        bloc.add(Increment{0}); // the same state twice still notifies twice
        QCOMPARE(changes.count(), 2);
        QCOMPARE(std::get<Counting>(bloc.state()).value, 0);
    }

    void handlersInterleaveAtTheirAwaits()
    {
        CounterBloc bloc;
        bloc.add(SlowIncrement{});
        QVERIFY(std::holds_alternative<Busy>(bloc.state()));
        bloc.add(Increment{1}); // not queued behind the slow handler
        QCOMPARE(std::get<Counting>(bloc.state()).value, 1);
        QTRY_COMPARE(std::get<Counting>(bloc.state()).value, 101);
    }

    void closedBlocTakesNoEventsAndEmitsNothing()
    {
        CounterBloc bloc;
        QSignalSpy changes(&bloc, &BlocNotifier::stateChanged);
        bloc.add(SlowIncrement{});
        bloc.close();
        bloc.add(Increment{5});
        QTRY_COMPARE(bloc.total, 100);   // the slow handler ran to its end after close...
        QCOMPARE(changes.count(), 1);    // ...but only Busy, from before close, was emitted
        QVERIFY(bloc.isClosed());
    }

    void containerLetGoWhileItsHandlerAwaitsGoesAfterIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleteLater") << "deleteLater";
        QTest::newRow("dispose") << "dispose";
        QTest::newRow("owner destroyed") << "owner";
    }

    void containerLetGoWhileItsHandlerAwaitsGoesAfterIt()
    {
        QFETCH(QString, how);
        Gate gate;
        int handlersDone = 0;
        auto owner = std::make_unique<QObject>();
        QPointer<GatedBloc> bloc = new GatedBloc(gate, &handlersDone, owner.get());
        QVERIFY(!bloc->parent()); // a parent would delete it at once
        QSignalSpy changes(bloc.data(), &BlocNotifier::stateChanged);
        bloc->add(SlowIncrement{});
        if (how == u"deleteLater")
            bloc->deleteLater();
        else if (how == u"dispose")
            bloc->dispose();
        else
            owner.reset();
        QVERIFY(bloc); // the handler still waits
        QTRY_VERIFY(bloc->isClosed());
        bloc->add(SlowIncrement{}); // closed: taken no more
        QCOMPARE(bloc->handlersRunning(), 1);

        Q_EMIT gate.opened();
        QTRY_COMPARE(handlersDone, 1);
        QVERIFY(bloc.isNull()); // deleted as the handler finished, not before
        QCOMPARE(changes.count(), 1); // Busy, from before close
    }

    void idleContainerDisposedGoesAtOnce()
    {
        Gate gate;
        int handlersDone = 0;
        QPointer<GatedBloc> bloc = new GatedBloc(gate, &handlersDone, nullptr);
        bloc->dispose();
        QVERIFY(bloc.isNull());
    }
};

QTEST_GUILESS_MAIN(TestBloc)
#include "test_bloc.moc"
