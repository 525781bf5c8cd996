#include "widgets/database_syncing_dialog.h"

#include "blocs/api/api_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/spoken_notice.h"
#include "platform/ui/text_button.h"
#include "widgets/dialog_text.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DatabaseSyncingDialog::DatabaseSyncingDialog(ApiBloc &bloc, QWidget *parent)
    : QWidget(parent),
      m_bloc(bloc),
      m_spinner(new QProgressBar(this)),
      m_icon(new QLabel(this)),
      m_text(new QLabel(this)),
      m_close(createTextButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("databaseSyncingDialog"));
    m_spinner->setRange(0, 0); // no known end: a busy indicator
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(160);
    m_spinner->setAccessibleName(QStringLiteral("Syncing"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("syncText"));
    m_text->setAlignment(Qt::AlignCenter);
    // A failure may quote the server's data: never read it as markup.
    PlainText::makePlain(m_text);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(640); // the widest a dialog's text is
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close->setObjectName(QStringLiteral("syncCloseButton"));

    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    connect(m_close, &QPushButton::clicked, this, [this] { ModalDialog::closeHolding(this); });
    connect(&m_bloc, &BlocNotifier::stateChanged, this, &DatabaseSyncingDialog::showState);
    showState();
}

void DatabaseSyncingDialog::showState()
{
    const ApiState &state = m_bloc.state();
    const bool syncing = std::holds_alternative<SyncingApiToLocalState>(state);
    const bool synced = std::holds_alternative<SyncedApiToLocalState>(state);
    m_spinner->setVisible(syncing);
    m_icon->setVisible(!syncing);
    m_icon->setPixmap(AppIcons::icon(synced ? IconGlyph::CheckCircle : IconGlyph::Error,
                                     synced ? Theme::successIcon(palette()) : Theme::failureIcon(palette()))
                          .pixmap(48, 48));
    m_text->setText(QString::fromStdString(ApiBloc::textOf(state)));
    // The dialog widens to the text, up to the widest a dialog's text is,
    // then wraps it at words; what does not fit the window scrolls.
    keepToOneLineWhereItFits(m_text);
    m_close->setVisible(!syncing);
    adjustSize();
    // The outcome is heard, not only seen ("Synced", or what failed).
    if (!syncing)
        SpokenNotice::sayAsShown(this, m_text->text());
}

QAbstractButton *DatabaseSyncingDialog::confirmButton() const
{
    return m_close;
}

QAbstractButton *DatabaseSyncingDialog::dismissButton() const
{
    return m_close;
}

ModalDialog *databaseSyncingDialog(QWidget *context, ApiBloc &bloc)
{
    ModalDialogOptions options;
    options.title = QStringLiteral("Syncing");
    return ModalDialog::open(context, new DatabaseSyncingDialog(bloc), options);
}
