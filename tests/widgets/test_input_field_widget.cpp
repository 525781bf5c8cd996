/*
 * Checks the labelled input field: its validation and error message, its hint, icon and accessible
 * name, hidden text, a custom check and the change signal. Each test puts a field into a plain
 * window of its own. Text comes in through key presses or setText(), validate() is called
 * explicitly, and the result is read from its return value, errorText() and the error label.
 */
#include "platform/ui/app_icons.h"
#include "widgets/input_field_widget.h"
#include "widgets/leading_icon_edit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The field is created as a child of the given window, so the tests keep a plain pointer and leave
// the deletion to the window.
InputFieldWidget *permitField(QWidget *parent)
{
    return new InputFieldWidget(QStringLiteral("Permit Number"), QStringLiteral("Enter your permit number"),
                                AppIcons::icon(IconGlyph::Person), parent);
}

} // namespace

class TestInputFieldWidget final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validateChecksTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << false << QStringLiteral("Please enter some text");
        // The text is not trimmed before the check, so blanks count as input and only a truly
        // empty field fails.
        QTest::newRow("only spaces pass") << QStringLiteral("   ") << true << QString();
        QTest::newRow("one character") << QStringLiteral("7") << true << QString();
        QTest::newRow("with spaces around") << QStringLiteral(" 12-34 ") << true << QString();
    }

    void validateChecksTheTextAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        QFETCH(QString, message);
        QWidget window;
        InputFieldWidget *field = permitField(&window);
        // The window has to be shown, because isVisible() is false for any child of a hidden
        // window and the error label could then not be told apart.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // For the empty row this sends no key at all, so the field is checked untouched.
        QTest::keyClicks(field->lineEdit(), typed);
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->validate(), passes);
        QCOMPARE(field->errorText(), message);
        auto *error = field->findChild<QLabel *>(QStringLiteral("inputFieldError"));
        // The label shows exactly when the check fails. When it passes, the label is hidden and
        // its text is empty too.
        QCOMPARE(error->isVisible(), !passes);
        QCOMPARE(error->text(), message);
        // The message sits under the field.
        if (!passes)
            QVERIFY(error->geometry().top() >= field->lineEdit()->geometry().bottom());
    }

    void theMessageStaysUntilTheNextCheck()
    {
        QWidget window;
        InputFieldWidget *field = permitField(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *error = field->findChild<QLabel *>(QStringLiteral("inputFieldError"));

        QVERIFY(!field->validate());
        QVERIFY(error->isVisible());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("A1"));
        QVERIFY(error->isVisible()); // typing does not check
        QCOMPARE(error->text(), QStringLiteral("Please enter some text"));

        // Only this second call looks at the typed "A1". It passes, so the label is hidden and the
        // stored message is cleared.
        QVERIFY(field->validate());
        QVERIFY(!error->isVisible());
        QCOMPARE(field->errorText(), QString());
    }

    void labelHintAndIconDescribeTheField()
    {
        QWidget window;
        InputFieldWidget *field = permitField(&window);
        QCOMPARE(field->label(), QStringLiteral("Permit Number"));
        QCOMPARE(field->findChild<QLabel *>(QStringLiteral("inputFieldLabel"))->text(),
                 QStringLiteral("Permit Number"));
        QCOMPARE(field->hint(), QStringLiteral("Enter your permit number"));
        QCOMPARE(field->lineEdit()->placeholderText(), QStringLiteral("Enter your permit number"));
        QCOMPARE(field->lineEdit()->accessibleName(), QStringLiteral("Permit Number"));
        QCOMPARE(field->accessibleName(), QStringLiteral("Permit Number"));
        // The icon before the text is drawn, not a control: a screen reader
        // meets the field alone, never a push button named like it beside it.
        QVERIFY(qobject_cast<LeadingIconEdit *>(field->lineEdit())->hasLeadingIcon());
        QVERIFY(field->lineEdit()->findChildren<QAbstractButton *>().isEmpty());
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(field->lineEdit());
        // Screen readers see the accessible children, which need not be the same as the widget
        // children checked above, so both are examined.
        for (int i = 0; i < edit->childCount(); ++i)
            QVERIFY(edit->child(i)->role() != QAccessible::Button);
        // The text must start to the right of the icon, or the two would be drawn over each other.
        QVERIFY(field->lineEdit()->textMargins().left() >= LeadingIconEdit::IconSize);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        // Focus given to the whole widget passes to the line edit, so callers can focus the field
        // without reaching inside it.
        QCOMPARE(field->focusProxy(), field->lineEdit());
    }

    void aPasswordFieldHidesTheTypedCharacters()
    {
        QWidget window;
        auto *field = new InputFieldWidget(QStringLiteral("Password"), QStringLiteral("Enter the exam password"),
                                           AppIcons::icon(IconGlyph::Lock), &window);
        field->setTextHidden(true);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("s3cret"));
        QVERIFY(field->isTextHidden());
        QCOMPARE(field->text(), QStringLiteral("s3cret"));
        // Hiding changes only what is displayed; text() still returns what was typed. Switching it
        // off again shows the same characters, with nothing lost.
        QVERIFY(field->lineEdit()->displayText() != field->text());

        field->setTextHidden(false);
        QCOMPARE(field->lineEdit()->displayText(), QStringLiteral("s3cret"));
    }

    void aFieldCanCarryItsOwnCheck()
    {
        QWidget window;
        InputFieldWidget *field = permitField(&window);
        // A check returns the message to show, or an empty string when the text passes. This one
        // asks checkNotEmpty() first, so an empty field gets that message and not the one about
        // length.
        field->setCheck([](const QString &text) {
            if (const QString empty = InputFieldWidget::checkNotEmpty(text); !empty.isEmpty())
                return empty;
            return text.size() < 4 ? QStringLiteral("Password must be at least 4 characters") : QString();
        });
        QVERIFY(!field->validate());
        QCOMPARE(field->errorText(), QStringLiteral("Please enter some text"));
        // Three characters are below the minimum of 4, so the length message appears; "abcd" with
        // exactly 4 passes.
        field->setText(QStringLiteral("abc"));
        QVERIFY(!field->validate());
        QCOMPARE(field->errorText(), QStringLiteral("Password must be at least 4 characters"));
        field->setText(QStringLiteral("abcd"));
        QVERIFY(field->validate());
    }

    void textChangesAreReported()
    {
        QWidget window;
        InputFieldWidget *field = permitField(&window);
        QSignalSpy changes(field, &InputFieldWidget::textChanged);
        field->setText(QStringLiteral("x"));
        // One setText() must give one signal, not two. The first index below picks the emission,
        // the second its argument, which is the new text.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("x"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc must be included here, after
// the class; without it the program would not link.
QTEST_MAIN(TestInputFieldWidget)
#include "test_input_field_widget.moc"
