#include "platform/state/bloc.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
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
};

QTEST_GUILESS_MAIN(TestBloc)
#include "test_bloc.moc"
