/*
 * Words two warnings about answers that cannot be saved and shows them in a plain-text label that
 * starts hidden. Each call replaces the text before it; nothing here hides the label again, so
 * that is up to its owner.
 */
#include "screens/exam_form/components/storage_warning_banner.h"

#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"

StorageWarningBanner::StorageWarningBanner(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("storageWarning"));
    PlainText::makePlain(this);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(16, 10, 16, 10);
    TypeScale::setPixelSize(this, 15);
    setAccessibleName(QStringLiteral("Saving problem"));
    hide();
}

QString StorageWarningBanner::textFor(const QString &reason)
{
    return u"Your answers could not be saved on this computer: " % reason
           % u". Keep this window open and tell your teacher.";
}

QString StorageWarningBanner::textForUnsavable(const QString &reason)
{
    return u"Answers cannot be saved on this computer: " % reason % u". Tell your teacher before you start an exam.";
}

void StorageWarningBanner::showReason(const QString &reason)
{
    showText(textFor(reason));
}

void StorageWarningBanner::showText(const QString &text)
{
    setText(text);
    // The accessible name stays fixed, so the description has to follow each new text.
    setAccessibleDescription(text);
    show();
}
