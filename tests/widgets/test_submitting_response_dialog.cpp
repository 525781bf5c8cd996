/*
 * Drives the submitting dialog with a real ExamFormBloc against a local school server and checks
 * what the student sees from the spinner to the outcome. init() builds the server and database,
 * then the shell and its page, then the bloc; cleanup() takes them down in reverse. A test sets
 * how the server behaves, adds events to the bloc, opens the dialog on the page, and then polls,
 * because the reply arrives through the event loop. Stalling the server holds a submission in
 * flight, and stopping it turns that submission into a failure.
 */
#include "blocs/exam_form/exam_form_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "support/answer_records.h"
#include "support/console_capture.h"
#include "support/school_fixtures.h"
#include "support/school_server_fixture.h"
#include "widgets/dialog_inspection.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// One answer with text and one left blank, so a submission carries both kinds.
const std::vector<ResponsesLogModel> Answers{answer(70, "Chlorophyll takes in light"), answer(71, std::nullopt)};

// The first line of a failed submission whether or not the server replied; which of the two lines
// below follows it tells the cases apart.
const auto NotSubmitted = QStringLiteral(
    "Exception: Failed To Submit you answers. Please Check your internet Connection");
// The lines under it: the answers wait here, and go without anyone's help.
const auto KeptUnreached = QStringLiteral("Your answers are kept on this computer and will be sent to the school by "
                                          "themselves once it can be reached.");
// Expected when the server itself answers with an error status, such as 500 or 401.
const auto KeptRefused = QStringLiteral("The school's server refused them this time. Your answers are kept on this "
                                        "computer and will be sent to the school by themselves.");

// Whether the icon's drawn pixels lean to green (a check) rather than red (an error).
bool drawnInGreen(const QLabel *icon)
{
    // Scans row by row from the top left, and the first fully opaque pixel decides. Partly
    // transparent ones are passed over because they belong to smoothed edges. A pixel of (40, 160,
    // 70) gives true, one of (200, 40, 40) false, and an icon with no opaque pixel also gives
    // false.
    const QImage image = icon->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255)
                return pixel.green() > pixel.red();
        }
    }
    return false;
}

} // namespace

