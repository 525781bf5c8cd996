#include "widgets/blur_dialog.h"

#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/countdown_widget.h"
#include "widgets/dialog_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Change Tab Warning!");

// A piece of the countdown line, kept on one line with its neighbours.
QLabel *createLinePiece(const QString &text, QWidget *parent)
{
    QLabel *label = createDialogText(text, 16, false, parent);
    label->setWordWrap(false);
    label->setMinimumWidth(0);
    return label;
}

} // namespace

BlurDialog::BlurDialog(QWidget *parent)
    : QWidget(parent),
      // Through the window manager, never by closing the window directly: the
      // exam screen saves the answers when it hears closeRequested().
      m_countdown(new CountdownWidget(10, [] { WindowManager::instance().close(); }))
{
    setObjectName(QStringLiteral("blurDialog"));
    setAccessibleName(Title);

    AlertDialogWidget *alert = createWarningAlert(Title, this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(createDialogText(QStringLiteral("It has been detected that you switched to a different window."),
                                       18, true, body));

    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    const QString before = QStringLiteral("Click on \"Go back\" or the form will close after ");
    const QString after = QStringLiteral(" seconds.");
    QLabel *start = createLinePiece(before, body);
    line->addWidget(start);
    line->addWidget(m_countdown);
    line->addWidget(createLinePiece(after, body));
    // Read as one sentence with its seconds: Orca reads a dialog's texts of
    // three words or more, so the count and " seconds." alone go unsaid.
    const auto nameTheLine = [start, before, after](int count) {
        start->setAccessibleName(before + QString::number(count) + after);
    };
    nameTheLine(m_countdown->count());
    connect(m_countdown, &CountdownWidget::countChanged, start, nameTheLine);
    line->addStretch();
    column->addLayout(line);
    alert->setBody(body);

    m_goBack = alert->addAction(QStringLiteral("Go back"));
    m_goBack->setObjectName(QStringLiteral("goBackButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);

    // Closing hides the countdown with the dialog, which stops it at once.
    connect(m_goBack, &QPushButton::clicked, this, [this] { ModalDialog::closeHolding(this); });
}

ModalDialog *showBlurDialog(QWidget *context)
{
    return ModalDialog::open(context, new BlurDialog, ModalDialogOptions{.title = Title});
}
