/*
 * Lays out the column shared by the prompt dialogs. The constructor adds the logo, the title row
 * and one label for each text; addField() and addActions() then append to the same m_column. The
 * order of calls is therefore the order on screen, and a derived dialog has to add its fields
 * before its actions.
 */
#include "widgets/prompt_dialog_frame.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/modal_dialog.h"
#include "widgets/dialog_text.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *createLogo(QWidget *parent)
{
    auto *logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("logo"));
    QImageReader reader(QStringLiteral(":/assets/images/veltra_blue.png"), "png");
    // The format is fixed to PNG instead of being detected from the data. If reading fails, the
    // pixmap is null and the label stays blank at its fixed size.
    reader.setAutoDetectImageFormat(false);
    // Scales to exactly this size without keeping proportions, so a picture that is not square
    // would be stretched.
    reader.setScaledSize(QSize(80, 80));
    logo->setPixmap(QPixmap::fromImage(reader.read()));
    logo->setFixedSize(80, 80);
    logo->setAccessibleName(QStringLiteral("Veltra"));
    return logo;
}

QWidget *createTitleRow(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *icon = new QLabel(row);
    icon->setPixmap(AppIcons::icon(IconGlyph::Warning, Theme::promptIcon(row->palette())).pixmap(24, 24));
    QLabel *text = createDialogText(title, 18, true, row);
    text->setObjectName(QStringLiteral("dialogTitle"));
    // The title stays on one line, so its width is that of the text and the icon sits right beside
    // it.
    text->setWordWrap(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // This stretch and the one at the end share the spare width, which centres icon and title as a
    // group.
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(text);
    layout->addStretch();
    return row;
}

QLabel *createCentredText(const QString &text, QWidget *parent)
{
    QLabel *label = createDialogText(text, 16, false, parent);
    label->setAlignment(Qt::AlignCenter);
    // The dialog's width follows the window's: the text wraps to it.
    label->setMinimumWidth(0);
    // An invalid QVariant removes a dynamic property instead of storing an empty value.
    label->setProperty(ModalDialog::OneLineWidthProperty, QVariant());
    // QWIDGETSIZE_MAX is Qt's default maximum, so this lifts any earlier limit on the width.
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    return label;
}

} // namespace

PromptDialogFrame::PromptDialogFrame(const QString &title, const QStringList &texts, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setAccessibleName(title);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(12);
    m_column->addWidget(createLogo(this), 0, Qt::AlignHCenter);
    m_column->addWidget(createTitleRow(title, this));
    for (const QString &text : texts)
        m_column->addWidget(createCentredText(text, this));
}

void PromptDialogFrame::addField(QWidget *field)
{
    m_column->addWidget(field);
}

void PromptDialogFrame::addActions(QPushButton *back, QPushButton *forward)
{
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // The stretch takes the spare width and pushes both buttons to the right, with back before
    // forward.
    actions->addStretch();
    actions->addWidget(back);
    actions->addWidget(forward);
    m_column->addLayout(actions);
}

QStringList PromptDialogFrame::declarationStatement()
{
    // Two entries, so that the constructor gives the heading and the statement a label each.
    return {QStringLiteral("Declaration: (Statement placed before the entry of details for OR/Permit No.)"),
            QStringLiteral("I hereby attest to the truthfulness of the details I am stating herein. Any false "
                           "statement or misrepresentation shall be dealt with accordingly and may be a ground for a "
                           "disciplinary action")};
}

ModalDialogOptions PromptDialogFrame::openingOptions(const QString &title)
{
    ModalDialogOptions options;
    options.title = title;
    options.surfaceRadius = 10;
    options.widthFactor = 0.4;
    return options;
}
