#include "screens/exam_form/components/exam_form_item_widget.h"

#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/question_pager.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

const auto AnswerHint = QStringLiteral("Type your answer here");

// The page's own bar: a bold title over a thin line.
class QuestionBar final : public QLabel {
public:
    explicit QuestionBar(const QString &title, QWidget *parent) : QLabel(title, parent)
    {
        setObjectName(QStringLiteral("questionTitle"));
        PlainText::makePlain(this);
        setContentsMargins(16, 0, 16, 0);
        QFont titleFont = font();
        titleFont.setBold(true);
        setFont(titleFont);
        TypeScale::setPixelSize(this, 20);
        setFixedHeight(TypeScale::scaled(56));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // As tall as the app's bars, at every desktop font size.
        if (event->type() == QEvent::FontChange)
            setFixedHeight(TypeScale::scaled(56));
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QString pointsText(const ExamItemModel &item)
{
    return item.points ? QString::number(*item.points) : QStringLiteral("?");
}

} // namespace

ExamFormItemWidget::ExamFormItemWidget(const ExamItemModel &item, int position, ResponsesLogModel &response,
                                       QuestionPager *tabController, QWidget *parent)
    : QWidget(parent),
      m_response(response),
      m_title(new QuestionBar(u"Question #" % QString::number(position + 1) % u" (" % pointsText(item) % u" Points) : ",
                              this)),
      m_description(new QLabel),
      m_questionScroll(new QScrollArea),
      m_answer(new QPlainTextEdit),
      // Parentless until laid out below the answer: the bar joins the focus
      // chain after it, so Tab goes down the page as it reads.
      m_buttons(new ExamFormButtons(tabController))
{
    setObjectName(QStringLiteral("examFormItem"));

    m_description->setText(QString::fromStdString(item.description.value_or(std::string())));
    m_description->setObjectName(QStringLiteral("questionDescription"));
    PlainText::makePlain(m_description);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont descriptionFont = m_description->font();
    descriptionFont.setBold(true);
    m_description->setFont(descriptionFont);
    TypeScale::setPixelSize(m_description, 18);
    // A question in Arabic or Hebrew reads from the right: the label lays
    // itself out the way its text begins.
    if (m_description->text().isRightToLeft())
        m_description->setLayoutDirection(Qt::RightToLeft);

    m_answer->setObjectName(QStringLiteral("answerField"));
    m_answer->setPlaceholderText(AnswerHint);
    m_answer->setAccessibleName(QStringLiteral("Answer"));
    // The question never takes the keyboard: a screen reader hears it as the
    // answer's description whenever the keyboard comes into the answer.
    const int count = tabController ? tabController->length() : 0;
    const QString where = count > 0 ? QStringLiteral("Question %1 of %2").arg(position + 1).arg(count)
                                    : QStringLiteral("Question %1").arg(position + 1);
    m_answer->setAccessibleDescription(where % u" (" % pointsText(item) % u" Points): " % m_description->text());
    // Never less than a few lines, and all the page's height the question
    // leaves: on a tall screen no empty band lies between it and its buttons.
    m_answer->setTabChangesFocus(true);
    TypeScale::setPixelSize(m_answer, 16);
    m_answer->setMinimumHeight(minimumAnswerHeight());
    m_answer->installEventFilter(this);
    // Each paragraph of the answer ordered in its own text's direction, not
    // the window's left-to-right: Arabic and Hebrew read from the right.
    QTextOption paragraphs = m_answer->document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::LayoutDirectionAuto);
    m_answer->document()->setDefaultTextOption(paragraphs);
    m_answer->setPlainText(QString::fromStdString(response.responses.value_or(std::string())));
    alignAnswer();
    connect(m_answer, &QPlainTextEdit::textChanged, this, [this] {
        const QString answer = m_answer->toPlainText();
        m_response.responses = answer.toStdString();
        alignAnswer();
        Q_EMIT answerChanged();
    });

    // Only the question scrolls: the answer field and the buttons stay in
    // view at every window size, and the wheel never moves them away.
    auto *question = new QWidget;
    auto *questionLayout = new QVBoxLayout(question);
    questionLayout->setContentsMargins(PageMargin, PageMargin, PageMargin, 0);
    questionLayout->addWidget(m_description);
    questionLayout->addStretch(1);
    m_questionScroll->setObjectName(QStringLiteral("questionScroll"));
    // Not a stop of its own: Tab goes from the question list to the answer.
    m_questionScroll->setFocusPolicy(Qt::NoFocus);
    m_questionScroll->setFrameShape(QFrame::NoFrame);
    m_questionScroll->setWidgetResizable(true);
    m_questionScroll->setWidget(question);

    auto *answerArea = new QVBoxLayout;
    answerArea->setContentsMargins(PageMargin, Gap, PageMargin, Gap);
    answerArea->addWidget(m_answer, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_questionScroll);
    layout->addLayout(answerArea, 1);
    layout->addWidget(m_buttons);
}

void ExamFormItemWidget::alignAnswer()
{
    // A plain text field has one alignment for all of its text (its layout
    // does not mirror it paragraph by paragraph): the side from which the
    // answer's first words read.
    const Qt::Alignment side = m_answer->toPlainText().isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    QTextOption option = m_answer->document()->defaultTextOption();
    if (option.alignment() == side)
        return;
    option.setAlignment(side);
    m_answer->document()->setDefaultTextOption(option);
}

QString ExamFormItemWidget::title() const
{
    return m_title->text();
}

void ExamFormItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitQuestion();
}

int ExamFormItemWidget::minimumAnswerHeight() const
{
    const int margins = 2 * m_answer->frameWidth() + 2 * qCeil(m_answer->document()->documentMargin());
    return MinimumAnswerLines * m_answer->fontMetrics().lineSpacing() + margins;
}

bool ExamFormItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A larger desktop font gives the answer's lines more room.
    if (watched == m_answer && event->type() == QEvent::FontChange) {
        m_answer->setMinimumHeight(minimumAnswerHeight());
        fitQuestion();
    }
    return QWidget::eventFilter(watched, event);
}

void ExamFormItemWidget::fitQuestion()
{
    // The question takes the height its text needs, up to what leaves the
    // answer field its minimum; past that it scrolls.
    const int textWidth = width() - 2 * PageMargin - m_questionScroll->verticalScrollBar()->sizeHint().width();
    const int needed = PageMargin + m_description->heightForWidth(std::max(textWidth, 1));
    const int room = height() - m_title->height() - m_buttons->sizeHint().height() - 2 * Gap - minimumAnswerHeight();
    m_questionScroll->setFixedHeight(std::max(std::min(needed, room), MinimumQuestionHeight));
}
