/*
 * Clamps each requested index, then emits indexChanged before visited, so the page has switched
 * before focus follows.
 */
#include "screens/exam_form/components/question_pager.h"

#include <algorithm>

QuestionPager::QuestionPager(int length, QObject *parent) : QObject(parent), m_length(std::max(length, 0)) {}

void QuestionPager::moveTo(int index)
{
    // Without the inner max, a length of 0 would give clamp the bounds 0 and -1, which is
    // undefined behaviour.
    index = std::clamp(index, 0, std::max(m_length - 1, 0));
    if (index != m_index) {
        m_index = index;
        Q_EMIT indexChanged(index);
    }
    Q_EMIT visited(index);
}
