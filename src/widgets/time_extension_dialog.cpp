#include "widgets/time_extension_dialog.h"

#include "blocs/exam_timer/exam_timer_bloc.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_button.h"
#include "platform/window/window_manager.h"
#include "widgets/dialog_text.h"
#include "widgets/input_field_widget.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Exam Time Extension");
const QColor LightBlue(0x03, 0xa9, 0xf4);

QLabel *createLogo(QWidget *parent)
{
    auto *logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("logo"));
    QImageReader reader(QStringLiteral(":/assets/images/veltra_blue.png"), "png");
    reader.setAutoDetectImageFormat(false);
    reader.setScaledSize(QSize(80, 80));
    logo->setPixmap(QPixmap::fromImage(reader.read()));
    logo->setFixedSize(80, 80);
    logo->setAccessibleName(QStringLiteral("Veltra"));
    return logo;
}

QWidget *createTitleRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *icon = new QLabel(row);
    icon->setPixmap(AppIcons::icon(IconGlyph::Warning, LightBlue).pixmap(24, 24));
    QLabel *title = createDialogText(Title, 18, true, row);
    title->setObjectName(QStringLiteral("timeExtensionTitle"));
    title->setWordWrap(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addStretch();
    return row;
}

QLabel *createCentredText(const QString &text, QWidget *parent)
{
    QLabel *label = createDialogText(text, 16, false, parent);
    label->setAlignment(Qt::AlignCenter);
    // The dialog's width is set by the window's: the text wraps to it.
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    return label;
}

} // namespace

TimeExtensionDialog::TimeExtensionDialog(ExamModel exam, ExamTimerBloc *examTimerBloc, QWidget *parent)
    : QWidget(parent),
      m_exam(std::move(exam)),
      m_examTimerBloc(examTimerBloc),
      m_password(new InputFieldWidget(QStringLiteral("Exam Extension password"),
                                      QStringLiteral("Please Input the Exam Extension Password"),
                                      AppIcons::icon(IconGlyph::Lock), this)),
      m_close(createTextButton(QStringLiteral("Close"), this)),
      m_extend(new QPushButton(QStringLiteral("Extend"), this))
{
    setObjectName(QStringLiteral("timeExtensionDialog"));
    setAccessibleName(Title);

    m_password->setObjectName(QStringLiteral("extensionPasswordField"));
    m_password->setTextHidden(true);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_extend->setObjectName(QStringLiteral("extendButton"));
    m_extend->setAccessibleName(m_extend->text());
    m_extend->setAutoDefault(false);
    m_extend->setCursor(Qt::PointingHandCursor);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(m_close);
    actions->addWidget(m_extend);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(createLogo(this), 0, Qt::AlignHCenter);
    column->addWidget(createTitleRow(this));
    column->addWidget(createCentredText(
        QStringLiteral("Declaration: (Statement placed before the entry of details for OR/Permit No.)"), this));
    column->addWidget(createCentredText(
        QStringLiteral("I hereby attest to the truthfulness of the details I am stating herein. Any false statement or "
                       "misrepresentation shall be dealt with accordingly and may be a ground for a disciplinary "
                       "action"),
        this));
    column->addWidget(m_password);
    column->addLayout(actions);

    connect(m_extend, &QPushButton::clicked, this, &TimeExtensionDialog::extend);
    // Through the window manager, never by closing the window directly: its
    // closeRequested() is what the rest of the app hears before the end.
    connect(m_close, &QPushButton::clicked, this, [] { WindowManager::instance().close(); });
}

void TimeExtensionDialog::extend()
{
    // Sent as typed, empty or not: the countdown judges the password.
    if (m_examTimerBloc)
        m_examTimerBloc->add(ExamTimerExtend{m_exam, m_password->text().toStdString()});
    if (ModalDialog *dialog = ModalDialog::of(this))
        dialog->close();
}

ModalDialog *showTimeExtensionDialog(QWidget *context, const ExamModel &exam, ExamTimerBloc *examTimerBloc)
{
    ModalDialogOptions options;
    options.title = Title;
    options.surfaceRadius = 10;
    options.widthFactor = 0.4;
    return ModalDialog::open(context, new TimeExtensionDialog(exam, examTimerBloc), options);
}
