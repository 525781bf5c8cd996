#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "blocs/exam/exam_bloc.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "data/models/student_model.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/snack_bar.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/error_page/error_page.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/components/declaration_dialog.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/components/exam_shimer_loading.h"
#include "screens/exam_list/components/reopen_dialog.h"
#include "screens/exam_list/exam_list_screen.h"
#include "screens/login/login_screen.h"
#include "support/exam_fixtures.h"
#include "support/fake_clock.h"
#include "support/school_server_fixture.h"
#include "support/screen_arrange.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/confirm_close_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/database_syncing_dialog.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/test_shell.h"
#include "widgets/time_extension_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <nlohmann/json.hpp>

namespace {

// What a careless or compromised server may send in any text: markup, an
// image from the student's disk, angle brackets, an ampersand (a button's
// shortcut marker), a right-to-left override and control characters.
const QString Hostile = QStringLiteral(
    "<b>Bold</b> a < b > c <img src=\"file:///tmp/veltra-hostile.png\" width=1000 height=600>"
    " R&D \u202Eevil\u202C \u0001\u001b[31m end");

std::string hostile()
{
    return Hostile.toStdString();
}

QString withoutSpaces(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

// Whether a text, as the student sees it, holds the hostile text as written:
// a title may be cut with an ellipsis and wrapped onto lines, nothing else.
bool holdsAsWritten(const QString &shown)
{
    const QString written = withoutSpaces(Hostile);
    const QString seen = withoutSpaces(shown);
    const qsizetype start = seen.indexOf(QStringLiteral("<b>Bold"));
    if (start < 0)
        return false;
    QString rest = seen.mid(start);
    if (rest.startsWith(written))
        return true;
    // Cutting keeps the direction marks the cut part held, after the ellipsis.
    while (!rest.isEmpty() && rest.back().category() == QChar::Other_Format)
        rest.chop(1);
    return rest.endsWith(u'…') && written.startsWith(rest.chopped(1));
}

// The text a label or tooltip shows: rich text is read as markup.
QString rendered(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The text a button or menu entry shows: "&x" marks a shortcut, "&&" is one "&".
QString withoutShortcutMarks(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Every text of every widget under root that comes from the hostile text and
// is not shown as written, named by where it is; and how many texts held it.
struct Sweep {
    QStringList misshown;
    int seen = 0;

    void check(const QObject *where, const char *what, const QString &raw, const QString &shown)
    {
        if (!raw.contains(QStringLiteral("Bold")) && !shown.contains(QStringLiteral("Bold")))
            return;
        ++seen;
        if (!holdsAsWritten(shown)) {
            misshown << QStringLiteral("%1 %2, %3: %4")
                            .arg(QString::fromLatin1(where->metaObject()->className()), where->objectName(),
                                 QString::fromLatin1(what), shown);
        }
    }

    void walk(QWidget *root)
    {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *widget : widgets) {
            if (const auto *label = qobject_cast<QLabel *>(widget))
                check(widget, "text", label->text(), rendered(label->text(), label->textFormat()));
            if (const auto *button = qobject_cast<QAbstractButton *>(widget))
                check(widget, "text", button->text(), withoutShortcutMarks(button->text()));
            if (const auto *line = qobject_cast<QLineEdit *>(widget))
                check(widget, "text", line->text(), line->text());
            if (const auto *edit = qobject_cast<QPlainTextEdit *>(widget))
                check(widget, "text", edit->toPlainText(), edit->toPlainText());
            // Tooltips take whatever looks like markup for markup.
            check(widget, "tooltip", widget->toolTip(), rendered(widget->toolTip(), Qt::AutoText));
            check(widget, "accessible name", widget->accessibleName(), widget->accessibleName());
            check(widget, "accessible description", widget->accessibleDescription(), widget->accessibleDescription());
            check(widget, "window title", widget->windowTitle(), widget->windowTitle());
        }
        for (const QAction *action : root->findChildren<QAction *>()) {
            check(action, "text", action->text(), withoutShortcutMarks(action->text()));
            check(action, "tooltip", action->toolTip(), rendered(action->toolTip(), Qt::AutoText));
        }
    }
};

// Class 5 with the hostile code and name, and exam 7 of it, open now, with
// hostile texts everywhere: title, passwords' neighbours, questions and a
// stored answer.
void storeHostileSchool(TestDatabase &database)
{
    nlohmann::json classList{{"id", 5}, {"code", hostile()}, {"name", hostile()}};
    nlohmann::json exam{{"id", 7},
                        {"classlist_id", 5},
                        {"term", hostile()},
                        {"start_date_time", "2026-12-15T08:00:00"},
                        {"end_date_time", "2026-12-15T09:00:00"},
                        {"time_limit", 60},
                        {"time_limit_extension", 10}};
    nlohmann::json taken = exam;
    taken["id"] = 8;
    nlohmann::json items = nlohmann::json::array();
    for (int id : {70, 71})
        items.push_back({{"id", id}, {"exam_id", 7}, {"points", 5}, {"description", hostile()}});
    waitForTask(ClassListDao::instance().insertClassList(
        JsonRecords::parseList<ClassListModel>(nlohmann::json::array({classList}).dump())));
    waitForTask(ExamDao::instance().insertExams(
        JsonRecords::parseList<ExamModel>(nlohmann::json::array({exam, taken}).dump())));
    waitForTask(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(items.dump())));
    database.execute("INSERT INTO exam_attempts (exam_id, user_id, exam_status_id, transmission_status_id) "
                     "VALUES (8, 1, 1, 0)");
    database.execute("INSERT INTO class_list_students (id, class_list_id, student_id) VALUES (100, 5, 10)");
    database.execute("INSERT INTO responses_log (user_id, exam_id, exam_item_id, responses) VALUES (1, 7, 70, '"
                     + hostile() + "')");
}

// How many pixels of the picture are the pure red of the image on disk.
int redPixelsOf(const QImage &picture)
{
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    }
    return red;
}

using ScreenArrange::cardOf;

} // namespace