class TestSubmittingResponseDialog final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(smallSchool());
        // Submitting needs a stored exam: with this row deleted, the bloc ends in "Failed To
        // Update Exam Status", as anExamNotStoredPromisesNothing() shows.
        m_fixture->database().execute("INSERT INTO exams (id, classlist_id, term) VALUES (7, 5, 'Midterm')");
        m_shell = std::make_unique<TestShell>();
        QVERIFY(m_shell->showActive());
        m_page = m_shell->pushPage(QStringLiteral("examPage"));
        // Has no parent, so neither the page nor the shell deletes it; cleanup() ends it through
        // dispose().
        m_form = new ExamFormBloc;
    }

    void cleanup()
    {
        // The bloc goes first, while the window and the server it works with still exist.
        m_form->dispose();
        m_shell.reset();
        m_fixture.reset();
    }

    void itGoesFromTheSpinnerToTheOutcome_data()
    {
        QTest::addColumn<int>("serverStatus");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("check");
        QTest::newRow("taken by the server") << 200 << QStringList{QStringLiteral("Submitted")} << true;
        QTest::newRow("server error") << 500 << QStringList{NotSubmitted, KeptRefused} << false;
        QTest::newRow("refused as unauthorised") << 401 << QStringList{NotSubmitted, KeptRefused} << false;
        // A redirect is not taken as the school's own answer, so the text is the one for a server
        // that could not be reached, unlike 500 and 401.
        QTest::newRow("redirected elsewhere") << 302 << QStringList{NotSubmitted, KeptUnreached} << false;
    }

    void itGoesFromTheSpinnerToTheOutcome()
    {
        QFETCH(int, serverStatus);
        QFETCH(QStringList, texts);
        QFETCH(bool, check);
        // Status 200 needs no set-up: the fixture's server accepts submissions by default.
        if (serverStatus == 302)
            m_fixture->server().redirect(std::string(SchoolServer::SubmissionPath), 302, "http://example.invalid/");
        else if (serverStatus != 200)
            m_fixture->server().answerWith(std::string(SchoolServer::SubmissionPath), serverStatus, "{}");
        // Starts after the fixtures are up, so their output stays out of the single line expected
        // below.
        ConsoleCapture console;

        // As the exam screen does it: save, submit, then the dialog.
        m_form->add(SaveResponseEvent{Answers, 1});
        m_form->add(SubmitResponseEvent{Answers});
        ModalDialog *dialog = submittingResponseDialog(m_page, m_form);
        QVERIFY(dialog);
        QCOMPARE(ConsoleCapture::lines(), QStringList{QStringLiteral("submittingResponseDialog")});

        QWidget *content = dialog->content();
        // Checked straight after opening, before the polling below lets the event loop deliver the
        // outcome.
        QVERIFY(content->isVisible());
        QVERIFY(content->findChild<QProgressBar *>(QStringLiteral("submittingSpinner"))->isVisible());
        QCOMPARE(visibleTexts(content), QStringList{QStringLiteral("Submitting your response...")});
        QCOMPARE(buttonTexts(content), QStringList());

        // The spinner going away marks the outcome, whichever it is, so success and failure rows
        // share this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!content->findChild<QProgressBar *>()->isVisible(), 20000);
        // Under "Submitted", the receipt: the start of the hash the school recorded.
        if (serverStatus == 200) {
            // The first 12 characters in capitals, in groups of four: a hash starting 3fa9c01b7e2d
            // gives "Receipt: 3FA9-C01B-7E2D".
            const QString digits =
                QString::fromStdString(m_fixture->server().submissionHashes().at(0).substr(0, 12)).toUpper();
            texts << QStringLiteral("Receipt: %1-%2-%3").arg(digits.mid(0, 4), digits.mid(4, 4), digits.mid(8, 4));
        }
        QCOMPARE(visibleTexts(content), texts);
        auto *icon = content->findChild<QLabel *>(QStringLiteral("submittingIcon"));
        QVERIFY(icon->isVisible());
        QCOMPARE(drawnInGreen(icon), check);
        QCOMPARE(buttonTexts(content), QStringList{QStringLiteral("Close")});
        // The keyboard reaches it at once.
        QCOMPARE(QApplication::focusWidget(), buttonNamed(content, QStringLiteral("Close")));
        // No button to try again: the one way on is closing.
        QCOMPARE(m_fixture->server().submissions().size(), serverStatus == 200 ? 1u : 0u);
    }

    void anUnreachableServerEndsInTheFailureText()
    {
        // The server takes the request but holds back its reply, which keeps the dialog at the
        // spinner for as long as the test needs.
        m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
        m_form->add(SubmitResponseEvent{Answers});
        ModalDialog *dialog = submittingResponseDialog(m_page, m_form);
        // Waits until the request has arrived, so that stop() breaks off a submission under way
        // rather than refusing a new connection.
        QTRY_COMPARE(m_fixture->server().requests().size(), 1u);
        QCOMPARE(visibleTexts(dialog->content()), QStringList{QStringLiteral("Submitting your response...")});

        m_fixture->server().stop();

        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(dialog->content()), QStringList({NotSubmitted, KeptUnreached}), 20000);
        QVERIFY(!drawnInGreen(dialog->content()->findChild<QLabel *>(QStringLiteral("submittingIcon"))));
    }

    void anExamNotStoredPromisesNothing()
    {
        // Nothing is kept of an exam this computer does not hold: no line says so.
        m_fixture->database().execute("DELETE FROM exams");
        m_form->add(SubmitResponseEvent{Answers});
        ModalDialog *dialog = submittingResponseDialog(m_page, m_form);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTexts(dialog->content()),
                                  QStringList{QStringLiteral("Exception: Failed To Update Exam Status")}, 20000);
        // The failure comes before anything is sent, so the server has recorded no submission.
        QVERIFY(m_fixture->server().submissions().empty());
    }

    void aSavingStateShowsOnlyTheBarrierUntilTheNextSubmissionState()
    {
        m_fixture->server().stall(std::string(SchoolServer::SubmissionPath));
        // Samples the window's centre with a dialog that has a barrier and no surface. This is the
        // reference for "only the barrier shows", which saves the test from knowing the dimming
        // colour.
        const QColor dimmedPage = [this] {
            ModalDialogOptions barrierOnly;
            barrierOnly.surface = false;
            auto *probe = ModalDialog::open(m_page, new QWidget, barrierOnly);
            const QColor colour = m_shell->window->grab().toImage().pixelColor(m_shell->window->rect().center());
            probe->close();
            return colour;
        }();
        m_form->add(SubmitResponseEvent{Answers});
        QPointer<ModalDialog> dialog = submittingResponseDialog(m_page, m_form);
        QTRY_COMPARE(m_fixture->server().requests().size(), 1u);
        QVERIFY(dialog->content()->isVisible());

        // What the student sees at each state, as it arrives.
        QStringList seen;
        // Connected after the dialog is opened: Qt runs slots in connection order, so whatever the
        // dialog connected on opening has already updated it when the text is read here.
        connect(m_form, &BlocNotifier::stateChanged, this, [&] {
            const ExamFormState &state = m_form->state();
            const QString name = std::holds_alternative<ExamSavingResponsesState>(state) ? QStringLiteral("saving")
                                 : std::holds_alternative<ExamSavingResponsesSuccessState>(state)
                                     ? QStringLiteral("saved")
                                 : std::holds_alternative<ExamSubmittingResponsesFailedState>(state)
                                     ? QStringLiteral("not submitted")
                                     : QStringLiteral("other");
            // An entry is the state's name, a space and the visible texts joined by "/", or
            // "(nothing)" while the content is hidden, as in "saving (nothing)".
            seen << name + u' '
                        + (dialog->content()->isVisible() ? visibleTexts(dialog->content()).join(u'/')
                                                          : QStringLiteral("(nothing)"));
        });

        // A save that starts while the submission waits for the server.
        m_form->add(SaveResponseEvent{Answers, 1});
        // The content stays hidden after the save succeeds too; it takes a submission state to
        // bring it back.
        QTRY_COMPARE(seen, QStringList({QStringLiteral("saving (nothing)"), QStringLiteral("saved (nothing)")}));
        QVERIFY(dialog->surfaceGeometry().isEmpty());
        // The centre is where the surface would be drawn, so a match with the reference shows that
        // it is gone while the barrier remains.
        QCOMPARE(m_shell->window->grab().toImage().pixelColor(m_shell->window->rect().center()), dimmedPage);
        QVERIFY(dialog->isVisible());

        m_fixture->server().stop();
        // Counts the states first, so that last() below reads the submission's failure and not the
        // earlier save.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, 20000);
        QCOMPARE(seen.last(), QStringLiteral("not submitted ") + NotSubmitted + u'/' + KeptUnreached);
        QCOMPARE(buttonTexts(dialog->content()), QStringList{QStringLiteral("Close")});
        QVERIFY(!dialog->surfaceGeometry().isEmpty());
        // The lambda refers to seen and dialog, which end with this function, while cleanup()
        // still has the bloc to dispose of.
        disconnect(m_form, nullptr, this, nullptr);
    }

    void closeClosesTheWindowThroughTheWindowManager()
    {
        m_form->add(SubmitResponseEvent{Answers});
        ModalDialog *dialog = submittingResponseDialog(m_page, m_form);
        // There is no Close button while the spinner shows, so finding one means the outcome has
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT(buttonNamed(dialog->content(), QStringLiteral("Close")), 20000);
        QStringList heard;
        // Notes whether the window is still visible at the moment of the request, which proves
        // that the request comes before the closing.
        connect(&WindowManager::instance(), &WindowManager::closeRequested, this, [&] {
            heard << (m_shell->window->isVisible() ? QStringLiteral("window open") : QStringLiteral("window gone"));
        });

        QTest::mouseClick(buttonNamed(dialog->content(), QStringLiteral("Close")), Qt::LeftButton);

        // A single entry also means that one click asks to close just once.
        QCOMPARE(heard, QStringList{QStringLiteral("window open")});
        QVERIFY(!m_shell->window->isVisible());
        // The window manager outlives this function, but the list its lambda writes to does not.
        disconnect(&WindowManager::instance(), nullptr, this, nullptr);
    }

    void theDialogOutlivesItsAnswersContainer()
    {
        m_form->add(SubmitResponseEvent{Answers});
        QPointer<ModalDialog> dialog = submittingResponseDialog(m_page, m_form);
        // Turns null when the bloc is deleted, which makes the deletion something to wait for.
        QPointer<ExamFormBloc> form = m_form;
        m_form->dispose();
        // dispose() need not delete the bloc at once, since a submission has just been started,
        // hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 20000);
        m_form = new ExamFormBloc; // for cleanup()
        QVERIFY(dialog && dialog->isVisible());
        // With no bloc left to report an outcome, the dialog keeps the last text it showed.
        QCOMPARE(visibleTexts(dialog->content()), QStringList{QStringLiteral("Submitting your response...")});
    }

private:
    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;
    QPointer<QWidget> m_page;
    // Owned by the test and released with dispose(), not delete. It must point to a live bloc
    // whenever cleanup() runs.
    ExamFormBloc *m_form = nullptr;
};

QTEST_MAIN(TestSubmittingResponseDialog)
#include "test_submitting_response_dialog.moc"
