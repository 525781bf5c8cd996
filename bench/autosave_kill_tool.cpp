// The exam window typed into at a steady rate, for bench/autosave_kill.sh.
// Usage, with VELTRA_DATA_DIR set:
//   autosave_kill_tool prepare   stores an exam of three questions
//   autosave_kill_tool type      opens it in the exam window (offscreen) and
//                                types a known text into the first answer, one
//                                key every 50 ms, printing "typed N" after each
//   autosave_kill_tool stored    prints how many keys of that text are stored,
//                                or "mismatch" when the stored text is not a
//                                prefix of it
// The exam screen sits in the app's own window, which quits as the app does.

#include "app_window.h"
#include "platform/clock.h"
#include "platform/process_services.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/exam_fixtures.h"
#include "support/exam_screen_parts.h"
#include "support/fake_clock.h"
#include "support/typing.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr int KeyIntervalMs = 50;

const QStringList &keys()
{
    static const QStringList keys = Typing::keystrokesOf(
        QStringLiteral(u"Photosynthèse — 光合作用 🌱 مرحبا بالعالم\nThe quick brown fox jumps over the lazy dog. "));
    return keys;
}

QString textOf(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += keys().at(i % keys().size());
    return text;
}

int type(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProcessServices services;
    AppWindow window(services);
    FakeClock::setNow(QDateTime(QDate(2026, 12, 15), QTime(8, 45)));
    auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), 1);
    window.setContent(screen);
    window.resize(1366, 768);
    window.show();
    QPlainTextEdit *field = currentPageOf(screen)->answerField();
    int typed = 0;
    QTimer typing;
    typing.setTimerType(Qt::PreciseTimer);
    QObject::connect(&typing, &QTimer::timeout, field, [&] {
        Typing::typeKey(field, keys().at(typed % keys().size()));
        ++typed;
        std::printf("typed %d\n", typed);
        std::fflush(stdout);
    });
    typing.start(KeyIntervalMs);
    return QApplication::exec();
}

int stored(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const ExamModel exam = ExamFixtures::loadExam();
    for (const ExamItemModel &item : *exam.examItems) {
        const QString text = QString::fromStdString(item.responseLog->responses.value_or(std::string()));
        if (text.isEmpty())
            continue;
        const int count = static_cast<int>(Typing::keystrokesOf(text).size());
        std::printf(text == textOf(count) ? "%d\n" : "mismatch\n", count);
        return 0;
    }
    std::printf("0\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *command = argc > 1 ? argv[1] : "";
    if (std::strcmp(command, "type") == 0)
        return type(argc, argv);
    if (std::strcmp(command, "stored") == 0)
        return stored(argc, argv);
    if (std::strcmp(command, "prepare") == 0) {
        QCoreApplication app(argc, argv);
        ExamFixtures::storeExam(3);
        return 0;
    }
    std::fputs("usage: autosave_kill_tool prepare|type|stored (VELTRA_DATA_DIR set)\n", stderr);
    return 2;
}
