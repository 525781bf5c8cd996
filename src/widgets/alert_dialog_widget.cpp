/*
 * Lays a dialog out as one column: title row, optional body, then actions. The two rows are made
 * once and hidden while they have nothing to show, whereas the body is swapped whole through
 * setBody(), which setMessage() also ends in. The title's icon lies in the title row, so it shows
 * only beside a non-empty title.
 */
#include "widgets/alert_dialog_widget.h"

#include "platform/ui/plain_text.h"
#include "platform/ui/text_button.h"
#include "platform/ui/type_scale.h"
#include "widgets/dialog_text.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AlertDialogWidget::AlertDialogWidget(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_layout(new QVBoxLayout(this)),
      m_titleRow(new QWidget(this)),
      m_titleIcon(new QLabel(m_titleRow)),
      m_title(new QLabel(m_titleRow)),
      m_actions(new QWidget(this)),
      m_actionsLayout(new QHBoxLayout(m_actions))
{
    m_layout->setContentsMargins(24, 24, 24, 16);
    m_layout->setSpacing(16);

    m_title->setObjectName(QStringLiteral("alertDialogTitle"));
    PlainText::makePlain(m_title);
    m_title->setWordWrap(true);
    TypeScale::setPixelSize(m_title, 22);
    m_titleIcon->setObjectName(QStringLiteral("alertDialogTitleIcon"));
    m_titleIcon->hide();
    auto *titleRow = new QHBoxLayout(m_titleRow);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    titleRow->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    m_layout->addWidget(m_titleRow);

    m_actionsLayout->setContentsMargins(0, 8, 0, 0);
    m_actionsLayout->setSpacing(8);
    // The stretch comes before the buttons that addAction() appends, and so pushes them to the
    // trailing edge.
    m_actionsLayout->addStretch();
    m_layout->addWidget(m_actions);

    setTitle(title);
    m_actions->hide();
}

QString AlertDialogWidget::title() const
{
    return m_title->text();
}

void AlertDialogWidget::setTitle(const QString &title)
{
    m_title->setText(title);
    // Whether the title fits on one line depends on its text and its font, so this follows each
    // change of either, here and in setTitleStyle().
    keepToOneLineWhereItFits(m_title);
    m_titleRow->setVisible(!title.isEmpty());
    setAccessibleName(title);
}

void AlertDialogWidget::setTitleIcon(const QIcon &icon, int size)
{
    m_titleIcon->setPixmap(icon.pixmap(size, size));
    m_titleIcon->setFixedSize(size, size);
    m_titleIcon->setVisible(!icon.isNull());
}

void AlertDialogWidget::setTitleStyle(const QColor &color, int pixelSize)
{
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    TypeScale::setPixelSize(m_title, pixelSize);
    keepToOneLineWhereItFits(m_title);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color);
    m_title->setPalette(palette);
}

void AlertDialogWidget::setBody(QWidget *body)
{
    // Setting the current body again must not delete it.
    if (m_body == body)
        return;
    // m_body is a QPointer: a body already deleted elsewhere reads as null here, and deleting null
    // does nothing.
    delete m_body;
    m_body = body;
    // The body takes the index of the actions row: with the title at 0 and the actions at 1, it
    // goes in at 1 and the actions move to 2. A null body leaves just the two rows.
    if (body)
        m_layout->insertWidget(m_layout->indexOf(m_actions), body);
}

void AlertDialogWidget::setMessage(const QString &message, const QString &note)
{
    // Made without a parent: the layout that takes the label in gives it one.
    auto *label = new QLabel(message);
    label->setObjectName(QStringLiteral("alertDialogMessage"));
    PlainText::makePlain(label);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keepToOneLineWhereItFits(label);
    if (note.isEmpty()) {
        setBody(label);
        return;
    }
    auto *noteLabel = new QLabel(note);
    noteLabel->setObjectName(QStringLiteral("alertDialogNote"));
    PlainText::makePlain(noteLabel);
    noteLabel->setWordWrap(true);
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keepToOneLineWhereItFits(noteLabel);
    // The body is a single widget, so two paragraphs need one around them.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label);
    column->addWidget(noteLabel);
    setBody(body);
}

QPushButton *AlertDialogWidget::addAction(const QString &text)
{
    QPushButton *button = createTextButton(text, m_actions);
    m_actionsLayout->addWidget(button);
    // The constructor hides the row, so the first action has to show it.
    m_actions->show();
    return button;
}

QList<QPushButton *> AlertDialogWidget::actions() const
{
    return m_actions->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}
