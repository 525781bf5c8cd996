#include "platform/state/bloc.h"
#include "platform/state/container_link.h"
#include "platform/state/overloaded.h"
#include "support/console_capture.h"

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
    explicit CounterBloc(QObject *owner = nullptr) : Bloc(Counting{}, owner) {}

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

// A container whose handlers fail, each in its own way, and count the
// events they saw through.
struct FailNow {};
struct FailAfterAwait {};
struct FailWithoutAnException {};
struct Count {};
using FailingEvent = std::variant<FailNow, FailAfterAwait, FailWithoutAnException, Count>;

class FailingBloc final : public Bloc<FailingEvent, CounterState> {
public:
    explicit FailingBloc(Gate &gate) : Bloc(Counting{}), m_gate(gate) {}

    int counted = 0;

protected:
    QCoro::Task<> handle(FailingEvent event) override
    {
        return std::visit(Overloaded{
                              [](FailNow &) -> QCoro::Task<> { throw std::runtime_error("refused at once"); },
                              [this](FailAfterAwait &) { return failAfterAwait(); },
                              [](FailWithoutAnException &) -> QCoro::Task<> { throw 42; },
                              [this](Count &) {
                                  emit(Counting{++counted});
                                  return handled();
                              },
                          },
                          event);
    }

private:
    QCoro::Task<> failAfterAwait()
    {
        emit(Busy{});
        co_await qCoro(&m_gate, &Gate::opened);
        throw std::runtime_error("refused after the wait");
    }

    Gate &m_gate;
};

} // namespace

Q_DECLARE_METATYPE(FailingEvent)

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
        QTRY_COMPARE(bloc.total, 100); // the slow handler ran to its end after close...
        QCOMPARE(changes.count(), 1);  // ...but only Busy, from before close, was emitted
        QVERIFY(bloc.isClosed());
    }

    // An owner's containers are found among its children, and a container
    // that goes first takes its link with it: the owner's end then disposes
    // of nothing twice.
    void ownersContainersAreFoundThroughTheirLinks()
    {
        auto owner = std::make_unique<QObject>();
        QPointer<CounterBloc> first = new CounterBloc(owner.get());
        QPointer<CounterBloc> second = new CounterBloc(owner.get());
        const auto links = [&owner] { return owner->findChildren<ContainerLink *>(); };
        QCOMPARE(links().size(), 2);
        QCOMPARE(links().at(0)->container(), first.data());
        QCOMPARE(links().at(1)->container(), second.data());

        first->dispose(); // no handler runs: deleted at once, and its link
        QVERIFY(first.isNull());
        QCOMPARE(links().size(), 1);
        QCOMPARE(links().at(0)->container(), second.data());

        owner.reset();
        QVERIFY(second.isNull());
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
        QVERIFY(bloc.isNull());       // deleted as the handler finished, not before
        QCOMPARE(changes.count(), 1); // Busy, from before close
    }

    // A failure that escapes a handler is a fault of ours: it is said on the
    // console, once, and the container goes on taking events.
    void failureThatEscapesAHandlerIsSaid_data()
    {
        QTest::addColumn<FailingEvent>("event");
        QTest::addColumn<QString>("line");
        const QString prefix = QStringLiteral("A state container's handler failed: ");
        QTest::newRow("before any await") << FailingEvent(FailNow{}) << prefix + "refused at once";
        QTest::newRow("after an await") << FailingEvent(FailAfterAwait{}) << prefix + "refused after the wait";
        QTest::newRow("not a std::exception")
            << FailingEvent(FailWithoutAnException{}) << prefix + "an exception that is not a std::exception";
    }

    void failureThatEscapesAHandlerIsSaid()
    {
        QFETCH(FailingEvent, event);
        QFETCH(QString, line);
        ConsoleCapture console;
        Gate gate;
        FailingBloc bloc(gate);
        bloc.add(event);
        Q_EMIT gate.opened();
        QTRY_COMPARE(bloc.handlersRunning(), 0);
        QCOMPARE(ConsoleCapture::lines(), QStringList{line});

        bloc.add(Count{});
        QCOMPARE(std::get<Counting>(bloc.state()).value, 1);
        QCOMPARE(ConsoleCapture::lines().size(), 1);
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
