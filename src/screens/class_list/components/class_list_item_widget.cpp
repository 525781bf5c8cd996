#include "screens/class_list/components/class_list_item_widget.h"

#include "platform/ui/accessible_group.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/type_scale.h"
#include "screens/exam_list/exam_list_screen.h"
#include "widgets/app_config.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString textOf(const std::optional<std::string> &text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// A label that shows at most maxLines lines of text, the last one cut with
// an ellipsis; the full text stays its accessible name.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString &text, int maxLines, QWidget *parent)
        : QLabel(parent), m_fullText(text), m_maxLines(maxLines)
    {
        PlainText::makePlain(this);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setAccessibleName(text);
        // Cut with an ellipsis on purpose, not by a layout that ran short.
        setProperty("elidesByDesign", true);
        // The tiny minimum and the ignored width hint let the layout choose the width, so a long
        // text cannot widen the card.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void applyFont(const QFont &font, int size)
    {
        setFont(font);
        TypeScale::setPixelSize(this, size);
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            setFixedHeight(fontMetrics().lineSpacing() * m_maxLines);
            relayout();
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        relayout();
    }

private:
    // Starts from the full text each time, not from what the label shows, so words cut earlier
    // come back when the label widens. If ten equally wide characters fit and two lines are
    // allowed, "Advanced Biology Two" becomes "Advanced" and "Biology T…".
    void relayout()
    {
        const QFontMetrics metrics = fontMetrics();
        QStringList lines;
        QString rest = m_fullText;
        while (!rest.isEmpty() && lines.size() < m_maxLines) {
            // The last permitted line takes all the remaining text; elidedText() leaves it
            // unchanged when it fits.
            if (lines.size() == m_maxLines - 1 || metrics.horizontalAdvance(rest) <= width()) {
                lines << metrics.elidedText(rest, Qt::ElideRight, width());
                break;
            }
            // Break at the last space that fits, or mid-word when none does.
            int cut = rest.size();
            // Stopping at one character guarantees that each round uses up some text, even when
            // the label is narrower than a single letter.
            while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width())
                --cut;
            // Looks one character past the part that fits, so a word ending exactly at the edge
            // stays whole: with room for seven characters, "Biology Two" breaks at the space at
            // index 7. A space at index 0 is ignored, as it would give an empty line.
            const int space = rest.left(cut + 1).lastIndexOf(u' ');
            if (space > 0)
                cut = space;
            lines << rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
        setText(lines.join(u'\n'));
    }

    QString m_fullText;
    int m_maxLines;
};

} // namespace

ClassListItemWidget::ClassListItemWidget(ClassListStudentModel classListStudent, StudentModel student, QWidget *parent)
    : QFrame(parent), m_classListStudent(std::move(classListStudent)), m_student(std::move(student))
{
    setObjectName(QStringLiteral("classListItem"));
    setFixedHeight(TypeScale::scaled(CardHeight));

    // A class that is missing or deleted comes as an empty record: the card
    // then shows blank texts and still opens the exams.
    const ClassListModel empty;
    const ClassListModel &classList = m_classListStudent.classList ? *m_classListStudent.classList : empty;
    const QString code = textOf(classList.code);
    const QString name = textOf(classList.name);
    const QString spoken = code.isEmpty() || name.isEmpty() ? QString(code + name)
                                                            : QString(code + QStringLiteral(", ") + name);
    AccessibleGroup::mark(this, code.isEmpty() ? name : code);
    if (!code.isEmpty() && !name.isEmpty())
        setAccessibleDescription(name);

    auto *title = new ElidedLabel(code, 1, this);
    title->setObjectName(QStringLiteral("classListItemCode"));
    QFont titleFont = font();
    titleFont.setBold(true);
    title->applyFont(titleFont, 18);

    auto *subtitle = new ElidedLabel(name, 2, this);
    subtitle->setObjectName(QStringLiteral("classListItemName"));
    subtitle->applyFont(font(), 16);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(16);
    listRow->addLayout(texts, 1);
    listRow->addWidget(createIconLabel(IconGlyph::BookmarkOutline, Theme::mutedIcon(palette()), 24, this), 0,
                       Qt::AlignVCenter);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("cardDivider"));

    auto *exams = new QLabel(QStringLiteral("Exams: %1").arg(m_classListStudent.examCount), this);
    exams->setObjectName(QStringLiteral("classListItemExams"));
    auto *examsRow = new QHBoxLayout;
    examsRow->setSpacing(8);
    examsRow->addWidget(createIconLabel(IconGlyph::Assignment, Theme::accent(palette()), 24, this));
    examsRow->addWidget(exams, 1);

    auto *view = createRaisedButton(AppIcons::icon(IconGlyph::Visibility, Qt::white), QStringLiteral("View"), this);
    view->setObjectName(QStringLiteral("classListItemViewButton"));
    // Each class's "View" says which class it opens.
    view->setAccessibleDescription(spoken.isEmpty() ? QString() : QStringLiteral("View: ") + spoken);
    connect(view, &QPushButton::clicked, this, &ClassListItemWidget::viewExams);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addLayout(listRow);
    column->addWidget(divider);
    column->addLayout(examsRow);
    column->addStretch();
    column->addWidget(view, 0, Qt::AlignRight | Qt::AlignBottom);
}

void ClassListItemWidget::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The card grows with the desktop's font, as its texts do.
    if (event->type() == QEvent::FontChange)
        setFixedHeight(TypeScale::scaled(CardHeight));
}

void ClassListItemWidget::viewExams()
{
    // Outside a navigator, or without a class id, the click does nothing. The id is read from
    // m_classListStudent itself, not from its classList, so a card with blank texts can still lead
    // to its exams.
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !m_classListStudent.classListId)
        return;
    // The exam screens key answers by the account, not by the student record.
    navigator->push(new ExamListScreen(*m_classListStudent.classListId, m_student.userId));
}
