/*
 * Builds the shared pieces of the access dialogs as separate widgets, leaving placement and click
 * handling to the caller. Each function hands its parent on to what it creates and keeps no state,
 * so calls may come in any order.
 */
#include "screens/exam_list/components/access_dialog_parts.h"

#include "platform/ui/app_icons.h"
#include "widgets/dialog_text.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace AccessDialogParts {

QLabel *createLogo(QWidget *parent)
{
    auto *logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("logo"));
    QImageReader reader(QStringLiteral(":/assets/images/veltra_blue.png"), "png");
    // With detection off, only the PNG handler named above is used, whatever the content looks
    // like.
    reader.setAutoDetectImageFormat(false);
    // The image is scaled while it is read, to exactly 80 by 80 without regard to its own
    // proportions.
    reader.setScaledSize(QSize(80, 80));
    logo->setPixmap(QPixmap::fromImage(reader.read()));
    // Holds the space even when reading fails and the pixmap is null, so the layout around it does
    // not shift.
    logo->setFixedSize(80, 80);
    logo->setAccessibleName(QStringLiteral("Veltra"));
    return logo;
}

QWidget *createTitleRow(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *icon = new QLabel(row);
    icon->setPixmap(AppIcons::icon(IconGlyph::Warning, QColor(0x4f, 0xc3, 0xf7)).pixmap(24, 24));
    QLabel *text = createDialogText(title, 18, true, row);
    text->setObjectName(QStringLiteral("dialogTitle"));
    // On one line the title keeps its natural width, and the equal stretches on both sides centre
    // icon and text as a group.
    text->setWordWrap(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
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
    // Lifts any upper limit the label came with; otherwise it could stop growing before the dialog
    // does.
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    return label;
}

QPushButton *createRaisedButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Named as shown: an escaped ampersand is read as one.
    button->setAccessibleName(QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")));
    // In a QDialog, an auto-default button can become the one that Enter presses.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace AccessDialogParts