class TestServerTextSweep final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them
    std::unique_ptr<SchoolServerFixture> m_fixture;
    std::unique_ptr<TestShell> m_shell;

    ExamListScreen *openExamList() { return ScreenArrange::openExamList(*m_shell, 5, 1); }

    // Opens the screen or dialog that the row names, with the hostile
    // content loaded; false when it did not open.
    bool open(const QString &what)
    {
        QWidget *page = m_shell->home;
        if (what == u"class list") {
            auto *bloc = new ClassListStudentBloc(m_shell->window.get());
            StudentModel student = ScreenArrange::student(10, 1);
            student.firstName = hostile();
            student.lastName = hostile();
            return ScreenArrange::openClassList(*m_shell, *bloc, student) != nullptr;
        }
        if (what == u"exam list")
            return openExamList() != nullptr;
        if (what == u"declaration dialog" || what == u"reopen dialog" || what == u"resubmitting dialog") {
            ExamListScreen *screen = openExamList();
            ExamListCardWidget *open = screen ? cardOf(screen, 7) : nullptr;
            ExamListCardWidget *taken = screen ? cardOf(screen, 8) : nullptr;
            if (!open || !taken)
                return false;
            if (what == u"declaration dialog")
                showDeclarationDialog(screen, open->exam(), screen->examBloc());
            else if (what == u"reopen dialog")
                showReopenDialog(screen, taken->exam(), screen->examBloc());
            else
                ModalDialog::open(screen, new ReSubmittingResponseDialog(new ExamResubmitBloc));
            return !ModalDialog::openDialogs(m_shell->window.get()).isEmpty();
        }
        if (what == u"exam form") {
            return ScreenArrange::openExamScreen(*m_shell) != nullptr;
        }
        if (what == u"time extension dialog")
            return showTimeExtensionDialog(page, ExamFixtures::loadExam(),
                                           new ExamTimerBloc(ExamFixtures::UserId, page));
        if (what == u"time ran out dialog")
            return showTimeRanOutDialog(
                page, [] {}, ExamFixtures::loadExam(), new ExamTimerBloc(ExamFixtures::UserId, page));
        if (what == u"submit and close dialogs") {
            showSubmitDialog(page, [] {});
            showCloseDialog(page);
            showInvalidExtension(page, [] {});
            return showDeactivateDialog(page, [] {});
        }
        if (what == u"submitting dialog")
            return ModalDialog::open(page, new SubmittingResponseDialog(new ExamFormBloc(page)));
        if (what == u"error page") {
            m_shell->navigator->push(new ErrorPage(QStringLiteral("ERROR 401:"), Hostile));
            return true;
        }
        if (what == u"alerts") {
            auto *alert = new AlertDialogWidget(Hostile);
            alert->setMessage(Hostile);
            ModalDialog::open(page, alert, ModalDialogOptions{.title = Hostile});
            return ModalDialog::open(page, new ManualSubmissionDialog(Hostile, Hostile, [] {}));
        }
        if (what == u"snack bar")
            return SnackBar::show(page, Hostile, QStringLiteral("OK"), std::chrono::seconds(60));
        if (what == u"login screen") {
            auto *auth = new AuthBloc(m_shell->window.get());
            auto *api = new ApiBloc(m_shell->window.get());
            auto *classes = new ClassListStudentBloc(m_shell->window.get());
            auto *screen = new LoginScreen(*auth, *api, *classes);
            m_shell->navigator->push(screen);
            // What the student types is theirs, and shown as typed.
            for (QLineEdit *field : screen->findChildren<QLineEdit *>())
                field->setText(Hostile);
            ModalDialog::open(screen, new DatabaseSyncingDialog(*api));
            return showLoginFailedDialog(screen, Hostile);
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SchoolServerFixture>(std::map<std::string, std::string>{});
        storeHostileSchool(m_fixture->database());
        m_shell = std::make_unique<TestShell>();
        m_shell->window->resize(1200, 800);
        QVERIFY(m_shell->showActive());
        FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
    }

    void cleanup()
    {
        m_shell.reset();
        m_fixture.reset();
        FakeClock::useRealTime();
    }

    // Every text, tooltip, accessible name and description of every widget
    // of each screen and dialog shows what the server sent as written.
    void serverTextIsShownAsWritten_data()
    {
        QTest::addColumn<QString>("what");
        // Whether the server's text reaches it at all: the dialogs that show
        // only texts of their own are walked all the same.
        QTest::addColumn<bool>("showsServerText");
        QTest::newRow("class list") << "class list" << true;
        QTest::newRow("exam list") << "exam list" << true;
        QTest::newRow("declaration dialog") << "declaration dialog" << true;
        QTest::newRow("reopen dialog") << "reopen dialog" << true;
        QTest::newRow("resubmitting dialog") << "resubmitting dialog" << true;
        QTest::newRow("exam form") << "exam form" << true;
        QTest::newRow("time extension dialog") << "time extension dialog" << false;
        QTest::newRow("time ran out dialog") << "time ran out dialog" << false;
        QTest::newRow("submit and close dialogs") << "submit and close dialogs" << false;
        QTest::newRow("submitting dialog") << "submitting dialog" << false;
        QTest::newRow("error page") << "error page" << true;
        QTest::newRow("alerts") << "alerts" << true;
        QTest::newRow("snack bar") << "snack bar" << true;
        QTest::newRow("login screen") << "login screen" << true;
    }

    void serverTextIsShownAsWritten()
    {
        QFETCH(QString, what);
        QFETCH(bool, showsServerText);
        QVERIFY(open(what));
        // Titles are cut to their width once laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        Sweep sweep;
        sweep.walk(m_shell->window.get());
        QVERIFY2(sweep.misshown.isEmpty(), qPrintable(sweep.misshown.join(u'\n')));
        if (showsServerText)
            QVERIFY2(sweep.seen > 0, "the hostile text never reached the screen");
    }

    // The image a title names lies on disk, and must not show: neither on
    // the card nor in the title's tooltip is any of its red drawn.
    void theImageATitleNamesNeverShows()
    {
        QImage image(1000, 600, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QStringLiteral("/tmp/veltra-hostile.png")));
        ExamListScreen *screen = openExamList();
        QVERIFY(screen);
        QLabel *title = cardOf(screen, 7)->findChild<QLabel *>(QStringLiteral("examTitle"));
        QToolTip::showText(title->mapToGlobal(QPoint(20, 20)), title->toolTip(), title);
        QTRY_VERIFY(QToolTip::isVisible());
        QWidget *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        }
        QVERIFY(tip);
        QCOMPARE(redPixelsOf(m_shell->window->grab().toImage()), 0);
        QCOMPARE(redPixelsOf(tip->grab().toImage()), 0);
    }
};

QTEST_MAIN(TestServerTextSweep)
#include "test_server_text_sweep.moc"
