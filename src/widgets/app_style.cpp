#include "widgets/app_style.h"

#include "app_config.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QPalette>

namespace {

QString rgba(const QColor &color, int percent)
{
    return QStringLiteral("rgba(%1, %2, %3, %4%)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(percent);
}

// Raised: the main action of a screen or dialog. Focus is a dark ring drawn
// inside the button, so the button keeps its size.
QString raisedButtons()
{
    return QStringLiteral(
               "QPushButton[buttonKind=\"raised\"] { background: %1; color: white; border: none; border-radius: 4px;"
               " padding: 8px 16px; font-weight: 600; }"
               "QPushButton[buttonKind=\"raised\"]:hover { background: %2; }"
               "QPushButton[buttonKind=\"raised\"]:pressed { background: %3; }"
               "QPushButton[buttonKind=\"raised\"]:focus { border: 2px solid %4; padding: 6px 14px; }"
               "QPushButton[buttonKind=\"raised\"]:disabled { background: rgba(0, 0, 0, 12%); color: rgba(0, 0, 0, 38%); }")
        .arg(Theme::Blue.name(), Theme::Blue600.name(), Theme::Blue700.name(), Theme::Blue900.name());
}

// Text: flat blue text, tinted on hover, press and focus; focus also rings it.
QString textButtons()
{
    return QStringLiteral(
               "QPushButton[buttonKind=\"text\"] { background: transparent; color: %1; border: none; border-radius: 4px;"
               " padding: 8px 12px; font-weight: 600; }"
               "QPushButton[buttonKind=\"text\"]:hover { background: %2; }"
               "QPushButton[buttonKind=\"text\"]:pressed { background: %3; }"
               "QPushButton[buttonKind=\"text\"]:focus { background: %2; border: 2px solid %1; padding: 6px 10px; }"
               "QPushButton[buttonKind=\"text\"]:disabled { color: rgba(0, 0, 0, 38%); }")
        .arg(Theme::Blue.name(), rgba(Theme::Blue, 8), rgba(Theme::Blue, 20));
}

// Outlined fields: the sign-in fields and the dialogs' password fields, and
// the exam page's answer box.
QString fields()
{
    return QStringLiteral(
               "QLineEdit { border: 1px solid rgba(0, 0, 0, 45%); border-radius: 4px; padding: 9px 8px;"
               " background: white; }"
               "QLineEdit:focus { border: 2px solid %1; padding: 8px 7px; }"
               "QLineEdit[error=\"true\"] { border: 2px solid %2; padding: 8px 7px; }"
               "#inputFieldError { color: %2; }"
               "QPlainTextEdit#answerField { border: 1px solid black; border-radius: 4px; padding: 8px;"
               " background: white; }"
               "QPlainTextEdit#answerField:focus { border: 2px solid %1; padding: 7px; }")
        .arg(Theme::Blue.name(), Theme::FieldErrorRed.name());
}

// The class and exam cards share the app's default border and corners.
QString cards()
{
    return QStringLiteral("#classListItem, QFrame#examListCard { %1 }"
                          "QFrame#cardDivider { color: %2; }"
                          "#examListCard QToolButton::menu-indicator { image: none; }")
        .arg(AppConfig::defaultFrameStyleSheet(), rgba(Theme::Grey, 50));
}

// The exam page's question list: light grey, the current question tinted blue.
QString questionList()
{
    return QStringLiteral(
               "#questionList, #questionList QScrollArea, #questionListEntries { background: %1; border: none; }"
               "#questionList QPushButton { text-align: left; padding: 0 16px; border: none; border-radius: 0;"
               " background: transparent; font-size: 16px; }"
               "#questionList QPushButton:hover { background: rgba(0, 0, 0, 6%); }"
               "#questionList QPushButton:focus { border-left: 4px solid %2; padding-left: 12px; }"
               "#questionList QPushButton:checked { background: %3; }")
        .arg(Theme::Grey200.name(), Theme::Blue.name(), rgba(Theme::Blue, 30));
}

// The dark snack bar with its light action, and the exam page's warning band.
QString panels()
{
    return QStringLiteral(
        "#snackBarText { color: white; }"
        "QPushButton#snackBarAction { color: #90caf9; }"
        "QPushButton#snackBarAction:hover, QPushButton#snackBarAction:focus { background: rgba(255, 255, 255, 12%);"
        " border: none; padding: 8px 12px; }"
        "QLabel#storageWarning { background: #fff3cd; color: #5c3c00; border-bottom: 2px solid #d39e00;"
        " font-weight: bold; }");
}

} // namespace

namespace AppStyle {

QString styleSheet()
{
    return raisedButtons() + textButtons() + fields() + cards() + questionList() + panels();
}

void apply()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, Theme::Blue);
    palette.setColor(QPalette::Link, Theme::Blue);
    QApplication::setPalette(palette);
    const QString sheet = styleSheet();
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

} // namespace AppStyle
