/*
 * Adds window-blur events to a WindowBloc and checks which one changes the state to
 * NoMoreAttempts, and that each bloc keeps its own count.
 */
#include "blocs/window/window_bloc.h"

#include "support/bloc_states.h"

#include <QTest>

class TestWindowBloc final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheFourthLossLeavesSubmittingAlone()
    {
        WindowBloc bloc;
        StateLog states(bloc);
        QCOMPARE(describe(bloc.state()), QStringLiteral("Initial"));
        for (int loss = 1; loss <= 6; ++loss)
            bloc.add(WindowBlurEvent{});
        // Equal states are logged again, one per event. Losses 5 and 6 are past the limit and give
        // plain Blur.
        QCOMPARE(states.take(), (QStringList{"Blur", "Blur", "Blur", "NoMoreAttempts", "Blur", "Blur"}));
    }

    void aNewContainerCountsFromZero()
    {
        {
            WindowBloc firstVisit;
            for (int loss = 1; loss <= 3; ++loss)
                firstVisit.add(WindowBlurEvent{});
        }
        // A count shared between blocs would stand at 3 here, so the first loss would already give
        // NoMoreAttempts.
        WindowBloc secondVisit;
        for (int loss = 1; loss <= 3; ++loss)
            secondVisit.add(WindowBlurEvent{});
        QCOMPARE(describe(secondVisit.state()), QStringLiteral("Blur"));
        secondVisit.add(WindowBlurEvent{});
        QCOMPARE(describe(secondVisit.state()), QStringLiteral("NoMoreAttempts"));
    }
};

QTEST_GUILESS_MAIN(TestWindowBloc)
#include "test_window_bloc.moc"
